#include "app/gui/kit/material_background.h"

#include <QPainter>

namespace quillo {

MaterialBackground::MaterialBackground(const ColorRef& tint, QWidget* parent)
    : QWidget(parent)
    , m_tint(tint)
{}

void MaterialBackground::setTint(const ColorRef& tint)
{
    m_tint = tint;
    update();
}

void MaterialBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Opaque: whatever is behind never shows through, as a blur would mostly hide it.
    const QColor tint = m_tint.resolve(this);
    painter.fillRect(rect(), brandColor(BrandColor::windowBg, this));
    painter.fillRect(rect(), tint);
}

} // namespace quillo
