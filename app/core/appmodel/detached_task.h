#pragma once
// Tasks the model starts and never awaits (a road lookup, a phone action, the poll). Whatever one throws would
// otherwise vanish with its discarded handle: here it leaves one line in the model's log instead.
#include "app/core/appmodel/failure_log.h"

#include <QCoroTask>

namespace quillo {

// Lets the started task run on; `what` names it in the log line should it throw.
void detach(QCoro::Task<> task, const char* what);

} // namespace quillo
