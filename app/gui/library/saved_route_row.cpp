/*
 * A saved-route row for the Routes tab: a route chip, the name and detail labels, and
 * always-visible export, remove and "Load route" controls. Its hover is not animated. enterEvent
 * and leaveEvent flip m_hovering and repaint, and paintEvent passes 0 or 1 to the shared card
 * painter, so the card changes in one step. The ShadowCaster always paints the resting list-row
 * shadow. setRoute rewrites both texts from a route and the page's AbbreviatedDates, and the
 * constructor calls it once.
 */
#include "app/gui/library/saved_route_row.h"

#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/shadow_caster.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/elevation.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"
#include "app/gui/library/library_buttons.h"
#include "app/gui/library/library_rows.h"
#include "app/gui/library/library_texts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quillo {
namespace {

// The route symbol on a surface square (the place chip's tint would be the text colour at 0.12 here).
class RouteChip : public QWidget {
public:
    // The chip is a fixed square, so the layout never stretches it.
    RouteChip() { setFixedSize(style::Controls::library.rowChip, style::Controls::library.rowChip); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The box is built from the chip constant rather than rect(), which matches because the
        // size is fixed.
        const QRectF box(0, 0, style::Controls::library.rowChip, style::Controls::library.rowChip);
        // Paints a rounded surface tile with the route symbol drawn over it in the text colour at
        // size 14.
        painter.fillPath(preparedRoundedRect(box, style::Radius::iconTile), brandColor(BrandColor::surface, this));
        paintSymbol(painter, box, SymbolName("point.topleft.down.to.point.bottomright.curvepath"), 14,
                    brandColor(BrandColor::text, this));
    }
};

} // namespace

// The three callbacks are stored and may be empty. A click on a button with no callback does
// nothing.
SavedRouteRow::SavedRouteRow(const SavedRoute& route, const AbbreviatedDates& dates, std::function<void()> onLoad,
                             std::function<void()> onExport, std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent)
    , m_onLoad(std::move(onLoad))
    , m_onExport(std::move(onExport))
    , m_onRemove(std::move(onRemove))
    , m_caster(new ShadowCaster(
          this,
          [this](QPainter& painter) {
              // Only the resting elevation is painted, so the shadow stays the same whatever the
              // hover state. The caster's margin is that elevation's reach plus the row slack.
              ShadowCache::shared().paint(painter, QRectF(rect()), style::Radius::listRow,
                                          style::Elevation::listRow.spec(schemeOf(this)));
          },
          style::Elevation::listRow.reach() + style::Controls::library.rowShadowSlack.margins()))
    , m_name(new ElidedLabel(QString(), brandFont(style::TypeScale::savedRouteName), BrandColor::text))
    , m_detail(new ElidedLabel(QString(), brandFont(style::TypeScale::savedRouteDetail), BrandColor::secondary))
    , m_export(new SquareIconButton(SymbolName("square.and.arrow.up"), BrandColor::secondary,
                                    QStringLiteral("Export GPX"), style::Controls::library.routeRowAction,
                                    style::Radius::routeRowAction))
    , m_remove(new SquareIconButton(SymbolName("trash"), BrandColor::secondary, QStringLiteral("Remove route"),
                                    style::Controls::library.routeRowAction, style::Radius::routeRowAction))
    , m_load(new HoverableButton(QStringLiteral("Load route"), MiniButtonStyle{true}))
{
    // The object names identify the row and its parts by name.
    setObjectName(QStringLiteral("savedRouteRow"));
    m_name->setObjectName(QStringLiteral("savedRouteName"));
    m_detail->setObjectName(QStringLiteral("savedRouteDetail"));
    m_export->setObjectName(QStringLiteral("savedRouteExport"));
    m_remove->setObjectName(QStringLiteral("savedRouteRemove"));
    m_load->setObjectName(QStringLiteral("savedRouteLoad"));

    // Uses the same padding and gap constants as PlaceCardRow, so the two kinds of row line up on
    // the library pages.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(style::Spacing::libraryRowPaddingX, style::Spacing::libraryRowPaddingY,
                            style::Spacing::libraryRowPaddingX, style::Spacing::libraryRowPaddingY);
    row->setSpacing(style::Spacing::libraryRowItemGap);
    // The chip has no member pointer. The layout gives it to this widget as a child.
    row->addWidget(new RouteChip, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(style::Spacing::libraryRowTextGap);
    texts->addWidget(m_name);
    texts->addWidget(m_detail);
    // Stretch factor 1 gives the texts all the spare width. The actions keep their size, and the
    // labels get the room left for their text.
    row->addLayout(texts, 1);
    // At least 10 between the texts and the actions, with the row's 12 on both sides of it.
    row->addSpacing(style::Spacing::libraryRowActionsGap + style::Spacing::libraryRowItemGap);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(style::Spacing::libraryRowActionGap);
    // The two icon buttons and "Load route" are never hidden, unlike the hover-only buttons of a
    // place card.
    actions->addWidget(m_export, 0, Qt::AlignVCenter);
    actions->addWidget(m_remove, 0, Qt::AlignVCenter);
    actions->addWidget(m_load, 0, Qt::AlignVCenter);
    row->addLayout(actions);

    // Each click goes through callIfSet, so a route row built without one of the actions still
    // works.
    connect(m_export, &QAbstractButton::clicked, this, [this] { callIfSet(m_onExport); });
    connect(m_remove, &QAbstractButton::clicked, this, [this] { callIfSet(m_onRemove); });
    connect(m_load, &QAbstractButton::clicked, this, [this] { callIfSet(m_onLoad); });
    // Shares the text-building path with later updates, so a new row and an updated one read the
    // same.
    setRoute(route, dates);
}

// The dates are only used during this call and not kept, so the AbbreviatedDates passed in only
// has to outlive the call.
void SavedRouteRow::setRoute(const SavedRoute& route, const AbbreviatedDates& dates)
{
    m_name->setText(route.name);
    // e.g. "3 stops · 12.3 km · Saved Mar 1, 2026", with the date in the page's locale.
    m_detail->setText(savedRouteDetail(route, dates));
}

QString SavedRouteRow::name() const
{
    return m_name->text();
}

QString SavedRouteRow::detail() const
{
    return m_detail->text();
}

void SavedRouteRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // There is no tween here. The next paint switches straight to the hovered card.
    m_hovering = true;
    update();
}

void SavedRouteRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    update();
}

void SavedRouteRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The hover fraction is always exactly 0 or 1, so the card jumps between its two looks.
    paintLibraryRowCard(painter, *this, m_hovering ? 1 : 0);
}

} // namespace quillo
