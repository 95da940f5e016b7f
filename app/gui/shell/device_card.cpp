/*
 * Draws the sidebar's phone card in two forms. Expanded, the card paints a status tile, a title
 * wrapped to at most two lines, a status dot, a detail line and badges, with a "Switch device"
 * button below. Collapsed, the card paints nothing and a CollapsedDeviceTile child shows a symbol
 * with the status dot. refresh rebuilds the texts and phone menu items from the device poll and
 * session record, and relays out and repaints only when they differ. layoutFor does all the
 * measuring, and heightForWidth, placeChildren, paintEvent and the shownDetail helpers call it, so
 * their positions come from one source.
 */
#include "app/gui/shell/device_card.h"

#include "app/core/appmodel/device_poll.h"
#include "app/core/appmodel/preferences.h"
#include "app/core/appmodel/session/session_record.h"
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/color_scheme.h"
#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/focusable_button.h"
#include "app/gui/kit/refresh_coalescer.h"
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/elevation.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/symbols.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"
#include "app/gui/shell/menu_text.h"

#include <QMenu>
#include <QPainter>
#include <QTextLayout>

namespace quillo {

namespace {

constexpr style::DeviceCardMetrics card = style::Controls::deviceCard;
constexpr qreal outerPaddingExpanded = card.outerPaddingExpanded;
constexpr qreal outerPaddingCollapsed = card.outerPaddingCollapsed;
constexpr qreal padding = style::Spacing::deviceCardPadding;
constexpr qreal tileSide = card.tile;
constexpr qreal collapsedSide = card.tileCollapsed;
// The tile's widget reaches past the square's top and trailing edge, where the status dot hangs over them.
constexpr qreal dotRoom = card.dotRoom;
const QString phoneMenuCheckmark = QStringLiteral("\u2713");
// The "Switch device" button reaches this far past its label on every side, where its focus ring runs clear of
// the text.
constexpr int switchRingRoom = card.switchRingRoom;

// Each font is built from the type scale on every call, so measuring and painting read the same
// size.
QFont titleFont()
{
    return brandFont(style::TypeScale::deviceTitle);
}
QFont detailFont()
{
    return brandFont(style::TypeScale::deviceDetail);
}
QFont badgeFont()
{
    return brandFont(style::TypeScale::deviceBadge);
}
QFont switchFont()
{
    return brandFont(style::TypeScale::deviceSwitch);
}

// The title wrapped to at most two lines at the width; its height and the lines' texts.
QStringList wrappedTitle(const QString& text, qreal width)
{
    // Wraps at word boundaries, or anywhere inside a word too long for the width, so no line ever
    // runs past it.
    QTextLayout layout(text, titleFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        // Each line is cut from the source text and trimmed, which drops the space left at the
        // wrap point.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    // Three or more lines become two: the first is kept, and the rest are joined with spaces and
    // elided into one line, so lines A, B, C give A and "B C", cut to the width.
    if (lines.size() > 2) {
        const QFontMetricsF metrics(titleFont());
        const QString rest = QStringList(lines.mid(1)).join(QLatin1Char(' '));
        lines = QStringList{lines.first(), metrics.elidedText(rest, Qt::ElideRight, width)};
    }
    return lines;
}

qreal badgeWidth(const QString& text)
{
    // The text's advance plus a fixed margin; layoutFor and paintEvent both size badges through
    // this and badgeHeight.
    return QFontMetricsF(badgeFont()).horizontalAdvance(text) + 12;
}

qreal badgeHeight()
{
    return QFontMetricsF(badgeFont()).height() + 4;
}

// The "Switch device" control: text and chevron, opening the phone menu. Its size hint is the label's, which the
// card lays out; the card places it with switchRingRoom round that.
class PhoneSwitchButton final : public FocusableButton {
public:
    explicit PhoneSwitchButton(QWidget* parent)
        : FocusableButton(parent)
    {
        setObjectName(QStringLiteral("deviceSwitchButton"));
        setText(QStringLiteral("Switch device"));
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(switchFont());
        // The label's own size: the text, the 4 gap and the 10-wide chevron that paintEvent draws,
        // one line tall; the ring room is added by the card in placeChildren, not here.
        return QSize(qCeil(metrics.horizontalAdvance(text()) + 4 + 10), qCeil(metrics.height() + 2));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = brandColor(BrandColor::secondary, this);
        painter.setFont(switchFont());
        painter.setPen(colour);
        const QFontMetricsF metrics(switchFont());
        // Removes the ring room the card added around the button, leaving the label box the size
        // hint measured.
        const QRectF label = QRectF(rect()).adjusted(switchRingRoom, switchRingRoom, -switchRingRoom, -switchRingRoom);
        const QRectF textBox(label.left(), label.top() + 2, metrics.horizontalAdvance(text()), label.height() - 2);
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, text());
        paintSymbol(painter, QRectF(textBox.right() + 4, textBox.top(), 10, textBox.height()),
                    SymbolName("chevron.up.chevron.down"), 8.5, colour);
        // The ring of the kit's bare glyph buttons, round the label.
        paintKeyboardFocus(painter, preparedRoundedRect(focusRingRect(QRectF(rect())), style::Radius::plainGlyphFocus));
    }
};

// The collapsed sidebar's phone tile: a symbol on a card square with the status dot at its corner.
class CollapsedDeviceTile final : public FocusableButton {
public:
    // Reads the card's texts at paint time and keeps no state of its own, so the card's
    // m_tile->update() is enough to show new texts.
    CollapsedDeviceTile(const DeviceCard& card, QWidget* parent)
        : FocusableButton(parent)
        , m_card(card)
    {
        setObjectName(QStringLiteral("deviceCollapsedTile"));
        // The square plus the dot's room on both axes, since the dot hangs over the square's top
        // and trailing edges.
        setFixedSize(qCeil(collapsedSide + dotRoom), qCeil(collapsedSide + dotRoom));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const DeviceCardTexts& texts = m_card.texts();
        const QColor status = statusColorValue(texts.color, this);
        const auto [square, dot] = collapsedTileShape();
        const QPainterPath shape = preparedRoundedRect(square, style::Radius::deviceTile);
        painter.fillPath(shape, brandColor(BrandColor::card, this));
        painter.setPen(QPen(brandColor(BrandColor::border, this), style::Stroke::hairline));
        // The hairline is inset by half a pixel with its radius reduced to match, so the stroke
        // lies inside the filled shape.
        painter.drawPath(preparedRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), style::Radius::deviceTile - 0.5));
        paintSymbol(painter, square, SymbolName::findOr(texts.collapsedSymbol, SymbolName("iphone")), 14, status);
        painter.setBrush(status);
        // The ring in the card colour separates the dot from the square it overlaps.
        painter.setPen(QPen(brandColor(BrandColor::card, this), style::Stroke::statusDotRing));
        painter.drawEllipse(dot);
        paintKeyboardFocus(painter, focusRingPath(square, style::Radius::deviceTile));
    }

private:
    const DeviceCard& m_card;
};

} // namespace

