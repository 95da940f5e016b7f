#include "app/gui/kit/symbols.h"

#include "app/gui/kit/text_outline.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace quillo {

std::optional<SymbolName> SymbolName::find(QStringView name)
{
    const QByteArray latin = name.toLatin1();
    if (const SymbolEntry* entry = findSymbolEntry(std::string_view(latin.constData(), size_t(latin.size())))) {
        return SymbolName(entry);
    }
    return std::nullopt;
}

std::span<const SymbolEntry> allSymbols()
{
    return symbolEntries;
}

QFont symbolFont(qreal size)
{
    // Made once per size: copies share the resolved face, which a font made afresh on every paint looks up again.
    thread_local QHash<qreal, QFont> fonts;
    if (const auto found = fonts.constFind(size); found != fonts.constEnd()) {
        return found.value();
    }
    QFont font(QString::fromLatin1(symbolFontFamily));
    // Symbol sizes of the design are the height of a line of text beside them; the icon's em square is drawn
    // slightly larger so its glyph matches the text's cap height visually.
    font.setPointSizeF(size * 1.2 * 0.75);
    font.setHintingPreference(QFont::PreferNoHinting);
    return fonts.insert(size, font).value();
}

bool drawnMirrored(SymbolName symbol)
{
    // The font's sidebar glyph has its panel on the right; the sidebar it stands for is on the left.
    return symbol == SymbolName("sidebar.left");
}

void paintSymbol(QPainter& painter, const QRectF& box, SymbolName symbol, qreal size, const QColor& color)
{
    painter.save();
    painter.setFont(symbolFont(size));
    painter.setPen(color);
    if (drawnMirrored(symbol)) {
        painter.translate(box.center().x(), 0);
        painter.scale(-1, 1);
        painter.translate(-box.center().x(), 0);
    }
    painter.drawText(box, Qt::AlignCenter, QString(symbol.glyph()));
    painter.restore();
}

bool sameGlyph(SymbolName a, SymbolName b)
{
    return a.glyph() == b.glyph();
}

void paintSymbolOutline(QPainter& painter, const QRectF& box, SymbolName symbol, qreal size, const QColor& color)
{
    const QFont font = symbolFont(size);
    const QFontMetricsF metrics(font);
    const QString glyph(symbol.glyph());
    // Placed where paintSymbol's centred text puts the glyph, so both forms line up.
    const QPointF baseline(box.center().x() - metrics.horizontalAdvance(glyph) / 2,
                           box.center().y() - metrics.height() / 2 + metrics.ascent());
    const QPainterPath shape = textOutline(baseline, font, glyph);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (drawnMirrored(symbol)) {
        painter.translate(box.center().x(), 0);
        painter.scale(-1, 1);
        painter.translate(-box.center().x(), 0);
    }
    // A stroke twice the line's width clipped to the shape: the line lies inside the edge, so the outline form
    // keeps the filled glyph's size.
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.strokePath(shape,
                       QPen(color, std::max<qreal>(2.2, size * 0.19), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.restore();
}

} // namespace quillo
