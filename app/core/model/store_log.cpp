/*
 * Defines storeLog, the state file's logging category, named quillo.store.
 */
#include "app/core/model/store_log.h"

namespace quillo {

Q_LOGGING_CATEGORY(storeLog, "quillo.store")

} // namespace quillo
