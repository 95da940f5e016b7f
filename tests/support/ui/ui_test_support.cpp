/*
 * Provides the helpers the header declares for window tests. stage() wraps a widget in a painted
 * backdrop, render() lays it out and paints it offscreen into an image at a device pixel ratio,
 * and paintShown() paints a window that is already up. saveScreenshot() writes such an image as a
 * PNG under the screenshot folder, and probe(), holdsColor() and near() read pixels back in
 * logical coordinates. hover(), unhover() and turnWheel() send synthetic pointer events straight
 * to widgets. AnimationsOff turns the global MotionSwitch off for its lifetime and then puts back
 * the value it found.
 */
#include "ui_test_support.h"
#include "quick_png.h"

#include "app/gui/kit/motion.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

namespace quillo::uitest {

void useScheme(QWidget* widget, ColorScheme scheme)
{
    widget->setPalette(brandPalette(scheme));
}

// Remembers the value already in force, so a guard created inside another one restores the outer
// guard's "off" rather than switching animations back on.
AnimationsOff::AnimationsOff()
    : m_was(MotionSwitch::animationsEnabled())
{
    MotionSwitch::setAnimationsEnabled(false);
}

AnimationsOff::~AnimationsOff()
{
    MotionSwitch::setAnimationsEnabled(m_was);
}

namespace {

// Fills its whole rectangle with one brand colour, resolved for this widget, behind the staged
// content.
class Backdrop : public QWidget {
public:
    explicit Backdrop(BrandColor background)
        : m_background(background)
    {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), brandColor(m_background, this)); }

private:
    BrandColor m_background;
};

} // namespace

// The layout is created with the holder as its parent, and addWidget reparents the content to the
// holder, so deleting the returned pointer also deletes the content.
std::unique_ptr<QWidget> stage(QWidget* content, ColorScheme scheme, int width, int margin, BrandColor background)
{
    auto holder = std::make_unique<Backdrop>(background);
    auto* layout = new QVBoxLayout(holder.get());
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    layout->addWidget(content);
    useScheme(holder.get(), scheme);
    // A width of 0 (the default) leaves the width free, so render() takes the size hint; a
    // positive width makes the minimum equal the maximum, and render() then treats the stage as
    // fixed width.
    if (width > 0) {
        holder->setFixedWidth(width);
    }
    return holder;
}

