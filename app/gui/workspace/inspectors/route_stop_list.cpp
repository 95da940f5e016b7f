/*
 * Builds the route's stop list. The header holds the stop caption and the reverse and clear
 * buttons. Below it sit a solid card holding one StopRow per stop and a dashed empty card with a
 * caption and a start-from button. apply() takes a RouteLayout and shows one card or the other, by
 * whether the route has any stops. applyRows() then matches rows to stops by id, reuses the
 * widgets, and gives each row its place, index and count. Rows and header buttons never edit the
 * list themselves: they call the RouteEditor, and the rows change only when apply() runs again.
 */
#include "app/gui/workspace/inspectors/route_stop_list.h"

#include "app/core/appmodel/route_editor.h"
#include "app/gui/kit/card_surface.h"
#include "app/gui/kit/color_scheme.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/focus_chain.h"
#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/glyph_button.h"
#include "app/gui/kit/kit_button.h"
#include "app/gui/kit/painted_text.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/motion_values.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"
#include "app/gui/workspace/inspectors/route_rules.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {
namespace {

// Shared sizes from the stop-list metrics: the gap between a symbol and its text, the badge's
// diameter, and the left inset where a row's separator line starts.
constexpr qreal kSymbolGap = style::Controls::stopList.symbolGap;
constexpr int kBadgeSize = style::Controls::stopList.badge;
constexpr int kSeparatorInset = style::Controls::stopList.separatorInset;

// The button of the empty card that makes the selected place the first stop.
class StartFromButton final : public KitButton {
public:
    // Hover events feed the control-hover motion given to KitButton. StrongFocus lets both Tab and
    // a click focus it. The Maximum horizontal policy lets it shrink below its hint, down to
    // minimumSizeHint, but never grow past it.
    explicit StartFromButton(QWidget* parent)
        : KitButton(style::Motion::controlHover, parent)
    {
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

    // Width is 10 of leading padding, the 11-wide plus symbol, the symbol gap, the text's advance
    // and 10 of trailing padding. Height is the font's line height rounded up, plus 12. For
    // example, were kSymbolGap 5, a 100.3-wide text gives ceil(136.3) = 137.
    QSize sizeHint() const override
    {
        const qreal text = QFontMetricsF(font11()).horizontalAdvance(this->text());
        const qreal height = std::ceil(QFontMetricsF(font11()).height()) + 12;
        return QSize(int(std::ceil(10 + 11 + kSymbolGap + text + 10)), int(height));
    }
    // Keeps the hint's height but allows a fixed minimum width; a text that no longer fits is
    // right-elided in paintEvent.
    QSize minimumSizeHint() const override
    {
        return QSize(style::Controls::stopList.startFromMinimumWidth, sizeHint().height());
    }

protected:
    // The fill and the hairline border use a rect inset by half a pixel, so the stroke lands on
    // whole pixels. The plus symbol goes at the inner left and the label fills the room after it.
    // The focus ring is drawn only while keyboardFocusShown() holds.
    void paintEvent(QPaintEvent*) override
    {
        const ColorScheme scheme = schemeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.fillPath(preparedRoundedRect(box, style::Radius::stopRow), brandColor(BrandColor::card, scheme));
        painter.setPen(QPen(brandColor(BrandColor::border, scheme), style::Stroke::hairline));
        painter.drawPath(preparedRoundedRect(box, style::Radius::stopRow));
        const QColor ink = brandColor(BrandColor::text, scheme);
        const QRectF inner =
            QRectF(rect()).adjusted(style::Spacing::addStopPadding, 0, -style::Spacing::addStopPadding, 0);
        paintSymbol(painter, QRectF(inner.left(), 0, 11, height()), SymbolName("plus.circle.fill"), 11, ink);
        // The text starts past the 11-wide symbol and the gap, and its elision width is whatever
        // remains up to the inner right edge.
        const qreal x = inner.left() + 11 + kSymbolGap;
        painter.setFont(font11());
        painter.setPen(ink);
        const QFontMetricsF metrics(font11());
        painter.drawText(QRectF(x, 0, inner.right() - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(text(), Qt::ElideRight, inner.right() - x));
        if (keyboardFocusShown()) {
            paintFocusRing(painter, this, focusRingPath(box, style::Radius::stopRow));
        }
    }

private:
    static QFont font11() { return brandFont(style::TypeScale::addStopButton); }
};

// A flat outlined card without padding or shadow: the filled card behind the rows, and the dashed one shown
// while the route has no stops.
class OutlinedCard final : public QWidget {
public:
    // Fill and stroke stay as ColorRefs and are resolved against this widget at each paint, not at
    // construction.
    OutlinedCard(const ColorRef& fill, const ColorRef& stroke, QList<qreal> dashes, QWidget* parent)
        : QWidget(parent)
        , m_fill(fill)
        , m_stroke(stroke)
        , m_dashes(std::move(dashes))
    {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintOutlinedCard(painter, rect(), style::Radius::card, m_fill.resolve(this), m_stroke.resolve(this), m_dashes);
    }

private:
    ColorRef m_fill;
    ColorRef m_stroke;
    QList<qreal> m_dashes;
};

// A symbol and a text side by side, both secondary: the empty card's sentence.
class SymbolCaption final : public QWidget, public PaintedText {
public:
    SymbolCaption(SymbolName symbol, const QString& text, QWidget* parent)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_text(text)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        readPaintedTexts();
    }

    QString spokenText() const override { return m_text; }

    // 13 for the symbol plus 8 of gap puts the text at x 21, which is where paintEvent starts
    // drawing it. Height is the caption font's line height rounded up.
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(brandFont(style::TypeScale::emptyRouteCaption));
        return QSize(int(std::ceil(13 + 8 + metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height())));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = ColorRef(BrandColor::secondary).resolve(this);
        paintSymbol(painter, QRectF(0, 0, 13, height()), m_symbol, 13, ink);
        painter.setFont(brandFont(style::TypeScale::emptyRouteCaption));
        painter.setPen(ink);
        painter.drawText(QRectF(21, 0, width() - 21, height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }

private:
    SymbolName m_symbol;
    QString m_text;
};

} // namespace

// The left margin leaves room for the badge, which paintEvent draws itself: row padding, plus
// badge size, plus badge gap. The title and subtitle column takes all spare width (stretch 1),
// which pushes the fixed-size buttons to the right edge.
StopRow::StopRow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("stopRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(style::Spacing::stopRowPaddingX + kBadgeSize + style::Spacing::stopBadgeGap,
                            style::Spacing::stopRowPaddingY, style::Spacing::stopRowPaddingX,
                            style::Spacing::stopRowPaddingY);
    row->setSpacing(style::Spacing::stopRowGap);
    auto* names = new QVBoxLayout;
    names->setSpacing(style::Spacing::stopNameGap);
    m_title = new ElidedLabel(QString(), brandFont(style::TypeScale::stopTitle), BrandColor::text, this);
    m_title->setObjectName(QStringLiteral("stopTitle"));
    m_subtitle = new ElidedLabel(QString(), brandFont(style::TypeScale::stopSubtitle), BrandColor::secondary, this);
    m_subtitle->setObjectName(QStringLiteral("stopSubtitle"));
    names->addWidget(m_title);
    names->addWidget(m_subtitle);
    row->addLayout(names, 1);

