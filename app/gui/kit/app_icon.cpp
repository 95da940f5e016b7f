#include "app/gui/kit/app_icon.h"

#include "app/gui/kit/brand_logo_mark.h"
#include "app/gui/kit/painted_sizes_icon.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace quillo {
namespace {

constexpr int svgCanvas = 256;

QString number(qreal value)
{
    // Machine form whatever the locale; four decimals are far below a pixel at any size.
    QString text = QString::number(value, 'f', 4);
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.')))) {
        text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString colorText(const QColor& color)
{
    return color.name(QColor::HexRgb);
}

// SVG path data of a painter path: its moves, lines and cubic pieces as they are.
QString svgPathData(const QPainterPath& path)
{
    QStringList parts;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            parts << QStringLiteral("M%1 %2").arg(number(element.x), number(element.y));
            break;
        case QPainterPath::LineToElement:
            parts << QStringLiteral("L%1 %2").arg(number(element.x), number(element.y));
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element second = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            parts << QStringLiteral("C%1 %2 %3 %4 %5 %6")
                         .arg(number(element.x), number(element.y), number(second.x), number(second.y), number(end.x),
                              number(end.y));
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    parts << QStringLiteral("Z");
    return parts.join(QLatin1Char(' '));
}

} // namespace

QRectF appIconMarkSquare(int canvas)
{
    // A sixteenth of the side on each edge, as launchers expect of a square icon; whole pixels keep small sizes sharp.
    const int margin = std::max(1, int(std::lround(canvas / 16.0)));
    return QRectF(margin, margin, canvas - 2 * margin, canvas - 2 * margin);
}

QImage appIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintBrandLogoMarkShape(painter, appIconMarkSquare(size));
    painter.end();
    return image;
}

QByteArray appIconSvg()
{
    const QRectF square = appIconMarkSquare(svgCanvas);
    const LogoMarkGeometry mark = logoMarkGeometry(square);
    QStringList ticks;
    for (const QPainterPath& tick : mark.ticks) {
        ticks << QStringLiteral("    <path d=\"%1\"/>").arg(svgPathData(tick));
    }
    const QString body = svgPathData(mark.body);
    const QString svg =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%1\" height=\"%1\" "
                       "viewBox=\"0 0 %1 %1\">\n"
                       "  <title>Quillo</title>\n"
                       "  <defs>\n"
                       "    <linearGradient id=\"body\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"%2\" x2=\"0\" "
                       "y2=\"%3\">\n"
                       "      <stop offset=\"0\" stop-color=\"%4\"/>\n"
                       "      <stop offset=\"1\" stop-color=\"%5\"/>\n"
                       "    </linearGradient>\n"
                       "  </defs>\n")
            .arg(QString::number(svgCanvas), number(square.top()), number(square.bottom()), colorText(mark.bodyTop),
                 colorText(mark.bodyBottom)) +
        QStringLiteral("  <path d=\"%1\" fill=\"url(#body)\"/>\n"
                       "  <path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-opacity=\"%3\" stroke-width=\"%4\"/>\n")
            .arg(body, colorText(mark.outlineColor), number(mark.outlineColor.alphaF()), number(mark.outlineWidth)) +
        QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"none\" stroke=\"%5\" stroke-width=\"%4\"/>\n")
            .arg(number(mark.centre.x()), number(mark.centre.y()), number(mark.ringRadius), number(mark.ringWidth),
                 colorText(mark.targetColor)) +
        QStringLiteral("  <g fill=\"%5\">\n%1\n    <circle cx=\"%2\" cy=\"%3\" r=\"%4\"/>\n  </g>\n</svg>\n")
            .arg(ticks.join(QLatin1Char('\n')), number(mark.centre.x()), number(mark.centre.y()),
                 number(mark.dotRadius), colorText(mark.targetColor));
    return svg.toUtf8();
}

QIcon appIcon()
{
    // Only a platform that shows window icons, and the tray, ever asks for the pixels, a size at a time: the window's
    // first frame never waits for them, and the large sizes a window manager reads once are not kept.
    constexpr int keptUpTo = 64;
    return paintedSizesIcon(appIconImage, appIconSizes, keptUpTo);
}

} // namespace quillo