// The tile's shape in its own coordinates: the square starts dotRoom down, so the dot rising above
// it stays inside the widget.
CollapsedTileShape collapsedTileShape()
{
    const QRectF square(0, dotRoom, collapsedSide, collapsedSide);
    // The dot lies in the square's top-trailing corner, moved 2 right and 2 up; it is ringed in the card colour.
    return CollapsedTileShape{square, QRectF(square.right() - 8 + 2, square.top() - 2, 8, 8)};
}

// Maps a status to its brand colour for the widget's scheme; error, and any value outside the
// listed ones, gives the error colour.
QColor statusColorValue(StatusColor color, const QWidget* widget)
{
    switch (color) {
    case StatusColor::success:
        return brandColor(BrandColor::success, widget);
    case StatusColor::warning:
        return brandColor(BrandColor::warning, widget);
    case StatusColor::dotIdle:
        return brandColor(BrandColor::dotIdle, widget);
    case StatusColor::error:
        break;
    }
    return brandColor(BrandColor::error, widget);
}

DeviceCard::DeviceCard(DevicePoll& devicePoll, const SessionRecord& sessionRecord, Preferences& preferences,
                       bool collapsed, QWidget* parent)
    : QWidget(parent)
    , m_devicePoll(devicePoll)
    , m_sessionRecord(sessionRecord)
    , m_preferences(preferences)
    , m_collapsed(collapsed)
{
    // Several poll and session signals in one turn cause a single refresh.
    m_refresh = new RefreshCoalescer(
        this, [this] { refresh(); }, RefreshCoalescer::Timing::beforeTimers);
    setObjectName(QStringLiteral("deviceCard"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Both children are made once and then only shown or hidden, so layoutFor can read
    // m_switch->sizeHint() at any time.
    m_tile = new CollapsedDeviceTile(*this, this);
    // Clicking the collapsed tile toggles the sidebar preference instead of opening the phone
    // menu.
    connect(m_tile, &QAbstractButton::clicked, this, [this] { m_preferences.toggleSidebar(); });
    m_switch = new PhoneSwitchButton(this);
    connect(m_switch, &QAbstractButton::clicked, this, [this] {
        // A new menu for each click, from the items of the last refresh; it is deleted when it
        // closes, and it opens at the label's bottom-left, inside the ring room.
        QMenu* menu = buildPhoneMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_switch->mapToGlobal(QPoint(switchRingRoom, m_switch->height() - switchRingRoom)));
    });
    // Only what the card shows: the one-second clock changes none of it.
    connect(&m_sessionRecord, &SessionRecord::sessionChanged, m_refresh, &RefreshCoalescer::schedule);
    for (auto signal : {&DevicePoll::phaseChanged, &DevicePoll::phoneChanged, &DevicePoll::availableDevicesChanged}) {
        connect(&m_devicePoll, signal, m_refresh, &RefreshCoalescer::schedule);
    }
    // Called directly so the texts and menu items exist before the first layout or paint.
    refresh();
    readPaintedTexts();
}

QString DeviceCard::spokenText() const
{
    // Collapsed, the card itself says nothing; the tile carries the phone's title as its
    // accessible name.
    return m_collapsed ? QString() : m_texts.title;
}

QString DeviceCard::spokenDescription() const
{
    // The detail followed by each badge, joined with commas: detail "Ready" and badge "USB" read
    // "Ready, USB".
    return m_collapsed ? QString()
                       : QStringList(QStringList{m_texts.detail} + m_texts.badges).join(QStringLiteral(", "));
}

void DeviceCard::setCollapsed(bool collapsed)
{
    // Setting the current state again does nothing; a change reruns refresh to swap the visible
    // children, then updateGeometry, since both size answers depend on the flag.
    if (collapsed == m_collapsed) {
        return;
    }
    m_collapsed = collapsed;
    refresh();
    updateGeometry();
}

QMenu* DeviceCard::buildPhoneMenu(QWidget* parent)
{
    // The returned menu is the caller's; the switch button's handler marks it to be deleted when
    // it closes.
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("devicePhoneMenu"));
    for (const PhoneMenuItem& item : m_menuItems) {
        // The current phone carries a checkmark after its title (in the menu's trailing column), not a check box.
        QAction* action = menu->addAction(literalMenuText(item.title) +
                                          (item.current ? QStringLiteral("\t") + phoneMenuCheckmark : QString()));
        // The current phone's item too: the model ignores a choice of the phone already chosen.
        connect(action, &QAction::triggered, this, [this, udid = item.udid] { m_devicePoll.selectDevice(udid); });
    }
    return menu;
}