    // Each button is a plain glyph at size 9.5 with an empty label, fixed to the row-button size,
    // with a help text and an object name to find it by.
    auto makeButton = [this](SymbolName symbol, const QString& help, const char* name) {
        auto* button = new GlyphButton(GlyphLook::plain, symbol, 9.5, BrandColor::secondary, this);
        button->setLabel(QString(), brandFont(style::TypeScale::stopRowButton));
        button->setFixedSize(style::Controls::stopList.rowButton.width, style::Controls::stopList.rowButton.height);
        button->setHelp(help);
        button->setObjectName(QString::fromLatin1(name));
        return button;
    };
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(style::Spacing::stopButtonGap);
    m_up = makeButton(SymbolName("chevron.up"), QStringLiteral("Move up"), "moveStopUpButton");
    m_down = makeButton(SymbolName("chevron.down"), QStringLiteral("Move down"), "moveStopDownButton");
    m_remove = makeButton(SymbolName("xmark"), QStringLiteral("Remove stop"), "removeStopButton");
    for (GlyphButton* button : {m_up, m_down, m_remove}) {
        buttons->addWidget(button);
    }
    row->addLayout(buttons);

    // The row reads its index and place when clicked, so a reused row acts on where it stands now.
    connect(m_up, &QAbstractButton::clicked, this, [this] { Q_EMIT moveRequested(m_index, -1); });
    connect(m_down, &QAbstractButton::clicked, this, [this] { Q_EMIT moveRequested(m_index, 1); });
    connect(m_remove, &QAbstractButton::clicked, this, [this] { Q_EMIT removeRequested(m_place); });
}

// The new index and last-ness are compared with the stored ones before these are overwritten. The
// row repaints only when either changed, since only the badge number and the separator are painted
// here. Which buttons show comes from stopRowButtons(). Example: a row at index 2 of 3 is last;
// the same row at index 2 of 4 keeps its badge but is no longer last, so it repaints to draw its
// separator.
void StopRow::setStop(const Place& place, qsizetype index, qsizetype count, bool sessionLive)
{
    const bool badgeChanged = index != m_index;
    const bool lastChanged = (index == count - 1) != m_last;
    m_place = place;
    m_index = index;
    m_last = index == count - 1;
    m_title->setText(place.title);
    m_subtitle->setText(place.subtitle);
    // An empty subtitle hides its label, so the column holds no blank line under the title.
    m_subtitle->setVisible(!place.subtitle.isEmpty());
    const StopRowButtons buttons = stopRowButtons(index, count, sessionLive);
    m_up->setVisible(buttons.moveUp);
    m_down->setVisible(buttons.moveDown);
    m_remove->setVisible(buttons.remove);
    if (badgeChanged || lastChanged) {
        update();
    }
}

// One-based, so index 0 shows "1". The cast to long long matches %lld whatever width qsizetype
// has.
QString StopRow::numberText() const
{
    return QString::asprintf("%lld", static_cast<long long>(m_index + 1));
}

// The accent badge is vertically centred at x 12, with the one-based number in tabular figures.
// Every row but the last fills a 1-pixel border-coloured line along its bottom edge, from the
// separator inset to the right edge.
void StopRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF badge(12, (height() - kBadgeSize) / 2.0, kBadgeSize, kBadgeSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColorRef(BrandColor::accent).resolve(this));
    painter.drawEllipse(badge);
    painter.setFont(brandFont(style::TypeScale::stopNumber));
    painter.setPen(ColorRef(BrandColor::onAccent).resolve(this));
    drawTabularText(painter, badge, Qt::AlignCenter, numberText());
    if (!m_last) {
        painter.fillRect(QRectF(kSeparatorInset, height() - 1, width() - kSeparatorInset, 1),
                         ColorRef(BrandColor::border).resolve(this));
    }
}

