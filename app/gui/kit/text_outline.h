#pragma once
// Glyph outlines that depend on the text, the font and the point alone.
//
// Qt's FreeType engine shares one face between every size of a font file, and drawing a glyph leaves that glyph's
// sub-pixel shift set on the face. Outlines read through the shared face (QPainterPath::addText,
// QRawFont::pathForGlyph) carry the shift of whichever glyph was drawn last: a few 64ths of a pixel that depend on
// what was painted before, and on when Qt's glyph caches were last emptied. These outlines come from a copy of the
// face that draws nothing.
#include <QPainterPath>
#include <QPointF>

class QFont;
class QString;

namespace quillo {

// The outline of one line of text whose baseline starts at the point, laid out as QPainterPath::addText lays it.
QPainterPath textOutline(QPointF baseline, const QFont& font, const QString& text);

} // namespace quillo