void DeviceCard::refresh()
{
    const DeviceCardTexts texts = deviceCardTexts(m_devicePoll.phase(), m_devicePoll.phone());
    const QList<PhoneMenuItem> items =
        phoneMenuItems(m_devicePoll.availableDevices(), m_devicePoll.phone(), m_sessionRecord.session().has_value());
    // Compares every painted field and the menu items; a change in the tooltip alone still updates
    // the tile's tooltip below but skips the relayout and repaint.
    const bool same = texts.title == m_texts.title && texts.detail == m_texts.detail && texts.color == m_texts.color &&
                      texts.badges == m_texts.badges && texts.expandedSymbol == m_texts.expandedSymbol &&
                      texts.collapsedSymbol == m_texts.collapsedSymbol && items == m_menuItems;
    m_texts = texts;
    m_menuItems = items;
    // Visibility, tooltip and accessible name are set even when nothing changed, because
    // setCollapsed relies on this call to switch the tile and the button.
    m_tile->setVisible(m_collapsed);
    m_tile->setToolTip(plainToolTip(m_texts.tooltip));
    // A symbol only: screen readers say the phone's line, and read the tooltip as its description.
    m_tile->setAccessibleName(m_texts.title);
    // The switch button shows only on the expanded card, and only when there is at least one phone
    // to choose.
    m_switch->setVisible(!m_collapsed && !m_menuItems.isEmpty());
    if (same) {
        return;
    }
    announceWords(this);
    // Only the card's own texts change it: the one-second clock never repaints it.
    updateGeometry();
    placeChildren();
    update();
    m_tile->update();
}