// The header buttons call the RouteEditor directly. Both cards are added to the stack, and apply()
// shows exactly one of them. No rows are made here: applyRows() adds them to m_rowsLayout inside
// the list card.
RouteStopList::RouteStopList(RouteEditor& route, QWidget* parent)
    : QWidget(parent)
    , m_route(route)
{
    setObjectName(QStringLiteral("routeStopList"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(style::Spacing::sectionItemGap);

    auto* header = new QHBoxLayout;
    header->setSpacing(style::Spacing::stopListHeaderGap);
    m_caption = new SectionEyebrow(QString(), this);
    m_caption->setObjectName(QStringLiteral("waypointsCaption"));
    header->addWidget(m_caption, 0, Qt::AlignVCenter);
    header->addStretch(1);
    m_reverse = new GlyphButton(GlyphLook::plain, SymbolName("arrow.up.arrow.down"), 11, BrandColor::secondary, this);
    m_reverse->setLabel(QString(), brandFont(style::TypeScale::stopListReverse));
    m_reverse->setObjectName(QStringLiteral("reverseStopsButton"));
    m_reverse->setHelp(QStringLiteral("Reverse route"));
    m_reverse->setFixedWidth(style::Controls::stopList.reverseWidth);
    // No symbol and size 0: a text-only button, indented by the clear inset.
    m_clear = new GlyphButton(GlyphLook::plain, std::nullopt, 0, BrandColor::secondary, this);
    m_clear->setLabel(QStringLiteral("Clear"), brandFont(style::TypeScale::stopListClear));
    m_clear->setObjectName(QStringLiteral("clearStopsButton"));
    m_clear->setLeadingInset(style::Spacing::stopListClearInset);
    header->addWidget(m_reverse, 0, Qt::AlignVCenter);
    header->addWidget(m_clear, 0, Qt::AlignVCenter);
    stack->addLayout(header);
    connect(m_reverse, &QAbstractButton::clicked, &m_route, &RouteEditor::reverseStops);
    connect(m_clear, &QAbstractButton::clicked, &m_route, &RouteEditor::clearStops);

    m_listCard = new OutlinedCard(BrandColor::card, BrandColor::border, {}, this);
    m_listCard->setObjectName(QStringLiteral("stopsCard"));
    m_rowsLayout = new QVBoxLayout(m_listCard);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    stack->addWidget(m_listCard);

    // The empty card's translucent fill and stroke with a {5, 4} dash list, unlike the list card,
    // which passes none.
    m_emptyCard =
        new OutlinedCard(ColorRef(BrandColor::surface, 0.7), ColorRef(BrandColor::borderStrong, 0.6), {5, 4}, this);
    m_emptyCard->setObjectName(QStringLiteral("emptyStopsCard"));
    auto* empty = new QVBoxLayout(m_emptyCard);
    empty->setContentsMargins(style::Spacing::cardPadding, style::Spacing::cardPadding, style::Spacing::cardPadding,
                              style::Spacing::cardPadding);
    empty->setSpacing(style::Spacing::sectionItemGap);
    empty->addWidget(
        new SymbolCaption(SymbolName("mappin.and.ellipse"), QStringLiteral("No waypoints added yet."), m_emptyCard));
    m_startFrom = new StartFromButton(m_emptyCard);
    m_startFrom->setObjectName(QStringLiteral("startFromSelectedButton"));
    empty->addWidget(m_startFrom, 0, Qt::AlignLeft);
    stack->addWidget(m_emptyCard);
    connect(m_startFrom, &QAbstractButton::clicked, &m_route, &RouteEditor::useSelectedAsRouteStart);
}

// The caption and header buttons follow the layout, but which card shows follows the route's own
// stop list. An empty route therefore always gets the empty card. The start button's text and
// tooltip are set only while it shows, and updateGeometry() makes its layout ask again for the
// sizeHint, which depends on that text. Rows get sessionLive as the inverse of stopsEditable.
void RouteStopList::apply(const RouteLayout& layout)
{
    m_caption->setTitle(layout.stopsCaption);
    m_reverse->setVisible(layout.showReverse);
    m_clear->setVisible(layout.showClear);
    const bool any = !m_route.routeStops().isEmpty();
    m_listCard->setVisible(any);
    m_emptyCard->setVisible(!any);
    m_startFrom->setVisible(layout.showStartFrom);
    if (layout.showStartFrom) {
        m_startFrom->setText(layout.startFromText);
        m_startFrom->setToolTip(plainToolTip(layout.startFromText));
        m_startFrom->updateGeometry();
    }
    applyRows(!layout.stopsEditable);
}

// Works in three passes: match or create a row for each stop, retire the leftover rows, then
// reorder the layout only when the row sequence differs. Example: rows for ids A, B, C and stops
// C, A give next = [rowC, rowA]. rowB is retired, so the layout holds A, C, which differs from
// next, so it is rebuilt as C, A.
void RouteStopList::applyRows(bool sessionLive)
{
    const QList<Place>& stops = m_route.routeStops();
    // Each stop takes the first unused row that showed a stop with its id; copies of one place (same id) take
    // the rows of the copies in order. Rows left over are deleted; stops without a row get a new one.
    QList<StopRow*> unused = m_rows;
    QList<StopRow*> next;
    next.reserve(stops.size());
    for (const Place& stop : stops) {
        StopRow* row = nullptr;
        for (qsizetype i = 0; i < unused.size(); ++i) {
            if (unused[i]->place().id == stop.id) {
                // takeAt removes the matched row from the pool, so two stops with the same id get
                // two distinct rows, never one row twice.
                row = unused.takeAt(i);
                break;
            }
        }
        // New rows forward their requests to the route editor. Each row emits its own current
        // index and place, so these lambdas capture only the list.
        if (!row) {
            row = new StopRow(m_listCard);
            connect(row, &StopRow::moveRequested, &m_route,
                    [this](qsizetype index, qsizetype delta) { m_route.moveStop(index, delta); });
            connect(row, &StopRow::removeRequested, &m_route,
                    [this](const Place& place) { m_route.removeStop(place); });
        }
        next.append(row);
    }
    // Leftover rows leave the layout and are hidden at once. deleteLater waits for the event loop,
    // which matters when this call came from that row's own button click.
    for (StopRow* row : unused) {
        m_rowsLayout->removeWidget(row);
        row->deleteLater();
        row->hide();
    }
    // Rows stay where they are when the order did not change; otherwise the layout takes them in the new order
    // (the same widgets, so focus and hover stay with them).
    bool sameOrder = next.size() == m_rowsLayout->count();
    // Compares widget by widget. After the leftovers are removed the layout holds only reused
    // rows, so a size mismatch means new rows still have to be added.
    for (qsizetype i = 0; sameOrder && i < next.size(); ++i) {
        sameOrder = m_rowsLayout->itemAt(int(i))->widget() == next[i];
    }
    if (!sameOrder) {
        // Every row is taken out first so that addWidget appends all of them in the new order; a
        // new row not yet in the layout is simply not found by removeWidget.
        for (StopRow* row : next) {
            m_rowsLayout->removeWidget(row);
        }
        for (StopRow* row : next) {
            m_rowsLayout->addWidget(row);
            // Last among the card's children, in the rows' order (they never overlap, so nothing shows it): Tab
            // then takes the rows from the top.
            row->raise();
        }
        placeInTreeOrder(m_listCard);
    }
    // Every row gets its stop on each pass, unchanged ones too, since the count and sessionLive
    // may differ; next[i] pairs with stops[i] by construction. show() covers rows just created.
    for (qsizetype i = 0; i < next.size(); ++i) {
        next[i]->setStop(stops[i], i, stops.size(), sessionLive);
        next[i]->show();
    }
    m_rows = next;
}

} // namespace quillo
