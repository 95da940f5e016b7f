/*
 * Parses, prints and orders semantic versions. parse removes an optional leading "v", then
 * "+metadata", then "-pre-release", and reads one to three dot-separated numbers, leaving missing
 * ones at 0. Ordering compares major, minor and patch as numbers, then the pre-release through
 * comparePrerelease; metadata is ignored.
 */
#include "tetherkit/ios/semver.h"

#include <charconv>
#include <vector>

namespace tetherkit::ios {

namespace {

bool isDigits(std::string_view s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Accepts dot-separated identifiers made of ASCII letters, digits and "-". "beta..1", a leading or
// trailing dot, and an empty text all fail.
bool isIdentifiers(std::string_view s)
{
    if (s.empty()) {
        return false;
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = s.find('.', start);
        std::string_view part = s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part.empty() || part.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-") !=
                                std::string_view::npos) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        start = dot + 1;
    }
}

// Always returns at least one part: an empty text gives one empty part, and "1." gives "1" and "".
std::vector<std::string_view> splitDots(std::string_view s)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = s.find('.', start);
        parts.push_back(s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) {
            return parts;
        }
        start = dot + 1;
    }
}

// Examples: "beta.2" < "beta.10" because numeric parts are compared by length first. "1" < "alpha"
// because numeric identifiers sort before alphanumeric ones. "alpha" < "alpha.1" because all
// shared parts are equal and the shorter list sorts first.
std::strong_ordering comparePrerelease(std::string_view a, std::string_view b)
{
    if (a == b) {
        return std::strong_ordering::equal;
    }
    // An empty pre-release means a release, which sorts above any pre-release with the same
    // numbers.
    if (a.empty()) {
        return std::strong_ordering::greater;
    }
    if (b.empty()) {
        return std::strong_ordering::less;
    }
    auto pa = splitDots(a), pb = splitDots(b);
    for (std::size_t i = 0; i < pa.size() && i < pb.size(); ++i) {
        bool na = isDigits(pa[i]), nb = isDigits(pb[i]);
        if (na && nb) {
            // Digit strings of equal length compare the same way as text and as numbers, so the
            // text comparison below settles them.
            if (pa[i].size() != pb[i].size()) {
                return pa[i].size() <=> pb[i].size();
            }
        } else if (na != nb) {
            return na ? std::strong_ordering::less : std::strong_ordering::greater;
        }
        if (auto c = pa[i].compare(pb[i]); c != 0) {
            return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
        }
    }
    return pa.size() <=> pb.size();
}

} // namespace

base::Result<SemVer> SemVer::parse(std::string_view text)
{
    const base::Error invalid = base::Error::make("Invalid Semantic Version");
    if (!text.empty() && text.front() == 'v') {
        text.remove_prefix(1);
    }
    SemVer v;
    // "+" is split off first, so a "-" inside the metadata ("+build-7") is not taken as a
    // pre-release.
    if (std::size_t plus = text.find('+'); plus != std::string_view::npos) {
        v.Metadata = std::string(text.substr(plus + 1));
        if (!isIdentifiers(v.Metadata)) {
            return {{}, invalid};
        }
        text = text.substr(0, plus);
    }
    if (std::size_t dash = text.find('-'); dash != std::string_view::npos) {
        v.Prerelease = std::string(text.substr(dash + 1));
        if (!isIdentifiers(v.Prerelease)) {
            return {{}, invalid};
        }
        text = text.substr(0, dash);
    }
    auto parts = splitDots(text);
    if (parts.empty() || parts.size() > 3) {
        return {{}, invalid};
    }
    std::uint64_t* fields[] = {&v.Major, &v.Minor, &v.Patch};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!isDigits(parts[i])) {
            return {{}, invalid};
        }
        auto r = std::from_chars(parts[i].data(), parts[i].data() + parts[i].size(), *fields[i]);
        // A number too large for 64 bits fails here.
        if (r.ec != std::errc()) {
            return {{}, invalid};
        }
    }
    return {std::move(v), {}};
}

std::string SemVer::text() const
{
    std::string out = std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Patch);
    if (!Prerelease.empty()) {
        out += "-" + Prerelease;
    }
    if (!Metadata.empty()) {
        out += "+" + Metadata;
    }
    return out;
}

std::strong_ordering SemVer::operator<=>(const SemVer& other) const
{
    if (auto c = Major <=> other.Major; c != 0) {
        return c;
    }
    if (auto c = Minor <=> other.Minor; c != 0) {
        return c;
    }
    if (auto c = Patch <=> other.Patch; c != 0) {
        return c;
    }
    // Metadata is not compared, so "1.0.0+a" == "1.0.0+b".
    return comparePrerelease(Prerelease, other.Prerelease);
}

} // namespace tetherkit::ios
