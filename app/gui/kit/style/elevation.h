#pragma once
// Elevations: the soft shadows under raised shapes, by role. An elevation names a palette colour (the shadow's tone,
// so an appearance can change it), an opacity on top of that colour's own alpha, a blur and an offset; the shape's
// corner radius comes from the shape.
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/shadow_cache.h"

#include <QPointF>

namespace quillo::style {

struct ElevationSpec {
    BrandColor color = BrandColor::shadowTone;
    qreal opacity = 1;
    qreal blur = 0;
    QPointF offset;

    // The shadow in a scheme; fade multiplies the opacity (for shadows that fade in with a selection or a press).
    ShadowSpec spec(ColorScheme scheme, qreal fade = 1) const
    {
        const qreal alpha = opacity * fade;
        const QColor tone = brandColor(color, scheme);
        return ShadowSpec{alpha == 1 ? tone : withOpacity(tone, alpha), blur, offset};
    }

    // How far the shadow falls outside its shape, in whole pixels on each side (the same in every scheme).
    QMargins reach() const { return ShadowCache::reach(ShadowSpec{QColor(), blur, offset}); }
};

struct Elevation {
    // Cards and panels
    static constexpr ElevationSpec card{BrandColor::shadow, 1, 10, {0, 3}};
    static constexpr ElevationSpec listRow{BrandColor::shadow, 0.5, 4, {0, 2}};
    static constexpr ElevationSpec listRowHovered{BrandColor::shadow, 1, 8, {0, 2}};
    static constexpr ElevationSpec deviceCard{BrandColor::shadow, 1, 8, {0, 2}};
    static constexpr ElevationSpec guideRowSelected{BrandColor::shadow, 1, 8, {0, 2}};
    static constexpr ElevationSpec onboardingStage{BrandColor::shadow, 1, 24, {0, 10}};
    static constexpr ElevationSpec sheet{BrandColor::sheetShadow, 1, 24, {0, 10}};
    static constexpr ElevationSpec popover{BrandColor::popoverShadow, 1, 10, {0, 4}};
    static constexpr ElevationSpec liveCard{BrandColor::shadowTone, 0.22, 18, {0, 8}};
    static constexpr ElevationSpec phoneMockup{BrandColor::shadowTone, 26 / 255.0, 18, {0, 8}};

    // Controls
    static constexpr ElevationSpec button{BrandColor::shadowTone, 0.16, 6, {0, 3}};
    static constexpr ElevationSpec buttonPressed{BrandColor::shadowTone, 0.06, 2, {0, 1}};
    static constexpr ElevationSpec choicePillSelected{BrandColor::shadowTone, 0.14, 4, {0, 2}};
    static constexpr ElevationSpec paceTile{BrandColor::shadow, 0.5, 3, {0, 2}};
    static constexpr ElevationSpec paceTileSelected{BrandColor::shadowTone, 0.16, 5, {0, 2}};
    static constexpr ElevationSpec nudgeTile{BrandColor::shadow, 1, 4, {0, 1}};
    static constexpr ElevationSpec sliderKnob{BrandColor::shadowTone, 45 / 255.0, 3, {0, 1}};
    static constexpr ElevationSpec sliderKnobPressed{BrandColor::shadowTone, 70 / 255.0, 3, {0, 1}};
    static constexpr ElevationSpec switchKnob{BrandColor::shadowTone, 0.2, 2, {0, 1}};

    // Over the map
    static constexpr ElevationSpec floatingControl{BrandColor::shadowTone, 26 / 255.0, 16, {0, 6}};
    static constexpr ElevationSpec statusBanner{BrandColor::shadowTone, 36 / 255.0, 16, {0, 6}};
    static constexpr ElevationSpec livePill{BrandColor::shadowTone, 56 / 255.0, 14, {0, 5}};
    static constexpr ElevationSpec joystickPad{BrandColor::shadowTone, 36 / 255.0, 14, {0, 5}};
    static constexpr ElevationSpec joystickCapsule{BrandColor::shadowTone, 20 / 255.0, 6, {0, 2}};
    static constexpr ElevationSpec joystickLock{BrandColor::shadowTone, 26 / 255.0, 8, {0, 2}};
    static constexpr ElevationSpec joystickKnob{BrandColor::shadowTone, 61 / 255.0, 6, {0, 2}};
    static constexpr ElevationSpec stopBadge{BrandColor::shadowTone, 51 / 255.0, 3, {0, 1}};
    static constexpr ElevationSpec locationPin{BrandColor::shadowTone, 0.28, 6, {0, 2}};
    static constexpr ElevationSpec liveLocationRing{BrandColor::shadowTone, 0.22, 4, {0, 1}};
};

} // namespace quillo::style
