#pragma once
// What every window test needs: a scheme for one widget tree, animations off, offscreen rendering at a fixed
// device pixel ratio, screenshots under build/screenshots/<area>/, and pixel probes.
#include "app/gui/kit/brand_color.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <memory>

namespace quillo::uitest {

inline constexpr qreal screenshotRatio = 2.0;

// Gives the widget tree the brand palette of the scheme (its own palette, not the application's).
void useScheme(QWidget* widget, ColorScheme scheme);

// Animations end at once and pulses freeze while this lives.
class AnimationsOff {
public:
    AnimationsOff();
    ~AnimationsOff();
    AnimationsOff(const AnimationsOff&) = delete;
    AnimationsOff& operator=(const AnimationsOff&) = delete;

private:
    bool m_was;
};

// A window-coloured backdrop holding one widget with a margin around it, in a scheme: what a screenshot shows.
std::unique_ptr<QWidget> stage(QWidget* content, ColorScheme scheme, int width = 0, int margin = 16,
                               BrandColor background = BrandColor::windowBg);

// Lays the widget out as shown (offscreen, never on a screen) and paints it at the ratio.
QImage render(QWidget* widget, qreal ratio = screenshotRatio);

// Paints a window that is on screen as it stands, at the ratio (render() would show it again, which takes its
// activation and with it the keyboard focus away).
QImage paintShown(QWidget* window, qreal ratio = screenshotRatio);

// Renders and saves build/screenshots/<area>/<name>.png; gives the image. A failed write fails the test.
QImage saveScreenshot(QWidget* widget, const QString& area, const QString& name, qreal ratio = screenshotRatio);
// Saves an image made otherwise (a grab, a painted icon) the same way.
void saveScreenshot(const QImage& image, const QString& area, const QString& name);

// The colour of the device pixel under a point in logical coordinates.
QColor probe(const QImage& image, QPointF logical);

// Whether some device pixel of a logical rectangle of the image is near the colour (within `tolerance` per
// component): a thin drawing such as a spinner's arc, found without knowing where it turned to.
bool holdsColor(const QImage& image, const QRectF& logical, const QColor& color, int tolerance = 40);

// A translucent colour painted over an opaque one.
QColor over(const QColor& top, const QColor& bottom);

// Colours equal within a tolerance per component (antialiasing and rounding).
bool near(const QColor& a, const QColor& b, int tolerance = 3);

// Pointer entering and leaving a widget, as the platform reports them.
void hover(QWidget* widget);
void unhover(QWidget* widget);

// The wheel turned by whole notches at a point of the window, as the platform delivers it: to the widget under the
// point, then on to its parents while none takes it. Positive notches scroll down (the content moves up).
void turnWheel(QWidget* window, QPoint at, int notches);

// Where a widget sits inside an ancestor (for probing a child in a rendered stage).
QPointF positionIn(const QWidget* widget, const QWidget* ancestor);

} // namespace quillo::uitest

// Readable colours in assertion messages.
void PrintTo(const QColor& color, std::ostream* out);
