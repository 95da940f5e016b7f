#pragma once
// Semantic versions as phones report them ("17.4.1", "17.0", "17.0.0-beta+build").
//
//   auto v = SemVer::parse("17.4");          // v.value.text() == "17.4.0"
//   if (v.value < SemVer{17, 0, 0}) ...      // a pre-release sorts below its release: 17.0.0-beta < 17.0.0
#include "tetherkit/base/error.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace tetherkit::ios {

struct SemVer {
    std::uint64_t Major = 0;
    std::uint64_t Minor = 0;
    std::uint64_t Patch = 0;
    std::string Prerelease;
    std::string Metadata;

    // Accepts an optional "v", one to three numeric parts, "-pre-release" and "+metadata".
    // Fails with "Invalid Semantic Version".
    static base::Result<SemVer> parse(std::string_view text);
    // "major.minor.patch", then "-" and the pre-release part and "+" and the metadata when present.
    std::string text() const;
    // Precedence order; metadata does not count.
    std::strong_ordering operator<=>(const SemVer& other) const;
    bool operator==(const SemVer& other) const { return (*this <=> other) == 0; }
};

} // namespace tetherkit::ios
