#pragma once
// The module name the device-services layer logs under.

namespace tetherkit::ios {

inline constexpr const char* kModule = "tetherkit";

} // namespace tetherkit::ios