QImage render(QWidget* widget, qreal ratio)
{
    // Showing with WA_DontShowOnScreen polishes the widget without putting it on a screen, and
    // activating the layout afterwards makes the size hints current before a size is chosen.
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->show();
    if (widget->layout()) {
        widget->layout()->activate();
    }
    // A widget sized by the test keeps its size; a stage of fixed width takes the height its content needs at
    // that width; others their size hint.
    const bool fixedWidth = widget->minimumWidth() == widget->maximumWidth();
    // Example: a stage fixed at 400 gets width 400, and its height comes from the layout's height
    // for 400 if it has one, otherwise from the hint.
    const bool sized = widget->testAttribute(Qt::WA_Resized) && !fixedWidth;
    // A hint smaller than the minimum does not shrink the widget: a hint of 100x20 with a minimum
    // of 120x30 gives 120x30.
    const QSize hint = widget->sizeHint().expandedTo(widget->minimumSize());
    const int width = sized ? widget->width() : fixedWidth ? widget->minimumWidth() : hint.width();
    int height = sized ? widget->height() : hint.height();
    if (!sized && widget->layout() && widget->layout()->hasHeightForWidth()) {
        height = widget->layout()->totalHeightForWidth(width);
    } else if (!sized && widget->hasHeightForWidth()) {
        height = widget->heightForWidth(width);
    }
    widget->resize(width, height);
    // A second activation places the children at the chosen size, and processEvents then delivers
    // the queued resize and layout events before painting.
    if (widget->layout()) {
        widget->layout()->activate();
    }
    QApplication::processEvents();
    // The image is in device pixels, so a 200x100 widget at ratio 2 gives 400x200. The transparent
    // fill leaves every area the widget does not paint see-through.
    QImage image(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget->render(&image);
    return image;
}

QImage paintShown(QWidget* window, qreal ratio)
{
    // Unlike render(), this neither shows nor resizes the window; it only lets pending updates
    // land first.
    QApplication::processEvents();
    QImage image(window->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    window->render(&image);
    return image;
}

QImage saveScreenshot(QWidget* widget, const QString& area, const QString& name, qreal ratio)
{
    const QImage image = render(widget, ratio);
    saveScreenshot(image, area, name);
    return image;
}

void saveScreenshot(const QImage& image, const QString& area, const QString& name)
{
    const QString folder = QStringLiteral(QUILLO_SCREENSHOT_DIR "/") + area;
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // A screenshot that is not written fails its test: it is what a look is checked against.
    if (!QDir().mkpath(folder) || !writeQuickPng(image, path)) {
        ADD_FAILURE() << "cannot write the screenshot " << path.toStdString();
    }
}

QColor probe(const QImage& image, QPointF logical)
{
    const qreal ratio = image.devicePixelRatio();
    // Scaling truncates: logical (10.6, 3.2) at ratio 2 gives device pixel (21, 6).
    const QPoint device(int(logical.x() * ratio), int(logical.y() * ratio));
    return image.pixelColor(device);
}

bool holdsColor(const QImage& image, const QRectF& logical, const QColor& color, int tolerance)
{
    const qreal ratio = image.devicePixelRatio();
    // Both corners are scaled and truncated, and a QRect built from two points includes both of
    // them. At ratio 2, logical (0,0)-(10,10) covers device pixels 0 to 20 on each axis, clipped
    // to the image. An empty intersection skips the loops and gives false.
    const QRect device = QRect(QPoint(int(logical.left() * ratio), int(logical.top() * ratio)),
                               QPoint(int(logical.right() * ratio), int(logical.bottom() * ratio)))
                             .intersected(image.rect());
    for (int y = device.top(); y <= device.bottom(); ++y) {
        for (int x = device.left(); x <= device.right(); ++x) {
            if (near(image.pixelColor(x, y), color, tolerance)) {
                return true;
            }
        }
    }
    return false;
}

QColor over(const QColor& top, const QColor& bottom)
{
    // Source-over onto an opaque base: the bottom colour's alpha is ignored and the result is
    // opaque. Red at alpha 0.5 over white gives (1, 0.5, 0.5).
    const float a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    // Compares all four 8-bit components, inclusively: with tolerance 3, 100 and 103 are near but
    // 100 and 104 are not.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

void hover(QWidget* widget)
{
    const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
    // The enter event is placed at the widget's centre and sent synchronously to the widget
    // itself; no real pointer moves.
    QEnterEvent enter(inside, widget->mapToGlobal(inside), widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &enter);
}

void unhover(QWidget* widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

void turnWheel(QWidget* window, QPoint at, int notches)
{
    // One event per notch, each with an angle delta of DefaultDeltasPerStep (120), negated for
    // positive notches. Two notches down therefore send two events of -120.
    const QPoint step(0, notches > 0 ? -QWheelEvent::DefaultDeltasPerStep : QWheelEvent::DefaultDeltasPerStep);
    const QPointF global = window->mapToGlobal(QPointF(at));
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        // Looked up per notch: the last one may have moved what lies under the point.
        QWidget* under = window->childAt(at);
        QWidget* widget = under ? under : window;
        // Qt passes a wheel event on to the parents only when it comes from the window system; here it is passed
        // on as Qt does then.
        for (;;) {
            // A fresh event for each receiver, with the position mapped into that receiver, so an
            // earlier receiver's accept flag never carries over.
            QWheelEvent wheel(widget->mapFrom(window, QPointF(at)), global, QPoint(), step, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            const bool taken = QApplication::sendEvent(widget, &wheel) && wheel.isAccepted();
            // The walk stops when a widget takes the event, at the window itself, or at a widget
            // that blocks mouse propagation.
            if (taken || widget == window || widget->testAttribute(Qt::WA_NoMousePropagation)) {
                break;
            }
            widget = widget->parentWidget();
        }
    }
}

QPointF positionIn(const QWidget* widget, const QWidget* ancestor)
{
    // The ancestor must be in the widget's parent chain, as QWidget::mapTo requires.
    return QPointF(widget->mapTo(ancestor, QPoint(0, 0)));
}

} // namespace quillo::uitest

// GoogleTest finds this overload for QColor values, which then print as #AARRGGBB, so a difference
// in alpha alone still shows in a failure.
void PrintTo(const QColor& color, std::ostream* out)
{
    *out << color.name(QColor::HexArgb).toStdString();
}
