/*
 * Paints the two kinds of inspector tile button: pace pills, which can be selected, and nudge
 * buttons, which fade when disabled. Both fill a rounded tile, give it a hairline border while it
 * sits at rest, draw a symbol over a word centred as one block, and add a focus ring when keyboard
 * focus is shown. Each tile owns a ShadowCaster whose callback paints a cached shadow for the
 * tile's current state. That shadow is drawn by the caster, not by paintEvent, so the caster must
 * be refreshed whenever the state the callback reads changes. shadowExtent reports how far a
 * tile's shadow reaches past its box.
 */
#include "app/gui/workspace/inspectors/inspector_tiles.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/choice_state.h"
#include "app/gui/kit/focus_ring.h"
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

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace quillo {
namespace {

const Curve hoverCurve = style::Motion::controlHover;
constexpr qreal tileRadius = style::Radius::inspectorTile;

struct TileContent {
    SymbolName symbol;
    qreal symbolSize;
    QColor symbolColor;
    QString word;
    QFont wordFont;
    QColor wordColor;
};

// The symbol over the word, 3 apart, centred as one block in the tile.
void paintTileContent(QPainter& painter, const QRectF& tile, const TileContent& content)
{
    const QFontMetricsF metrics(content.wordFont);
    const qreal symbolHeight = content.symbolSize + 2;
    const qreal blockHeight = symbolHeight + 3 + metrics.height();
    const qreal top = tile.center().y() - blockHeight / 2;
    paintSymbol(painter, QRectF(tile.left(), top, tile.width(), symbolHeight), content.symbol, content.symbolSize,
                content.symbolColor);
    painter.setFont(content.wordFont);
    painter.setPen(content.wordColor);
    // The word is inset 4 on each side and elided to one line, so a long title ends in an ellipsis
    // instead of wrapping or running past the tile's rounded edge.
    const QRectF wordBox(tile.left() + 4, top + symbolHeight + 3, tile.width() - 8, metrics.height());
    painter.drawText(wordBox, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(content.word, Qt::ElideRight, wordBox.width()));
}

// A card-coloured tile; the pointer does not change it.
QColor restingFill(ColorScheme scheme)
{
    return brandColor(BrandColor::card, scheme);
}

void strokeTile(QPainter& painter, const QRectF& tile, const QColor& color)
{
    painter.setPen(QPen(color, style::Stroke::hairline));
    painter.setBrush(Qt::NoBrush);
    // Inset by half a pixel so the hairline lies wholly inside the tile, with the radius reduced
    // by the same half so the stroke follows the fill's curve.
    painter.drawPath(preparedRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), tileRadius - 0.5));
}

ShadowSpec paceShadow(bool selected, ColorScheme scheme)
{
    return (selected ? style::Elevation::paceTileSelected : style::Elevation::paceTile).spec(scheme);
}

ShadowSpec nudgeShadow(ColorScheme scheme)
{
    return style::Elevation::nudgeTile.spec(scheme);
}

} // namespace

// The caster's reach is set once, from the selected elevation's reach plus the pace slack, and is
// not changed when the selection toggles.
PacePill::PacePill(const QString& title, SymbolName symbol, QWidget* parent)
    : KitButton(hoverCurve, parent)
    , m_symbol(symbol)
    , m_caster(new ShadowCaster(
          this,
          [this](QPainter& painter) {
              ShadowCache::shared().paint(painter, QRectF(rect()), tileRadius, paceShadow(m_selected, schemeOf(this)));
          },
          style::Elevation::paceTileSelected.reach() + style::Tiles::pace.shadowSlack.margins()))
    , m_choice(new ChoiceState(this))
{
    setText(title);
    setAccessibleName(title);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(style::Tiles::pace.height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Takes the larger of the resting and selected extents on each side, in the light scheme, so the
// room left for the shadow stays the same whichever state the pill is in.
QMarginsF PacePill::shadowExtent()
{
    const QMarginsF rest = ShadowCache::extent(paceShadow(false, ColorScheme::light));
    const QMarginsF chosen = ShadowCache::extent(paceShadow(true, ColorScheme::light));
    return QMarginsF(std::max(rest.left(), chosen.left()), std::max(rest.top(), chosen.top()),
                     std::max(rest.right(), chosen.right()), std::max(rest.bottom(), chosen.bottom()));
}

void PacePill::setSelected(bool selected)
{
    // A repeated call with the same value skips the repaint and the shadow refresh.
    if (selected == m_selected) {
        return;
    }
    m_selected = selected;
    m_choice->setChosen(selected);
    update();
    // The shadow callback reads m_selected, and update() repaints only the tile, so the caster has
    // to be refreshed separately for the shadow to match.
    m_caster->refresh();
}

void PacePill::paintEvent(QPaintEvent*)
{
    const ColorScheme scheme = schemeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(rect());
    // A selected pill is filled with the accent colour and drawn without the border stroke.
    const QColor fill = m_selected ? brandColor(BrandColor::accent, scheme) : restingFill(scheme);
    painter.fillPath(preparedRoundedRect(tile, tileRadius), fill);
    if (!m_selected) {
        strokeTile(painter, tile, brandColor(BrandColor::border, scheme));
    }
    const QColor content = brandColor(m_selected ? BrandColor::onAccent : BrandColor::text, scheme);
    paintTileContent(
        painter, tile,
        TileContent{m_symbol, 12, content, text(),
                    brandFont(m_selected ? style::TypeScale::paceTileSelected : style::TypeScale::paceTile), content});
    if (keyboardFocusShown()) {
        paintFocusRing(painter, this, focusRingPath(tile, tileRadius), m_selected ? 1 : 0);
    }
}

NudgeButton::NudgeButton(SymbolName symbol, const QString& letter, QWidget* parent)
    : KitButton(hoverCurve, parent)
    , m_symbol(symbol)
    , m_caster(new ShadowCaster(
          this,
          [this](QPainter& painter) {
              // The disabled row is drawn faded as a whole, its shadows included.
              painter.setOpacity(isEnabled() ? 1.0 : 0.45);
              ShadowCache::shared().paint(painter, QRectF(rect()), tileRadius, nudgeShadow(schemeOf(this)));
          },
          style::Elevation::nudgeTile.reach() + style::Tiles::nudge.shadowSlack.margins()))
{
    setText(letter);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(style::Tiles::nudge.height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// A nudge has a single shadow state, so its extent is that one spec's, taken in the light scheme.
QMarginsF NudgeButton::shadowExtent()
{
    return ShadowCache::extent(nudgeShadow(ColorScheme::light));
}

void NudgeButton::changeEvent(QEvent* event)
{
    // The shadow callback reads isEnabled(), so a change of enabled state needs a fresh shadow as
    // well as a repaint.
    if (event->type() == QEvent::EnabledChange) {
        m_caster->refresh();
    }
    KitButton::changeEvent(event);
}

void NudgeButton::paintEvent(QPaintEvent*)
{
    const ColorScheme scheme = schemeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(0.45);
    }
    const QRectF tile(rect());
    painter.fillPath(preparedRoundedRect(tile, tileRadius), restingFill(scheme));
    strokeTile(painter, tile, brandColor(BrandColor::border, scheme));
    paintTileContent(painter, tile,
                     TileContent{m_symbol, 12, brandColor(BrandColor::text, scheme), text(),
                                 brandFont(style::TypeScale::nudgeLetter), brandColor(BrandColor::secondary, scheme)});
    if (keyboardFocusShown()) {
        paintFocusRing(painter, this, focusRingPath(tile, tileRadius));
    }
}

} // namespace quillo
