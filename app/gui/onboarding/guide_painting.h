#pragma once
// Small helpers the guide's painted parts share: palette colours for a widget, texts measured in whole pixels and
// a hairline just inside a rounded shape.
#include "app/gui/kit/brand_color.h"

#include <QColor>

class QFont;
class QPainter;
class QRectF;
class QString;
class QWidget;

namespace quillo {

// A palette colour in the widget's scheme, at an opacity.
QColor ink(const QWidget* widget, BrandColor name, qreal opacity = 1.0);

// The colour a fraction t of the way from a to b, each component and the alpha mixed on its own.
QColor blendInk(const QColor& a, const QColor& b, qreal t);

// The height of one line in the font, rounded up to whole pixels.
qreal lineHeight(const QFont& font);

// The advance of the text on one line, rounded up to whole pixels.
qreal textWidth(const QFont& font, const QString& text);

// A hairline in the colour along the inside of the rounded rectangle's edge.
void strokeInside(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color);

} // namespace quillo
