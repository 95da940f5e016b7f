#pragma once
// The state file's log: failures and repairs the app carries on from still leave one line here.
#include <QLoggingCategory>

namespace quillo {

Q_DECLARE_LOGGING_CATEGORY(storeLog)

} // namespace quillo
