/*
 * Builds the floating controls laid over the map: a three-way map-style switch that writes the
 * model's map style, a hint for placing route points, the live session pill with its pause and
 * Restore buttons, and the zoom column. Each widget connects its refresh to the model signals it
 * reads, and refresh resizes and places its children from the model's current state. Each then
 * paints its own capsule or rounded chrome behind its children. The pill works out its row in
 * layoutRow, which refresh, paintEvent, remainingRect and the shown-text getters each call again,
 * so placement and painting come from the same measures.
 */
#include "app/gui/workspace/map_overlays.h"

#include "app/core/appmodel/app_model.h"
#include "app/gui/kit/choice_state.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/typography.h"
#include "app/gui/workspace/floating_chrome.h"

#include <QFontMetricsF>
#include <QPainter>

#include <functional>

namespace quillo {

namespace {

constexpr style::MapControlMetrics kControls = style::Controls::mapControls;
// The hairline between two of the zoom column's buttons.
constexpr int kZoomDivider = style::Controls::mapControls.zoomDivider;

// The width is the title's advance plus padding on both sides, rounded up: a title 40.3 wide with
// padding of 10 a side gives 61. The selected look switches font, so a button's width can change
// when the choice changes.
OverlayButton::Look styleLook(const QString& title, bool selected)
{
    OverlayButton::Look look;
    look.text = title;
    look.font = brandFont(selected ? style::TypeScale::mapStyleChoiceSelected : style::TypeScale::mapStyleChoice);
    look.foreground = selected ? ColorRef(BrandColor::onAccent) : ColorRef(BrandColor::text);
    look.background = selected ? ColorRef(BrandColor::accent) : ColorRef::clear();
    look.horizontalPadding = style::Spacing::mapStyleChoicePaddingX;
    const qreal width = QFontMetricsF(look.font).horizontalAdvance(title) + 2 * style::Spacing::mapStyleChoicePaddingX;
    look.fixedSize = QSizeF(std::ceil(width), kControls.styleChoiceHeight);
    return look;
}

} // namespace

MapStyleSwitch::MapStyleSwitch(AppModel& model, QWidget* parent)
    : ChoiceGroup(QStringLiteral("Map style"), parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("mapStyleSwitch"));
    const QString titles[] = {QStringLiteral("Map"), QStringLiteral("Hybrid"), QStringLiteral("Satellite")};
    const char* names[] = {"mapStyleStandard", "mapStyleHybrid", "mapStyleSatellite"};
    // The cast makes button i choose option i, so the titles must follow MapStyleOption's order.
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = new OverlayButton(styleLook(titles[i], false), this);
        m_buttons[i]->setObjectName(QLatin1StringView(names[i]));
        m_choices[i] = new ChoiceState(m_buttons[i]);
        const auto option = static_cast<MapStyleOption>(i);
        connect(m_buttons[i], &QAbstractButton::clicked, this, [this, option] { m_model.setMapStyle(option); });
    }
    // Refresh runs on every style change, including ones made outside this switch, so the shown
    // choice follows the model.
    connect(&m_model, &AppModel::mapStyleChanged, this, &MapStyleSwitch::refresh);
    refresh();
}

void MapStyleSwitch::refresh()
{
    // These titles must match the constructor's, or a refresh would rename the buttons.
    const QString titles[] = {QStringLiteral("Map"), QStringLiteral("Hybrid"), QStringLiteral("Satellite")};
    int x = kControls.styleSwitchInsetX;
    for (int i = 0; i < 3; ++i) {
        const bool selected = static_cast<int>(m_model.mapStyle()) == i;
        // The look is set before the move so that width() below already reflects the new font.
        m_buttons[i]->setLook(styleLook(titles[i], selected));
        m_choices[i]->setChosen(selected);
        m_buttons[i]->move(x, kControls.styleSwitchInsetY);
        // Buttons go left to right, each a gap after the previous one's right edge.
        x += m_buttons[i]->width() + kControls.styleChoiceGap;
    }
    // The loop leaves one gap too many; removing it and adding the right inset gives equal ends.
    // With inset 4, widths 40, 60, 70 and gap 2, x ends at 180 and the width is 182.
    setFixedSize(x - kControls.styleChoiceGap + kControls.styleSwitchInsetX, kControls.capsuleHeight);
    update();
}

void MapStyleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The half-pixel inset on every side keeps a hairline outline on pixel centres inside the
    // widget's bounds.
    paintFloatingChrome(painter, preparedCapsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)), this);
}

RouteHint::RouteHint(RouteEditor& route, QWidget* parent)
    : QWidget(parent)
    , m_route(route)
{
    setObjectName(QStringLiteral("routeHint"));
    // The text depends on the route shape, so a new shape needs a new width.
    connect(&m_route, &RouteEditor::routeShapeChanged, this, &RouteHint::refresh);
    refresh();
    readPaintedTexts();
}

QString RouteHint::text() const
{
    // Only the two-point shape asks for Start and Destination; any other shape asks for waypoints.
    return m_route.routeShape() == RouteShape::two ? QStringLiteral("Click the map to place Start & Destination")
                                                   : QStringLiteral("Click the map to add waypoints");
}

void RouteHint::refresh()
{
    const qreal width = QFontMetricsF(brandFont(style::TypeScale::routeHint)).horizontalAdvance(text());
    // Width is padding, glyph, gap, text and padding again, rounded up to whole pixels.
    setFixedSize(int(std::ceil(style::Spacing::routeHintPaddingX + kControls.routeHintGlyph +
                               style::Spacing::routeHintGlyphGap + width + style::Spacing::routeHintPaddingX)),
                 style::Controls::mapControls.routeHintHeight);
    update();
    announceWords(this);
}

void RouteHint::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFloatingChrome(painter, preparedCapsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)), this);
    const QColor ink = brandColor(BrandColor::text, this);
    constexpr qreal glyph = kControls.routeHintGlyph;
    // The glyph's box spans the full height so the symbol sits on the vertical middle.
    paintSymbol(painter, QRectF(style::Spacing::routeHintPaddingX, 0, glyph, height()), SymbolName("hand.tap"), glyph,
                ink);
    painter.setFont(brandFont(style::TypeScale::routeHint));
    painter.setPen(ink);
    // The text box runs to the widget's width, wider than needed; left alignment keeps the text at
    // its start.
    painter.drawText(
        QRectF(style::Spacing::routeHintPaddingX + glyph + style::Spacing::routeHintGlyphGap, 0, width(), height()),
        Qt::AlignVCenter | Qt::AlignLeft, text());
}

LiveSessionPill::LiveSessionPill(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("liveSessionPill"));
    OverlayButton::Look pauseLook;
    pauseLook.symbol = SymbolName("pause.fill");
    pauseLook.symbolSize = 10.5;
    pauseLook.foreground = BrandColor::onLiveChrome;
    pauseLook.background = ColorRef(BrandColor::onLiveChrome, 0.16);
    pauseLook.fixedSize =
        QSizeF(style::Controls::mapControls.livePauseButtonSide, style::Controls::mapControls.livePauseButtonSide);
    m_pause = new OverlayButton(pauseLook, this);
    m_pause->setObjectName(QStringLiteral("pauseRouteButton"));
    connect(m_pause, &QAbstractButton::clicked, this, [this] { m_model.sessionMotion().toggleRoutePause(); });

    OverlayButton::Look restoreLook;
    restoreLook.text = QStringLiteral("Restore Real Location");
    restoreLook.font = brandFont(style::TypeScale::liveSessionRestore);
    restoreLook.foreground = BrandColor::restoreText;
    restoreLook.background = ColorRef(BrandColor::restoreTint, 0.22);
    // Restore's size is fixed once from its text plus room; layoutRow reads m_restore->width(), so
    // that width never changes afterwards.
    restoreLook.fixedSize =
        QSizeF(std::ceil(QFontMetricsF(restoreLook.font).horizontalAdvance(restoreLook.text) + kControls.restoreRoomX),
               std::ceil(QFontMetricsF(restoreLook.font).height() + kControls.restoreRoomY));
    m_restore = new OverlayButton(restoreLook, this);
    m_restore->setObjectName(QStringLiteral("restoreButton"));
    connect(m_restore, &QAbstractButton::clicked, this, [this] { m_model.session().restore(); });

    // What the pill shows: the activity title reads the motion, the pause and the lock, the remaining time the
    // session and the clock, and Restore's state the session and the busy state.
    for (auto signal : {&SessionMotion::motionChanged, &SessionMotion::isRoutePausedChanged}) {
        connect(&m_model.sessionMotion(), signal, this, &LiveSessionPill::refresh);
    }
    connect(&m_model.joystick(), &SessionJoystick::joystickLockedChanged, this, &LiveSessionPill::refresh);
    connect(&m_model.sessionRecord(), &SessionRecord::sessionChanged, this, &LiveSessionPill::refresh);
    for (auto signal : {&AppModel::nowChanged, &AppModel::busyChanged}) {
        connect(&m_model, signal, this, &LiveSessionPill::refresh);
    }
    refresh();
    readPaintedTexts();
}

