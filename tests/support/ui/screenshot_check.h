#pragma once
// Whether a screenshot reached its file: a test that saves one checks it was written, not only painted.
#include <QImage>
#include <QString>

namespace quillo::uitest {

// Whether build/screenshots/<area>/<name>.png was written and holds exactly the image.
inline bool screenshotWritten(const QImage& image, const QString& area, const QString& name)
{
    const QImage written(QStringLiteral(QUILLO_SCREENSHOT_DIR "/") + area + QLatin1Char('/') + name +
                         QStringLiteral(".png"));
    return !image.isNull() && !written.isNull() &&
           written.convertToFormat(QImage::Format_ARGB32) == image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace quillo::uitest