ExactLine DeviceCard::shownDetailLine(qreal width) const
{
    // The instruction is read in full: on its one line it shrinks to fit before it elides.
    const style::TextRole role = style::TypeScale::deviceDetail;
    // Pairs the fitted size with the role's weight; shownDetail and paintEvent both elide through
    // it at the same width, so they give the same text.
    return ExactLine{
        sizeToFit(m_texts.detail, width, role.size, role.weight, style::TypeScale::deviceDetailSmallest.size),
        role.weight};
}

QString DeviceCard::shownDetail(int width) const
{
    // For a given card width, the detail as paintEvent would draw it, measured from the same
    // layout.
    const QRectF line = layoutFor(width).detail;
    return shownDetailLine(line.width()).elided(m_texts.detail, line.width());
}

qreal DeviceCard::shownDetailSize(int width) const
{
    return shownDetailLine(layoutFor(width).detail.width()).size;
}

// Stacks the expanded card from the top: outer and inner padding, the row of tile and text, the
// badges if any, the switch button if there are menu items, then inner and outer padding.
DeviceCard::Geometry DeviceCard::layoutFor(int width) const
{
    Geometry g;
    const qreal outer = outerPaddingExpanded;
    const qreal contentLeft = outer + padding;
    // Never narrower than 40, so a very narrow card still lays out with positive widths.
    const qreal contentWidth = std::max<qreal>(40, width - 2 * (outer + padding));
    const qreal textLeft = contentLeft + tileSide + 8;
    // Stops short of the 7-wide dot at the trailing edge plus a 5 gap, and never narrower than 20.
    const qreal titleWidth = std::max<qreal>(20, contentLeft + contentWidth - textLeft - 5 - 7);
    const QStringList titleLines = wrappedTitle(m_texts.title, titleWidth);
    // One or two lines tall; an empty title still gets one line's height.
    const qreal titleHeight = QFontMetricsF(titleFont()).height() * std::max<qsizetype>(1, titleLines.size());
    const qreal detailHeight = QFontMetricsF(detailFont()).height();
    const qreal textHeight = titleHeight + 1 + detailHeight;
    // The row is as tall as the taller of the tile and the text block, and the shorter one is
    // centred in it.
    const qreal rowHeight = std::max(tileSide, textHeight);
    qreal y = outer + padding;
    g.tile = QRectF(contentLeft, y + (rowHeight - tileSide) / 2, tileSide, tileSide);
    const qreal textTop = y + (rowHeight - textHeight) / 2;
    g.title = QRectF(textLeft, textTop, titleWidth, titleHeight);
    // Centred on the whole title, one line or two.
    g.dot = QRectF(contentLeft + contentWidth - 7, textTop + titleHeight / 2 - 3.5, 7, 7);
    g.detail = QRectF(textLeft, textTop + titleHeight + 1, contentLeft + contentWidth - textLeft, detailHeight);
    y += rowHeight;
    if (!m_texts.badges.isEmpty()) {
        y += 6 + 2;
        g.badgesTop = y;
        y += badgeHeight();
    }
    if (!m_menuItems.isEmpty()) {
        y += 6;
        g.switchTop = y;
        // The label's size hint without ring room; placeChildren adds that room around it.
        y += m_switch->sizeHint().height();
    }
    y += padding;
    // The drawn shape leaves the outer padding on each side; the widget's height adds the bottom
    // outer padding once more.
    g.shape = QRectF(outer, outer, width - 2 * outer, y - outer);
    g.height = y + outer;
    return g;
}