// Empty when no session exists.
QString LiveSessionPill::spokenText() const
{
    return m_model.sessionRecord().session() ? m_model.sessionRecord().session()->place.title : QString();
}

QString LiveSessionPill::spokenDescription() const
{
    return m_model.sessionControls().remainingLabel();
}

namespace {

// The text cut with an ellipsis to the width, or nothing when not even its first letter fits beside the ellipsis.
QString elided(const QString& text, qreal width, const std::function<qreal(const QString&)>& measure)
{
    // Text that already fits comes back unchanged, with no ellipsis.
    if (measure(text) <= width) {
        return text;
    }
    // Drops one character at a time from the end until the cut text plus ellipsis fits; length 0
    // is never tried, so a lone ellipsis is never returned.
    for (qsizetype length = text.size() - 1; length > 0; --length) {
        // Trimming keeps a space from sitting before the ellipsis: "Go to" cut to three characters
        // is "Go " and becomes "Go…".
        const QString cut = text.left(length).trimmed() + QChar(0x2026);
        if (measure(cut) <= width) {
            return cut;
        }
    }
    // Also reached for a zero or negative width, which no cut can meet.
    return QString();
}

} // namespace

LiveSessionPill::Row LiveSessionPill::layoutRow() const
{
    const QFont font = brandFont(style::TypeScale::liveSessionTitle);
    const QFontMetricsF metrics(font);
    const auto titleWidth = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
    // The remaining time is measured with tabularWidth, the same measure that paintEvent and
    // remainingRect use, so its box matches what is drawn.
    const auto remainingWidth = [&font](const QString& text) { return tabularWidth(font, text); };
    constexpr qreal dot = kControls.liveDot;
    constexpr qreal divider = kControls.liveDivider.width;
    const qreal gap = style::Spacing::liveSessionItemGap;
    // The pause button takes room only in route motion, the same test refresh uses to show it.
    const bool pause = m_model.sessionMotion().motion().is(MotionMode::Kind::route);
    // The items that always show: the dot, the buttons and the ends.
    const qreal fixed = style::Spacing::liveSessionLeading + dot + gap +
                        (pause ? style::Controls::mapControls.livePauseButtonSide + gap : 0) + m_restore->width() +
                        style::Spacing::liveSessionTrailing;
    // Each text brings its own gaps: the title 6 after the dot, the time the divider and its two gaps.
    const qreal titleExtra = style::Spacing::liveSessionDotGap;
    const qreal remainingExtra = divider + 2 * gap;

    Row row;
    row.title = m_model.sessionControls().activityTitle();
    row.remaining = m_model.sessionControls().remainingLabel();
    // An empty text adds neither its width nor its gaps.
    const auto widthOf = [&](const QString& title, const QString& remaining) {
        return fixed + (title.isEmpty() ? 0 : titleExtra + titleWidth(title)) +
               (remaining.isEmpty() ? 0 : remainingExtra + remainingWidth(remaining));
    };
    if (widthOf(row.title, row.remaining) > m_room) {
        // The title gives way, down to nothing. The remaining time, the one thing the pill is there to show, never
        // does: like the buttons it keeps its size.
        const qreal forTitle = m_room - widthOf(QString(), row.remaining) - titleExtra;
        row.title = elided(row.title, forTitle, titleWidth);
    }

    // Positions run left to right from the dot's right edge.
    qreal x = style::Spacing::liveSessionLeading + dot;
    if (!row.title.isEmpty()) {
        row.titleLeft = x + titleExtra;
        x = row.titleLeft + titleWidth(row.title);
    }
    if (!row.remaining.isEmpty()) {
        // Without a title the divider starts one gap after the dot.
        row.dividerLeft = x + gap;
        row.remainingLeft = row.dividerLeft + divider + gap;
        x = row.remainingLeft + remainingWidth(row.remaining);
    }
    // One gap separates the text from the buttons.
    x += gap;
    if (pause) {
        row.pauseLeft = x;
        x += style::Controls::mapControls.livePauseButtonSide + gap;
    }
    row.restoreLeft = x;
    // Only the title shrinks, so when the fixed items and the time alone pass m_room the row ends
    // up wider than the room.
    row.width = x + m_restore->width() + style::Spacing::liveSessionTrailing;
    return row;
}

