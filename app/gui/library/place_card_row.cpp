/*
 * A hover-animated place card for the library lists, built from a PlaceCardFields value. A Tween
 * runs from 0 to 1 on enter and back on leave. On each step it repaints the card, has the
 * ShadowCaster redraw the cross-faded shadow, and fades the four icon buttons. setFields swaps in
 * new data and callbacks while keeping m_hovering, so a card under the pointer keeps its buttons.
 * The click connections read m_fields when the click arrives, which lets the callbacks change
 * without reconnecting.
 */
#include "app/gui/library/place_card_row.h"

#include "app/gui/kit/display_components.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/motion.h"
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/shadow_caster.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/elevation.h"
#include "app/gui/kit/style/motion_values.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"
#include "app/gui/library/library_buttons.h"
#include "app/gui/library/library_rows.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quillo {

PlaceCardRow::PlaceCardRow(PlaceCardFields fields, QWidget* parent)
    : QWidget(parent)
    , m_fields(std::move(fields))
    , m_hover(new Tween(this,
                        [this] {
                            // The tween calls this on every step, so the card, its shadow and the
                            // action buttons all move with m_hover->value().
                            update();
                            m_caster->refresh();
                            fadeHoverButtons();
                        }))
    , m_caster(new ShadowCaster(
          this, [this](QPainter& painter) { paintShadow(painter); },
          style::Elevation::listRowHovered.reach() + style::Controls::library.rowShadowSlack.margins()))
    , m_chip(new IconChip(m_fields.icon, m_fields.iconTint, style::Controls::library.rowChip))
    , m_title(new ElidedLabel(QString(), brandFont(style::TypeScale::placeRowTitle), BrandColor::text))
    , m_subtitle(new ElidedLabel(QString(), brandFont(style::TypeScale::placeRowSubtitle), BrandColor::secondary))
    , m_meta(
          new ElidedLabel(QString(), brandFont(style::TypeScale::placeRowMeta), ColorRef(BrandColor::secondary, 0.85)))
    , m_favorite(new SquareIconButton(SymbolName("star"), BrandColor::secondary, QString(),
                                      style::Controls::library.placeRowAction, style::Radius::placeRowAction))
    , m_copy(new SquareIconButton(SymbolName("doc.on.doc"), BrandColor::secondary, QStringLiteral("Copy coordinates"),
                                  style::Controls::library.placeRowAction, style::Radius::placeRowAction))
    , m_route(new SquareIconButton(SymbolName("point.topleft.down.to.point.bottomright.curvepath"),
                                   BrandColor::secondary, QStringLiteral("Add to Simulate Route"),
                                   style::Controls::library.placeRowAction, style::Radius::placeRowAction))
    , m_remove(new SquareIconButton(SymbolName("trash"), BrandColor::secondary, QStringLiteral("Remove"),
                                    style::Controls::library.placeRowAction, style::Radius::placeRowAction))
    , m_use(new HoverableButton(QStringLiteral("Change location"), MiniButtonStyle{true}))
{
    // The object names identify the row and its parts by name, e.g. for findChild.
    setObjectName(QStringLiteral("placeCardRow"));
    setAttribute(Qt::WA_Hover);
    m_title->setObjectName(QStringLiteral("placeCardTitle"));
    m_subtitle->setObjectName(QStringLiteral("placeCardSubtitle"));
    m_meta->setObjectName(QStringLiteral("placeCardMeta"));
    // Digits in the meta line keep equal widths.
    m_meta->setTabularDigits(true);
    m_favorite->setObjectName(QStringLiteral("placeCardFavorite"));
    m_copy->setObjectName(QStringLiteral("placeCardCopy"));
    m_route->setObjectName(QStringLiteral("placeCardAddToRoute"));
    m_remove->setObjectName(QStringLiteral("placeCardRemove"));
    m_use->setObjectName(QStringLiteral("placeCardUse"));
    // The layout must exist before applyFields runs, because fadeHoverButtons sets the visibility
    // of buttons already placed in it.
    layOutRow();

    // The lambdas read m_fields when clicked, so callbacks replaced by setFields take effect at
    // once. An empty callback makes the click do nothing.
    connect(m_favorite, &QAbstractButton::clicked, this, [this] { callIfSet(m_fields.onToggleFavorite); });
    connect(m_copy, &QAbstractButton::clicked, this, [this] { callIfSet(m_fields.onCopy); });
    connect(m_route, &QAbstractButton::clicked, this, [this] { callIfSet(m_fields.onAddToRoute); });
    connect(m_remove, &QAbstractButton::clicked, this, [this] { callIfSet(m_fields.onRemove); });
    connect(m_use, &QAbstractButton::clicked, this, [this] { callIfSet(m_fields.onUse); });
    // Fills the widgets and settles the buttons for the starting, unhovered state.
    applyFields();
}

