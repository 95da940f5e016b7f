/*
 * Draws a selectable pill whose selected look fades in and out. A Tween eases from 0 to 1 when
 * selected and back when deselected. Each frame repaints the pill and refreshes the ShadowCaster,
 * which paints the selection shadow scaled by that same value. paintEvent blends the fill, border
 * and content colours by hover and selection progress, then centres an optional symbol and the
 * elided title. m_selected switches at once, for the font and the ChoiceState, while the tween
 * carries the colours.
 */
#include "app/gui/kit/choice_pill.h"

#include "app/gui/kit/choice_state.h"
#include "app/gui/kit/focus_ring.h"

#include "app/gui/kit/motion.h"
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/shadow_caster.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/elevation.h"
#include "app/gui/kit/style/motion_values.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quillo {
namespace {

const Curve pillCurve = style::Motion::pillSelection;

const style::ChoicePillMetrics& pillMetrics(bool compact)
{
    return compact ? style::ChoicePills::compact : style::ChoicePills::regular;
}

QFont pillTitleFont(bool compact, bool selected)
{
    const style::ChoicePillMetrics& metrics = pillMetrics(compact);
    return brandFont(selected ? metrics.selectedLabel : metrics.label);
}

} // namespace

ChoicePill::ChoicePill(const QString& title, std::optional<SymbolName> symbol, bool selected, bool compact,
                       QWidget* parent)
    : KitButton(pillCurve, parent)
    , m_symbol(symbol)
    , m_selected(selected)
    , m_compact(compact)
    , m_caster(new ShadowCaster(
          this, [this](QPainter& painter) { paintShadow(painter); }, shadowReach(compact)))
    , m_selection(new Tween(
          this,
          [this] {
              update();
              m_caster->refresh();
          },
          selected ? 1 : 0))
    , m_choice(new ChoiceState(this))
{
    setText(title);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(pillMetrics(compact).height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
    m_choice->setChosen(selected);
}

QMargins ChoicePill::shadowReach(bool compact)
{
    // The reach always covers the selected elevation plus the slack for the pill's size, so the
    // caster's extent never changes with selection.
    return style::Elevation::choicePillSelected.reach() + pillMetrics(compact).shadowSlack.margins();
}

void ChoicePill::setSelected(bool selected)
{
    // Returns early on the same value, so a running animation is not restarted.
    if (selected == m_selected) {
        return;
    }
    m_selected = selected;
    m_choice->setChosen(selected);
    m_selection->animateTo(selected ? 1 : 0, pillCurve);
    update();
    m_caster->refresh();
}

void ChoicePill::paintShadow(QPainter& painter) const
{
    const qreal selected = m_selection->value();
    // A fully unselected pill casts no shadow.
    if (selected <= 0) {
        return;
    }
    ShadowSpec shadow = style::Elevation::choicePillSelected.spec(schemeOf(this));
    // The alpha scales with selection progress, and by a further 0.45 when disabled, matching the
    // opacity the body is painted at. For example, alpha 0.2 halfway through selection while
    // disabled gives 0.2 × 0.5 × 0.45 = 0.045.
    shadow.color.setAlphaF(shadow.color.alphaF() * selected);
    if (!isEnabled()) {
        shadow.color.setAlphaF(shadow.color.alphaF() * 0.45);
    }
    ShadowCache::shared().paint(painter, shapeRect(), style::Radius::choicePill, shadow);
}

QSize ChoicePill::sizeHint() const
{
    const style::ChoicePillMetrics& metrics = pillMetrics(m_compact);
    // Measured with the selected font in both states, so the size hint stays the same when the
    // selection changes.
    qreal width = QFontMetricsF(pillTitleFont(m_compact, true)).horizontalAdvance(text());
    if (m_symbol) {
        width += metrics.symbolSize + metrics.symbolGap;
    }
    // A 60-px title with a 14-px symbol, a 6-px gap and 12-px padding gives a hint 104 wide.
    return QSize(int(std::ceil(width)) + 2 * metrics.padding, metrics.height);
}

QSize ChoicePill::minimumSizeHint() const
{
    const style::ChoicePillMetrics& metrics = pillMetrics(m_compact);
    return QSize(metrics.minimumWidth, metrics.height);
}

QRectF ChoicePill::shapeRect() const
{
    // The height comes from the metrics, not the widget, so the shape and hit area keep the pill's
    // height.
    return QRectF(0, 0, width(), pillMetrics(m_compact).height);
}

bool ChoicePill::hitButton(const QPoint& pos) const
{
    // Clicks outside the pill's shape do not count as presses.
    return shapeRect().contains(pos);
}

void ChoicePill::paintEvent(QPaintEvent*)
{
    const ColorScheme scheme = schemeOf(this);
    const qreal selected = m_selection->value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(0.45);
    }
    const QRectF shape = shapeRect();
    const QColor rest =
        mixColors(brandColor(BrandColor::card, scheme), brandColor(BrandColor::surface, scheme), hoverProgress());
    // The resting colour blends card toward surface by hover, then toward accent by selection, so
    // hover has no effect on a fully selected pill.
    const QColor fill = mixColors(rest, brandColor(BrandColor::accent, scheme), selected);
    painter.fillPath(preparedRoundedRect(shape, style::Radius::choicePill), fill);
    // The border fades out as selection rises and is skipped once its alpha reaches 0.
    const QColor stroke = withOpacity(brandColor(BrandColor::border, scheme), 1 - selected);
    if (stroke.alpha() > 0) {
        painter.setPen(QPen(stroke, style::Stroke::hairline));
        // The half-pixel inset and the radius reduced by 0.5 keep the stroke inside the fill and
        // concentric with it.
        painter.drawPath(preparedRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), style::Radius::choicePill - 0.5));
    }
    const QColor content =
        mixColors(brandColor(BrandColor::text, scheme), brandColor(BrandColor::onAccent, scheme), selected);
    const QFont font = pillTitleFont(m_compact, m_selected);
    const qreal spacing = pillMetrics(m_compact).symbolGap;
    const qreal symbolSize = pillMetrics(m_compact).symbolSize;
    const QFontMetricsF metrics(font);
    // The text width is capped at the shape width minus 12, so long titles are elided instead of
    // overflowing.
    const qreal textWidth = std::min(metrics.horizontalAdvance(text()), shape.width() - 12);
    const qreal total = textWidth + (m_symbol ? symbolSize + spacing : 0);
    // The symbol and text are centred together as one block.
    qreal x = shape.center().x() - total / 2;
    if (m_symbol) {
        paintSymbol(painter, QRectF(x, 0, symbolSize, shape.height()), *m_symbol, symbolSize, content);
        x += symbolSize + spacing;
    }
    painter.setFont(font);
    painter.setPen(content);
    painter.drawText(QRectF(x, 0, textWidth + 1, shape.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(text(), Qt::ElideRight, textWidth + 1));
    if (keyboardFocusShown()) {
        // The ring is given selection progress along with the shape.
        paintFocusRing(painter, this, focusRingPath(shape, style::Radius::choicePill), selected);
    }
}

} // namespace quillo