void LiveSessionPill::setRoom(int width)
{
    // An unchanged room skips the re-layout.
    if (width == m_room) {
        return;
    }
    m_room = width;
    refresh();
}

QString LiveSessionPill::shownTitle() const
{
    // Each getter lays out the row again from the current model and room, so it always reads what
    // a paint would show now.
    return layoutRow().title;
}

QString LiveSessionPill::shownRemaining() const
{
    return layoutRow().remaining;
}

void LiveSessionPill::refresh()
{
    const bool routeMotion = m_model.sessionMotion().motion().is(MotionMode::Kind::route);
    // The pause button shows only in route motion; otherwise its look and place are left as they
    // were.
    m_pause->setVisible(routeMotion);
    if (routeMotion) {
        OverlayButton::Look look = m_pause->look();
        // A paused route shows the play symbol and a Resume tip, a running one pause.
        look.symbol = m_model.sessionMotion().isRoutePaused() ? SymbolName("play.fill") : SymbolName("pause.fill");
        m_pause->setLook(look);
        m_pause->setToolTip(m_model.sessionMotion().isRoutePaused() ? QStringLiteral("Resume route")
                                                                    : QStringLiteral("Pause route"));
    }
    m_restore->setEnabled(m_model.sessionControls().canRestore());
    const Row row = layoutRow();
    if (routeMotion) {
        // Buttons are centred vertically in the capsule; the integer division rounds an odd
        // leftover down.
        m_pause->move(int(row.pauseLeft),
                      (style::Controls::mapControls.capsuleHeight - style::Controls::mapControls.livePauseButtonSide) /
                          2);
    }
    m_restore->move(int(row.restoreLeft), (style::Controls::mapControls.capsuleHeight - m_restore->height()) / 2);
    setFixedSize(int(std::ceil(row.width)),
                 style::Controls::mapControls.capsuleHeight); // a new size repaints the whole pill by itself

    // The face holds what the painting shows besides the buttons; an equal face means nothing on
    // the pill needs repainting.
    const Face face{m_model.sessionMotion().isRoutePaused(), row.title, row.remaining, remainingRect()};
    if (face == m_face) {
        return;
    }
    const bool newTitle = face.title != m_face.title;
    // A pause change recolours the dot and a new title moves everything after it, so both repaint
    // the whole pill. Otherwise only the time changed, and the union of its old and new boxes is
    // repainted, so leftover digits from a longer old label are cleared.
    if (face.paused != m_face.paused || newTitle) {
        update();
    } else {
        update(m_face.remainingRect.united(face.remainingRect).toAlignedRect());
    }
    m_face = face;
    if (newTitle) {
        // Only a new title is announced; the ticking time is not.
        announceWords(this);
    }
}

QRectF LiveSessionPill::remainingRect() const
{
    const Row row = layoutRow();
    // No remaining label gives an empty rectangle, which the union in refresh then adds nothing
    // to.
    if (row.remaining.isEmpty()) {
        return {};
    }
    return QRectF(row.remainingLeft, 0, tabularWidth(brandFont(style::TypeScale::liveSessionTitle), row.remaining),
                  height());
}

void LiveSessionPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPainterPath shape = preparedCapsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    // Filled first, then outlined with a hairline of the chrome's ink at 0.14 opacity.
    painter.fillPath(shape, brandColor(BrandColor::liveChrome, this));
    painter.setPen(QPen(withOpacity(brandColor(BrandColor::onLiveChrome, this), 0.14), style::Stroke::hairline));
    painter.drawPath(shape);

    const Row row = layoutRow();
    const qreal middle = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(
        brandColor(m_model.sessionMotion().isRoutePaused() ? BrandColor::warning : BrandColor::success, this));
    constexpr qreal dot = kControls.liveDot;
    painter.drawEllipse(QRectF(style::Spacing::liveSessionLeading, middle - dot / 2, dot, dot));
    const QFont font = brandFont(style::TypeScale::liveSessionTitle);
    painter.setFont(font);
    if (!row.title.isEmpty()) {
        painter.setPen(brandColor(BrandColor::onLiveChrome, this));
        const qreal titleWidth = QFontMetricsF(font).horizontalAdvance(row.title);
        painter.drawText(QRectF(row.titleLeft, 0, titleWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         row.title);
    }
    if (!row.remaining.isEmpty()) {
        constexpr style::ControlSize divider = kControls.liveDivider;
        // The divider is centred on the capsule's middle line.
        painter.fillRect(QRectF(row.dividerLeft, middle - divider.height / 2.0, divider.width, divider.height),
                         withOpacity(brandColor(BrandColor::onLiveChrome, this), 0.18));
        painter.setPen(withOpacity(brandColor(BrandColor::onLiveChrome, this), 0.78));
        drawTabularText(painter, QRectF(row.remainingLeft, 0, tabularWidth(font, row.remaining), height()),
                        Qt::AlignVCenter | Qt::AlignLeft, row.remaining);
    }
}

ZoomColumn::ZoomColumn(AppModel& model, std::function<void(double)> zoom, std::function<void()> recenter,
                       QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("zoomColumn"));
    const SymbolName symbols[] = {SymbolName("plus"), SymbolName("minus"), SymbolName("location.fill")};
    const QString tips[] = {QStringLiteral("Zoom in"), QStringLiteral("Zoom out"), QStringLiteral("Center on pin")};
    const char* names[] = {"zoomInButton", "zoomOutButton", "recenterButton"};
    for (int i = 0; i < 3; ++i) {
        OverlayButton::Look look;
        look.symbol = symbols[i];
        look.symbolSize = 12;
        look.font = brandFont(style::TypeScale::mapControlButton);
        look.foreground = BrandColor::text;
        look.fixedSize =
            QSizeF(style::Controls::mapControls.zoomButton.width, style::Controls::mapControls.zoomButton.height);
        m_buttons[i] = new OverlayButton(look, this);
        m_buttons[i]->setObjectName(QLatin1StringView(names[i]));
        m_buttons[i]->setToolTip(tips[i]);
        // Each button sits one divider below the one before: y is i times the button height plus
        // the divider.
        m_buttons[i]->move(0, i * (style::Controls::mapControls.zoomButton.height + kZoomDivider));
    }
    // Zoom in hands the callback 0.5 and zoom out 2.0.
    connect(m_buttons[0], &QAbstractButton::clicked, this, [zoom] { zoom(0.5); });
    connect(m_buttons[1], &QAbstractButton::clicked, this, [zoom] { zoom(2.0); });
    connect(m_buttons[2], &QAbstractButton::clicked, this, [recenter] { recenter(); });
    // Three buttons stacked with two dividers between them.
    setFixedSize(style::Controls::mapControls.zoomButton.width,
                 3 * style::Controls::mapControls.zoomButton.height + 2 * kZoomDivider);
    connect(&m_model.sessionRecord(), &SessionRecord::sessionChanged, this, &ZoomColumn::refresh);
    connect(&m_model.placeChoice(), &PlaceChoice::selectedChanged, this, &ZoomColumn::refresh);
    refresh();
}

void ZoomColumn::refresh()
{
    // Recentre needs a session or a selection; the two connected signals keep this current.
    m_buttons[2]->setEnabled(m_model.sessionRecord().session() || m_model.placeChoice().selected());
}

void ZoomColumn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFloatingChrome(
        painter, preparedRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::Radius::floatingControl),
        this);
    const QColor hairline = brandColor(BrandColor::border, this);
    const int button = style::Controls::mapControls.zoomButton.height;
    // The hairlines fill the two gaps left between the buttons, at y equal to one button height
    // and at two button heights plus one divider.
    painter.fillRect(QRectF(0, button, width(), kZoomDivider), hairline);
    painter.fillRect(QRectF(0, 2 * button + kZoomDivider, width(), kZoomDivider), hairline);
}

} // namespace quillo
