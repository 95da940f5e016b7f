/*
 * Paints, on the column itself, the shadow of each visible selected instruction row and each
 * visible ready summary card. Qt paints a parent before its children, so the cards then draw over
 * their own shadows.
 */
#include "app/gui/onboarding/guide_column_canvas.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/style/elevation.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/onboarding/guide_parts.h"

#include <QPainter>

namespace quillo {

GuideColumnCanvas::GuideColumnCanvas(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("guideColumn"));
}

void GuideColumnCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const ColorScheme scheme = schemeOf(this);
    for (const InstructionRow* row : findChildren<InstructionRow*>()) {
        // A partly selected row gets a partial shadow through `spec(scheme, amount)`. Rows at 0
        // get none.
        const qreal amount = row->selectionAmount();
        if (amount > 0 && row->isVisible()) {
            // A row's geometry is in its parent's coordinates. Adding the parent's origin mapped
            // into this column places the shadow correctly, however deeply the row is nested.
            ShadowCache::shared().paint(p,
                                        QRectF(row->geometry().translated(row->parentWidget()->mapTo(this, QPoint()))),
                                        style::Radius::card, style::Elevation::guideRowSelected.spec(scheme, amount));
        }
    }
    for (const ReadySummaryCard* card : findChildren<ReadySummaryCard*>()) {
        if (card->isVisible()) {
            ShadowCache::shared().paint(
                p, QRectF(card->geometry().translated(card->parentWidget()->mapTo(this, QPoint()))),
                style::Radius::summaryCard, style::Elevation::card.spec(scheme));
        }
    }
}

} // namespace quillo
