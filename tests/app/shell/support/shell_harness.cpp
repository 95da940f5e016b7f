/*
 * Helpers for the shell tests. saveScreenshot renders a widget off screen into a PNG under the
 * screenshot folder. CountingContent wraps each view factory of the standard content, so that each
 * call adds one to the per-key tally in made before handing off to the original factory.
 */
#include "support/shell_harness.h"

#include <QDir>
#include <QPainter>

namespace shelltest {

QImage saveScreenshot(QWidget& widget, const QString& area, const QString& name)
{
    // The image is twice the widget's pixel size, so a 218×100 widget becomes 436×200. The ratio
    // lets render still draw at the logical size.
    const qreal ratio = 2.0;
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A transparent fill keeps unpainted areas clear.
    image.fill(Qt::transparent);
    widget.render(&image);
    const QString folder = QStringLiteral(QUILLO_SCREENSHOT_DIR "/") + area;
    // mkpath creates the folder and any missing parents, and succeeds if it already exists.
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

CountingContent::CountingContent()
{
    // Captures key and inner by value, because inner is the factory being replaced.
    const auto counted = [this](const QString& key, quillo::ViewFactory inner) {
        return [this, key, inner](quillo::AppModel& model, QWidget* parent) {
            made[key] += 1;
            return inner(model, parent);
        };
    };
    // The old factory is read as the argument before the assignment replaces it, so the wrapper
    // calls the original.
    content.mapPane = counted(QStringLiteral("map"), content.mapPane);
    content.changeInspector = counted(QStringLiteral("change"), content.changeInspector);
    content.routeInspector = counted(QStringLiteral("route"), content.routeInspector);
    content.joystickInspector = counted(QStringLiteral("joystick"), content.joystickInspector);
    content.favoritesPage = counted(QStringLiteral("favorites"), content.favoritesPage);
    content.historyPage = counted(QStringLiteral("history"), content.historyPage);
    content.settingsPage = counted(QStringLiteral("settings"), content.settingsPage);
}

} // namespace shelltest
