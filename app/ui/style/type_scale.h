#pragma once
// The window's type scale. Every text is set in one of these roles: a size in logical pixels, a weight and a letter
// spacing (tracking, in pixels) that belong together. Change a role here and every text of that kind follows; two
// roles that happen to share a value today stay separate names so that either can move on its own.
#include "app/ui/typography.h"

namespace quillo {
namespace style {

struct TextRole {
    qreal size;
    QFont::Weight weight = QFont::Normal;
    qreal tracking = 0;
};

namespace TypeScale {

// ---- the kit's components ------------------------------------------------------------------------------------

inline constexpr TextRole buttonLabel{13, QFont::DemiBold};
inline constexpr TextRole miniButtonLabel{12, QFont::DemiBold};
inline constexpr TextRole quietButtonLabel{12, QFont::DemiBold};
inline constexpr TextRole choicePill{12.5, QFont::Medium};
inline constexpr TextRole choicePillSelected{12.5, QFont::DemiBold};
inline constexpr TextRole compactChoicePill{11.5, QFont::Medium};
inline constexpr TextRole compactChoicePillSelected{11.5, QFont::DemiBold};
inline constexpr TextRole statusPill{11, QFont::DemiBold};
inline constexpr TextRole eyebrow{10.5, QFont::DemiBold, 0.9};
inline constexpr TextRole calloutTitle{13.5, QFont::DemiBold};
inline constexpr TextRole calloutDetail{12};

} // namespace TypeScale
} // namespace style

// The app font set in a role of the type scale.
inline QFont brandFont(const style::TextRole& role)
{
    return brandFont(role.size, role.weight, role.tracking);
}

// The coordinate font set in a role of the type scale (monospaced: no tracking).
inline QFont monoFont(const style::TextRole& role)
{
    return monoFont(role.size, role.weight);
}

} // namespace quillo