int DeviceCard::heightForWidth(int width) const
{
    // Collapsed, the height ignores the width: the tile's square plus the collapsed padding above
    // and below.
    if (m_collapsed) {
        return qCeil(collapsedSide + 2 * outerPaddingCollapsed);
    }
    return qCeil(layoutFor(width).height);
}

QSize DeviceCard::sizeHint() const
{
    if (m_collapsed) {
        const int side = qCeil(collapsedSide + 2 * outerPaddingCollapsed);
        return QSize(side, side);
    }
    // Expanded, the hint is the sidebar's standard card width with the height measured at that
    // width.
    return QSize(style::Controls::sidebar.deviceCardWidth, heightForWidth(style::Controls::sidebar.deviceCardWidth));
}

void DeviceCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void DeviceCard::placeChildren()
{
    if (m_collapsed) {
        // The square is centred, in line with the row icons above, 8 from the card's edges on every side; the
        // dot's room lies over the padding above and to the right.
        m_tile->move(qRound((width() - collapsedSide) / 2), qRound(outerPaddingCollapsed - dotRoom));
        return;
    }
    const Geometry g = layoutFor(width());
    // The label's top-left sits at the content's left edge and switchTop; the ring room is then
    // added on every side, the inset the button's paintEvent takes away again.
    const QRect label(QPoint(qRound(outerPaddingExpanded + padding), qRound(g.switchTop)), m_switch->sizeHint());
    m_switch->setGeometry(label.adjusted(-switchRingRoom, -switchRingRoom, switchRingRoom, switchRingRoom));
}

void DeviceCard::paintEvent(QPaintEvent*)
{
    // Collapsed, only the tile child paints.
    if (m_collapsed) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Geometry g = layoutFor(width());
    const ColorScheme scheme = schemeOf(this);
    const QColor status = statusColorValue(m_texts.color, this);

    // Layers from the back: shadow, fill, inset hairline border, tinted status tile and symbol,
    // title lines, dot, detail, badges.
    ShadowCache::shared().paint(painter, g.shape, style::Radius::card, style::Elevation::deviceCard.spec(scheme));
    painter.fillPath(preparedRoundedRect(g.shape, style::Radius::card), brandColor(BrandColor::card, scheme));
    painter.setPen(QPen(brandColor(BrandColor::border, scheme), style::Stroke::hairline));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(preparedRoundedRect(g.shape.adjusted(0.5, 0.5, -0.5, -0.5), style::Radius::card - 0.5));

    // The status colour at 14 percent opacity behind the symbol drawn in full status colour.
    painter.fillPath(preparedRoundedRect(g.tile, style::Radius::deviceStatusTile), withOpacity(status, 0.14));
    paintSymbol(painter, g.tile, SymbolName::findOr(m_texts.expandedSymbol, SymbolName("iphone")), 13, status);

    painter.setFont(titleFont());
    painter.setPen(brandColor(BrandColor::text, scheme));
    const QStringList lines = wrappedTitle(m_texts.title, g.title.width());
    const qreal lineHeight = QFontMetricsF(titleFont()).height();
    // Lines are drawn one line height apart from the title's top, filling exactly the height
    // layoutFor gave it.
    for (int i = 0; i < lines.size(); ++i) {
        painter.drawText(QRectF(g.title.left(), g.title.top() + i * lineHeight, g.title.width(), lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(status);
    painter.drawEllipse(g.dot);

    const ExactLine detail = shownDetailLine(g.detail.width());
    painter.setPen(brandColor(BrandColor::secondary, scheme));
    detail.draw(painter, g.detail, Qt::AlignLeft | Qt::AlignVCenter, detail.elided(m_texts.detail, g.detail.width()));

    // Badges run in one row from the tile's left edge, each 5 after the last, with no wrapping.
    qreal x = g.tile.left();
    painter.setFont(badgeFont());
    for (const QString& badge : m_texts.badges) {
        const QRectF box(x, g.badgesTop, badgeWidth(badge), badgeHeight());
        painter.fillPath(preparedRoundedRect(box, style::Radius::badge), brandColor(BrandColor::surface, scheme));
        painter.setPen(brandColor(BrandColor::secondary, scheme));
        painter.drawText(box, Qt::AlignCenter, badge);
        x = box.right() + 5;
    }
}

} // namespace quillo