void PlaceCardRow::layOutRow()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(style::Spacing::libraryRowPaddingX, style::Spacing::libraryRowPaddingY,
                            style::Spacing::libraryRowPaddingX, style::Spacing::libraryRowPaddingY);
    row->setSpacing(style::Spacing::libraryRowItemGap);
    row->addWidget(m_chip, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(style::Spacing::libraryRowTextGap);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    texts->addWidget(m_meta);
    row->addLayout(texts, 1);
    // At least 10 between the texts and the actions, with the row's 12 on both sides of it (a spacer takes no
    // spacing of its own: the 12 after the texts and this one make up 10 and the 12 before the actions).
    row->addSpacing(style::Spacing::libraryRowActionsGap + style::Spacing::libraryRowItemGap);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(style::Spacing::libraryRowActionGap);
    // The four icon buttons start hidden, and only fadeHoverButtons shows them. The "Change
    // location" button is left out of this list, so it is always visible.
    for (QWidget* button : {static_cast<QWidget*>(m_favorite), static_cast<QWidget*>(m_copy),
                            static_cast<QWidget*>(m_route), static_cast<QWidget*>(m_remove)}) {
        actions->addWidget(button, 0, Qt::AlignVCenter);
        button->setVisible(false);
    }
    // Added last, so it sits at the trailing end after the icon buttons.
    actions->addWidget(m_use, 0, Qt::AlignVCenter);
    row->addLayout(actions);
}

void PlaceCardRow::setFields(PlaceCardFields fields)
{
    m_fields = std::move(fields);
    applyFields();
}

QString PlaceCardRow::title() const
{
    return m_title->text();
}

QString PlaceCardRow::meta() const
{
    return m_meta->text();
}

void PlaceCardRow::applyFields()
{
    // Every field is re-applied in full, so setFields can hand over a value with any field
    // changed.
    m_chip->setSymbol(m_fields.icon);
    m_chip->setTint(m_fields.iconTint);
    m_title->setText(m_fields.title);
    m_subtitle->setText(m_fields.subtitle);
    m_meta->setText(m_fields.meta);
    // The favorite button's symbol, tint and text are set here rather than only in the
    // constructor, so they follow isFavorite on every setFields.
    if (m_fields.isFavorite) {
        m_favorite->setSymbol(SymbolName("star.fill"), BrandColor::warning, QStringLiteral("Remove from Favorites"));
    } else {
        m_favorite->setSymbol(SymbolName("star"), BrandColor::secondary, QStringLiteral("Save to Favorites"));
    }
    // Re-applies the current hover state, so the favorite button appears or disappears at once
    // when onToggleFavorite changes between set and unset.
    setHovering(m_hovering);
}

void PlaceCardRow::setHovering(bool hovering)
{
    m_hovering = hovering;
    // The tween moves its value toward the target over the rowHover timing and calls the
    // constructor's callback on each step.
    m_hover->animateTo(hovering ? 1 : 0, style::Motion::rowHover);
    // Also called directly, so on enter the buttons take their room in the same event, before the
    // tween's first step. At that point they are still at opacity 0.
    fadeHoverButtons();
}

void PlaceCardRow::fadeHoverButtons()
{
    // The buttons come at once and fade in with the card; leaving, they fade out and only then give their room
    // back, so the texts do not jump while the card still shows them.
    const qreal shown = m_hover->value();
    // Entering gives m_hovering true and shown 0, so the buttons are present at opacity 0. Leaving
    // at shown 0.6 keeps them present at 0.6. Only when shown falls to 0 are they hidden.
    const bool present = m_hovering || shown > 0;
    // The favorite button appears only while the card has a favorite action.
    m_favorite->setVisible(present && bool(m_fields.onToggleFavorite));
    for (SquareIconButton* button : {m_favorite, m_copy, m_route, m_remove}) {
        // The favorite button is skipped here so the check above is not overwritten. Its opacity
        // still follows the tween.
        if (button != m_favorite) {
            button->setVisible(present);
        }
        button->setOpacity(shown);
    }
}

void PlaceCardRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // The base handler runs first, then the hover animation starts.
    setHovering(true);
}

void PlaceCardRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Starts the fade-out. The buttons keep their room until the tween reaches 0.
    setHovering(false);
}

void PlaceCardRow::paintShadow(QPainter& painter) const
{
    // The two shadows cross-fade, so the cache holds two masks rather than one per animation frame.
    const qreal t = m_hover->value();
    const QRectF shape = QRectF(rect());
    // save and restore keep the opacity changes from leaking into the rest of the caster's
    // painting.
    painter.save();
    // At t = 0.25 the resting shadow is drawn at 0.75 opacity and the hovered one at 0.25. At
    // either end only one shadow is painted.
    if (t < 1) {
        painter.setOpacity(1 - t);
        ShadowCache::shared().paint(painter, shape, style::Radius::listRow,
                                    style::Elevation::listRow.spec(schemeOf(this)));
    }
    if (t > 0) {
        painter.setOpacity(t);
        ShadowCache::shared().paint(painter, shape, style::Radius::listRow,
                                    style::Elevation::listRowHovered.spec(schemeOf(this)));
    }
    painter.restore();
}

void PlaceCardRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Only the card is drawn here. The shadow comes from the ShadowCaster, which calls
    // paintShadow.
    paintLibraryRowCard(painter, *this, m_hover->value());
}

} // namespace quillo
