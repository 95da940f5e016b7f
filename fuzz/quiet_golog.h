#pragma once
// The device-services decoders log each input they refuse; a fuzzer feeds them little else, and the lines (about a
// megabyte a second) would drown the run's own report. Crashes and sanitizer reports come from the runtime, not
// through this log, and still show.
#include "tetherkit/ios/golog/golog.h"

#include <string_view>

namespace fuzzing {

inline void quietDeviceLog()
{
    tetherkit::golog::setSinkForTesting([](std::string_view) {});
}

} // namespace fuzzing
