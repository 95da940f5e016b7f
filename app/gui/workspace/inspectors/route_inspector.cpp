/*
 * Builds the Simulate Route column once, then keeps it in step with the model by projecting a
 * RouteLayout onto widgets that are created up front and afterwards only shown, hidden or
 * retitled. The constructor lays the cards out from top to bottom, wires each control to the model
 * action it triggers, and subscribes the refresh to the model signals the layout reads. refresh
 * computes the layout from routeInputs, then either repaints only the progress card's numbers or
 * runs the apply methods, which walk the column from header to footer. The last shown layout,
 * stops and drift setting are kept in m_shown, so the cheap path can tell when nothing else has
 * changed.
 */
#include "app/gui/workspace/inspectors/route_inspector.h"

#include "app/core/appmodel/app_model.h"
#include "app/gui/kit/card_surface.h"
#include "app/gui/kit/choice_pill.h"
#include "app/gui/kit/choice_state.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/glyph_button.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/spinner.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/toggle_switch.h"
#include "app/gui/kit/typography.h"
#include "app/gui/workspace/inspectors/action_blocked_hint.h"
#include "app/gui/workspace/inspectors/duration_selector.h"
#include "app/gui/workspace/inspectors/inspector_frame.h"
#include "app/gui/workspace/inspectors/inspector_parts.h"
#include "app/gui/workspace/inspectors/route_cards.h"
#include "app/gui/workspace/inspectors/route_rules.h"
#include "app/gui/workspace/inspectors/route_stop_list.h"
#include "app/gui/workspace/inspectors/speed_control_section.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quillo {
namespace {

// The footer's symbol sizes: the route's own controls, and restoring.
constexpr qreal kRouteSymbol = style::Controls::inspector.routeActionSymbol;
constexpr qreal kRestoreSymbol = style::Controls::inspector.restoreActionSymbol;

// Returns an optional only to match the symbol parameter that pillRow expects, the same type the
// shape pills' lambda returns empty; every mode gets a symbol here, roads its own and any other
// mode the diagonal line.
std::optional<SymbolName> pathModeSymbol(RoutePathMode mode)
{
    return mode == RoutePathMode::roads ? SymbolName("road.lanes") : SymbolName("line.diagonal");
}

// The round-trip case breaks out of the switch to the return below, so that symbol also covers any
// value outside the listed cases.
SymbolName loopModeSymbol(RouteLoopMode mode)
{
    switch (mode) {
    case RouteLoopMode::once:
        return SymbolName("arrow.right");
    case RouteLoopMode::loop:
        return SymbolName("repeat");
    case RouteLoopMode::roundTrip:
        break;
    }
    return SymbolName("arrow.left.arrow.right");
}

// One row of equal compact pills, one per case of the choice, the options of `group`.
template <typename Enum, typename Title, typename Symbol, typename Choose>
QHBoxLayout* pillRow(ChoiceGroup* group, std::map<Enum, ChoicePill*>& pills, const char* prefix, Title title,
                     Symbol symbol, Choose choose)
{
    // The returned layout has no parent; the caller installs it on the group or adds it to another
    // layout, which then takes it over.
    auto* row = new QHBoxLayout;
    row->setSpacing(style::Spacing::choiceGap);
    // The pill order follows the enum's case table, and each object name is the prefix followed by
    // the case's name, as in "loopPill_" plus a loop mode's name.
    for (const auto& [value, name] : CaseTable<Enum>::cases) {
        auto* pill = new ChoicePill(title(value), symbol(value), false, true, group);
        pill->setObjectName(QString::fromLatin1(prefix) + QString::fromLatin1(name));
        pill->setMinimumWidth(style::ChoicePills::compact.minimumWidth);
        // The lambda copies both the chooser and the case value, and using the group as context
        // ends the connection when the group is destroyed; a click only asks the model to choose,
        // and the selected look arrives later through refresh and the apply methods.
        QObject::connect(pill, &QAbstractButton::clicked, group, [choose, value] { choose(value); });
        // Stretch 1 on every pill splits the row's width evenly among the cases.
        row->addWidget(pill, 1);
        pills[value] = pill;
    }
    return row;
}

// A choice without a caption: a group of its own, named for screen readers, holding the row of its pills alone. The
// group paints the selected pill's shadow, so it reaches past the row by the shadow's reach (see
// addWithShadowOverhang): the row stands where it would stand without the group.
template <typename Enum, typename Title, typename Symbol, typename Choose>
void addPillGroup(QBoxLayout& layout, const QString& name, QWidget* parent, std::map<Enum, ChoicePill*>& pills,
                  const char* prefix, Title title, Symbol symbol, Choose choose)
{
    auto* group = new ChoiceGroup(name, parent);
    // A fixed vertical policy keeps the group at its row's height, so spare height in the column
    // goes to the cards' stretch rather than to the group.
    group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    group->setLayout(pillRow(group, pills, prefix, title, symbol, choose));
    addWithShadowOverhang(layout, group, ChoicePill::shadowReach(true));
}

} // namespace

RouteInspector::RouteInspector(AppModel& model, QWidget* parent)
    : InspectorColumn(model, QStringLiteral("routeInspector"), parent)
{
    // These calls stack the cards in the order they are made; the stretch added after the loop and
    // duration block keeps the cards packed at the top, while addActions fills the separate bar
    // below.
    addHeader();
    addAttentionSlot();
    addChoices();
    addSessionCards();
    m_stops = new RouteStopList(m_model.routeEditor(), frame().content);
    frame().cards->addWidget(m_stops);
    m_speed = new SpeedControlSection(m_model.routeEditor(), frame().content);
    // The speed section paints a shadow past its bounds, like the pill groups, so it is added with
    // that overhang rather than as a plain widget.
    addWithShadowOverhang(*frame().cards, m_speed, SpeedControlSection::shadowOverhang());
    addDriftCard();
    addLoopAndDuration();
    frame().cards->addStretch(1);
    addActions();

    // Only what the column shows; the one-second clock matters only while a session's time left is on show.
    refreshOn({&AppModel::busyChanged});
    refreshOn(m_model.sessionRecord(), {&SessionRecord::sessionChanged});
    refreshOn(m_model.sessionMotion(), {&SessionMotion::motionChanged, &SessionMotion::isRoutePausedChanged,
                                        &SessionMotion::traveledMetersChanged});
    refreshOn(m_model.joystick(), {&SessionJoystick::joystickLockedChanged});
    refreshOn(m_model.placeChoice(), {&PlaceChoice::selectedChanged});
    refreshOn(m_model.preferences(), {&Preferences::routePathModeChanged, &Preferences::naturalDriftChanged});
    refreshOn(m_model.devicePoll(), {&DevicePoll::phaseChanged, &DevicePoll::phoneChanged});
    refreshOn(m_model.routeEditor(),
              {&RouteEditor::routeStopsChanged, &RouteEditor::routeShapeChanged, &RouteEditor::routeLoopModeChanged,
               &RouteEditor::paceChanged, &RouteEditor::customKmhChanged});
    refreshOn(m_model.roadPathLookup(),
              {&RoadPathLookup::resolvingRoadRouteChanged, &RoadPathLookup::resolvedRoadPathChanged});
    // Each tick only schedules a refresh, and only while the live session carries an expiry; that
    // refresh normally finds that just the progress card's numbers changed.
    connect(&m_model, &AppModel::nowChanged, this, [this] {
        if (m_model.sessionRecord().session() && m_model.sessionRecord().session()->expiresAt) {
            scheduleRefresh();
        }
    });
    // The first call finds m_shown empty, so it applies the whole layout and brings every widget
    // to the model's current state.
    refresh();
}

// The title with the file buttons, then the statistics or the hint.
void RouteInspector::addHeader()
{
    auto* header = new QVBoxLayout;
    header->setSpacing(style::Spacing::inspectorHeaderGap);
    addTitleRow(*header);
    addHintAndStats(*header);
    frame().cards->addLayout(header);
}

void RouteInspector::addTitleRow(QVBoxLayout& header)
{
    QWidget* content = frame().content;
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(style::Spacing::titleRowGap);
    auto* title = new ElidedLabel(QStringLiteral("Simulate Route"), brandFont(style::TypeScale::inspectorTitle),
                                  BrandColor::text, content);
    title->setObjectName(QStringLiteral("inspectorTitle"));
    title->setAccessibleRole(QAccessible::Heading);
    titleRow->addWidget(title, 1);
    m_headerButtons = new QWidget(content);
    auto* glyphs = new QHBoxLayout(m_headerButtons);
    // The buttons' own padding would misalign them with the cards' right edge: their row reaches past it by the
    // overhang.
    glyphs->setContentsMargins(0, 0, 0, 0);
    glyphs->setSpacing(0);
    m_save = GlyphButton::tool(SymbolName("star"), QStringLiteral("Save route to Favorites"), BrandColor::secondary,
                               m_headerButtons);
    m_save->setObjectName(QStringLiteral("saveRouteButton"));
    m_export = GlyphButton::tool(SymbolName("square.and.arrow.up"), QStringLiteral("Export GPX"), BrandColor::secondary,
                                 m_headerButtons);
    m_export->setObjectName(QStringLiteral("exportGpxButton"));
    m_import = GlyphButton::tool(SymbolName("square.and.arrow.down"), QStringLiteral("Import a GPX track"),
                                 BrandColor::secondary, m_headerButtons);
    m_import->setObjectName(QStringLiteral("importGpxButton"));
    for (GlyphButton* button : {m_save, m_export, m_import}) {
        glyphs->addWidget(button);
    }
    titleRow->addWidget(m_headerButtons);
    // The negative right margin is what lets the glyph row reach past the cards' edge by
    // glyphButtonOverhang, as the comment above describes.
    titleRow->setContentsMargins(0, 0, -style::Spacing::glyphButtonOverhang, 0);
    header.addLayout(titleRow);
    // Save and import connect straight to the library's slots; export goes through a lambda that
    // calls exportGPX with no arguments.
    connect(m_save, &QAbstractButton::clicked, &m_model.library(), &PlaceLibrary::saveCurrentRoute);
    connect(m_export, &QAbstractButton::clicked, this, [this] { m_model.library().exportGPX(); });
    connect(m_import, &QAbstractButton::clicked, &m_model.library(), &PlaceLibrary::importGPX);
}

// The hint while the route has fewer than two stops, else its distance and duration.
void RouteInspector::addHintAndStats(QVBoxLayout& header)
{
    QWidget* content = frame().content;
    m_hintText =
        new ParagraphLabel(QStringLiteral("Click the map or search to add stops. You can also import a .gpx track."),
                           brandFont(style::TypeScale::inspectorSubtitle), BrandColor::secondary, 0, content);
    m_hintText->setObjectName(QStringLiteral("routeHint"));
    // The column's width is fixed, so the hint's lines are known; reserving them keeps the last from clipping.
    m_hintText->setMinimumHeight(m_hintText->heightForWidth(kInspectorContentWidth));
    header.addWidget(m_hintText);
    m_stats = new QWidget(content);
    m_stats->setObjectName(QStringLiteral("routeStats"));
    auto* statsRow = new QHBoxLayout(m_stats);
    statsRow->setContentsMargins(0, style::Spacing::statsRowTop, 0, 0);
    statsRow->setSpacing(style::Spacing::statsGap);
    m_distance = new StatBadge(SymbolName("point.topleft.down.to.point.bottomright.curvepath"), m_stats);
    m_distance->setObjectName(QStringLiteral("routeDistanceBadge"));
    m_duration = new StatBadge(SymbolName("clock"), m_stats);
    m_duration->setObjectName(QStringLiteral("routeDurationBadge"));
    m_roadSpinner = new Spinner(14, BrandColor::secondary, m_stats);
    m_roadSpinner->setObjectName(QStringLiteral("roadLookupSpinner"));
    statsRow->addWidget(m_distance);
    statsRow->addWidget(m_duration);
    // The spinner sits beside the badges; its visibility is only updated while the stats are shown
    // (see applyHeader).
    statsRow->addWidget(m_roadSpinner, 0, Qt::AlignVCenter);
    statsRow->addStretch(1);
    header.addWidget(m_stats);
}

void RouteInspector::addChoices()
{
    // Without a session: shape and path mode.
    m_choices = new QWidget(frame().content);
    m_choices->setObjectName(QStringLiteral("routeChoices"));
    auto* choices = new QVBoxLayout(m_choices);
    choices->setContentsMargins(0, 0, 0, 0);
    choices->setSpacing(style::Spacing::routeChoicesGap);
    // Shape pills carry no symbol, so their symbol lambda returns an empty optional; the path-mode
    // pills take pathModeSymbol.
    addPillGroup(
        *choices, QStringLiteral("Route shape"), m_choices, m_shapePills, "shapePill_", shapeTitle,
        [](RouteShape) { return std::optional<SymbolName>(); },
        [this](RouteShape shape) { m_model.routeEditor().chooseRouteShape(shape); });
    addPillGroup(*choices, QStringLiteral("Path mode"), m_choices, m_pathPills, "pathModePill_", pathModeTitle,
                 pathModeSymbol, [this](RoutePathMode mode) { m_model.chooseRoutePathMode(mode); });
    frame().cards->addWidget(m_choices);
}

void RouteInspector::addSessionCards()
{
    QWidget* content = frame().content;
    // With a session: the route's progress, or what else is live.
    m_progressCard = new RouteProgressCard(content);
    frame().cards->addWidget(m_progressCard);
    // The icon and colours given here are passed again by applySessionBlock each time the notice
    // shows, together with the title and detail that replace these empty strings.
    m_notice = new CalloutCard(SymbolName("dot.radiowaves.left.and.right"), BrandColor::success, BrandColor::successBg,
                               QString(), QString(), content);
    m_notice->setObjectName(QStringLiteral("otherSessionNotice"));
    frame().cards->addWidget(m_notice);
}

void RouteInspector::addDriftCard()
{
    auto* driftCard = new CardSurface(
        CardStyle{style::Spacing::cardPadding, style::Radius::card, BrandColor::card, false}, frame().content);
    driftCard->setObjectName(QStringLiteral("driftCard"));
    auto* driftRow = new QHBoxLayout;
    driftRow->setSpacing(style::Spacing::optionRowGap);
    auto* driftTexts = new QVBoxLayout;
    driftTexts->setSpacing(style::Spacing::optionTextGap);
    driftTexts->addWidget(new ElidedLabel(QStringLiteral("Natural GPS drift"),
                                          brandFont(style::TypeScale::switchRowTitle), BrandColor::text, driftCard));
    auto* driftDetail =
        new ParagraphLabel(QStringLiteral("Subtle, realistic variation in speed and position."),
                           brandFont(style::TypeScale::switchRowDetail), BrandColor::secondary, 0, driftCard);
    // Reserves the detail's wrapped lines at the width left to it: the column's content width
    // minus the card padding on both sides, the row gap and a fixed 36.
    driftDetail->setMinimumHeight(driftDetail->heightForWidth(kInspectorContentWidth - 2 * style::Spacing::cardPadding -
                                                              style::Spacing::optionRowGap - 36));
    driftTexts->addWidget(driftDetail);
    driftRow->addLayout(driftTexts, 1);
    // The switch starts from the stored preference; applyOptions resets it from the model on every
    // full apply.
    m_drift = new ToggleSwitch(m_model.preferences().naturalDrift(), driftCard);
    m_drift->setObjectName(QStringLiteral("naturalDriftSwitch"));
    m_drift->setAccessibleName(QStringLiteral("Natural GPS drift"));
    driftRow->addWidget(m_drift, 0, Qt::AlignVCenter);
    driftCard->contentLayout()->addLayout(driftRow);
    // clicked, unlike toggled, fires only on a user click, so the programmatic setChecked calls
    // here and in applyOptions never feed back into the preference.
    connect(m_drift, &QAbstractButton::clicked, this, [this](bool on) {
        m_model.preferences().setNaturalDrift(on);
        // The switch shows the model's value, whatever the click proposed.
        const QSignalBlocker quiet(m_drift);
        m_drift->setChecked(m_model.preferences().naturalDrift());
    });
    frame().cards->addWidget(driftCard);
}

void RouteInspector::addLoopAndDuration()
{
    // Without a session: what happens at the destination, and for how long.
    auto* loopGroup = new ChoiceGroup(QStringLiteral("At Destination"), frame().content);
    // The group is both the block that shows and hides and the owner of the loop pills, and its
    // accessible name doubles as the visible caption below.
    m_loopBlock = loopGroup;
    m_loopBlock->setObjectName(QStringLiteral("loopControl"));
    auto* loop = new QVBoxLayout(m_loopBlock);
    loop->setContentsMargins(0, 0, 0, 0);
    loop->setSpacing(style::Spacing::sectionItemGap);
    loop->addWidget(new SectionEyebrow(loopGroup->accessibleName(), m_loopBlock));
    // The caption shares this layout with the pills, so the row goes in through pillRow directly,
    // not addPillGroup, and no shadow overhang is added around it.
    loop->addLayout(pillRow(
        loopGroup, m_loopPills, "loopPill_", loopModeTitle,
        [](RouteLoopMode mode) { return std::optional<SymbolName>(loopModeSymbol(mode)); },
        [this](RouteLoopMode mode) { m_model.routeEditor().setRouteLoopMode(mode); }));
    frame().cards->addWidget(m_loopBlock);
    // The selector is given the preferences object; from this column only its visibility is set,
    // in applyOptions.
    m_durationSelector = new DurationSelector(&m_model.preferences(), frame().content);
    frame().cards->addWidget(m_durationSelector);
}

void RouteInspector::addActions()
{
    // The action bar stays put under the scrolling cards.
    QWidget* bar = frame().bar;
    // The actions layout belongs to the frame; this column fills it and changes its spacing in
    // applyActions.
    m_actions = frame().actions;
    m_hint = new ActionBlockedHint(&m_model, false, true, bar);
    m_actions->addWidget(m_hint);
    // Start, pause and restore get their texts and symbols in applyActions; replay's never change,
    // so they are set once here.
    m_start = new HoverableButton(QString(), PrimaryButtonStyle{true, style::Buttons::inspectorAction}, bar);
    m_start->setObjectName(QStringLiteral("startRouteButton"));
    m_pause = new HoverableButton(QString(), SecondaryButtonStyle{style::Buttons::inspectorSecondaryAction}, bar);
    m_pause->setObjectName(QStringLiteral("pauseRouteButton"));
    m_replay = new HoverableButton(QStringLiteral("Replay Route"),
                                   SecondaryButtonStyle{style::Buttons::inspectorSecondaryAction}, bar);
    m_replay->setObjectName(QStringLiteral("replayRouteButton"));
    m_replay->setSymbol(SymbolName("arrow.counterclockwise"), kRouteSymbol, style::Spacing::routeControlSymbolGap);
    m_restore = new HoverableButton(QString(), DestructiveButtonStyle{style::Buttons::inspectorAction}, bar);
    m_restore->setObjectName(QStringLiteral("restoreButton"));
    // All four buttons sit in the bar at once and applyActions shows those the layout asks for, so
    // this order is the order they stack in when several show, such as pause above restore.
    for (HoverableButton* button : {m_start, m_pause, m_replay, m_restore}) {
        m_actions->addWidget(button);
    }
    // Each button calls the model action directly; its new look follows from the model's signals
    // through refresh, not from the click itself.
    connect(m_start, &QAbstractButton::clicked, &m_model.session(), &SessionLifecycle::startRoute);
    connect(m_pause, &QAbstractButton::clicked, &m_model.sessionMotion(), &SessionMotion::toggleRoutePause);
    connect(m_replay, &QAbstractButton::clicked, &m_model.sessionMotion(), &SessionMotion::restartRoute);
    connect(m_restore, &QAbstractButton::clicked, &m_model.session(), &SessionLifecycle::restore);
}

void RouteInspector::refresh()
{
    // Cancels any scheduled refresh first, because this call reads the model's current state
    // anyway.
    cancelPendingRefresh();
    const RouteLayout view = routeLayout(routeInputs(m_model));
    // A step of a running route, or a tick of the clock, changes the progress card's numbers alone: only they are
    // repainted, and nothing of the column is laid out again.
    if (m_shown && m_shown->stops == m_model.routeEditor().routeStops() &&
        m_shown->drift == m_model.preferences().naturalDrift() && onlyCardNumbersDiffer(m_shown->layout, view)) {
        if (view.block == SessionBlock::progressCard) {
            m_progressCard->setNumbers(view.cardRemaining, view.cardProgress, view.traveledText, view.leftText);
        }
        // The stored layout takes the new numbers so the next comparison starts from what is on
        // screen.
        m_shown->layout = view;
        return;
    }
    apply(view);
    // The stops and drift are stored with the applied layout as the baseline for the next
    // fast-path check.
    m_shown = Shown{view, m_model.routeEditor().routeStops(), m_model.preferences().naturalDrift()};
}

void RouteInspector::apply(const RouteLayout& view)
{
    // Runs in the same top-to-bottom order in which the constructor built the parts.
    applyHeader(view);
    applySessionBlock(view);
    m_stops->apply(view);
    applyOptions(view);
    applyActions(view);
}

void RouteInspector::applyHeader(const RouteLayout& view)
{
    // The whole row follows showImport, so when it is hidden, save and export are hidden with it
    // whatever their own flag says.
    m_headerButtons->setVisible(view.showImport);
    m_save->setVisible(view.showSaveAndExport);
    m_export->setVisible(view.showSaveAndExport);
    m_hintText->setVisible(!view.showStats);
    m_stats->setVisible(view.showStats);
    // The texts and the spinner are only updated while the stats show; while hidden they keep old
    // values, which the next apply with stats overwrites.
    if (view.showStats) {
        m_distance->setText(view.distanceText);
        m_duration->setText(view.durationText);
        m_roadSpinner->setVisible(view.showRoadSpinner);
    }
}

// The choices without a session; with one, the route's progress or the notice of another session.
void RouteInspector::applySessionBlock(const RouteLayout& view)
{
    m_choices->setVisible(view.block == SessionBlock::choices);
    // Pill selection is set even while the choices are hidden, so the pills are right as soon as
    // the block shows again.
    for (auto& [shape, pill] : m_shapePills) {
        pill->setSelected(shape == view.selectedShape);
    }
    for (auto& [mode, pill] : m_pathPills) {
        pill->setSelected(mode == view.selectedPathMode);
    }
    m_progressCard->setVisible(view.block == SessionBlock::progressCard);
    if (view.block == SessionBlock::progressCard) {
        // A paused route gets the warning colour and any other card the success one, matching the
        // tone chosen in layOutProgressCard.
        m_progressCard->setContent(view.cardTitle,
                                   view.cardTone == CardTone::warning ? BrandColor::warning : BrandColor::success,
                                   view.cardRemaining, view.cardProgress, view.traveledText, view.leftText);
    }
    m_notice->setVisible(view.block == SessionBlock::otherSession);
    if (view.block == SessionBlock::otherSession) {
        m_notice->setContent(SymbolName("dot.radiowaves.left.and.right"), BrandColor::success, BrandColor::successBg,
                             view.noticeTitle, view.noticeDetail);
    }
}

// Drift, what happens at the destination, and the session length.
void RouteInspector::applyOptions(const RouteLayout& view)
{
    {
        // Drift comes from the model, not the layout, which is why refresh compares it separately;
        // the blocker keeps setChecked from emitting the switch's signals.
        const QSignalBlocker quiet(m_drift);
        m_drift->setChecked(m_model.preferences().naturalDrift());
    }
    m_loopBlock->setVisible(view.showLoopAndDuration);
    // Loop pills are set even while hidden, like the shape and path pills.
    for (auto& [mode, pill] : m_loopPills) {
        pill->setSelected(mode == view.selectedLoopMode);
    }
    m_durationSelector->setVisible(view.showLoopAndDuration);
}

void RouteInspector::applyActions(const RouteLayout& view)
{
    // The wider gap applies while the start button is in the bar, the compact one while the
    // live-session buttons are.
    m_actions->setSpacing(view.showStart ? style::Spacing::inspectorActionGap
                                         : style::Spacing::inspectorCompactActionGap);
    m_start->setVisible(view.showStart);
    if (view.showStart) {
        m_start->setText(view.startText);
        // While starting, the play symbol is dropped and the button is put in its working state
        // just below.
        m_start->setSymbol(view.startWorking ? std::nullopt : std::optional(SymbolName("play.fill")), kRouteSymbol,
                           style::Spacing::actionSymbolGap);
        m_start->setButtonStyle(PrimaryButtonStyle{view.startLooksEnabled, style::Buttons::inspectorAction});
        // While the start runs the button keeps its prominent look (a disabled primary button would dim) and
        // takes no clicks; the model ignores a second start anyway.
        m_start->setEnabled(view.startEnabled || view.startWorking);
        m_start->setWorking(view.startWorking);
    }

    // Pause and resume share one button whose text and symbol swap; replay or no secondary action
    // leaves it hidden.
    const bool pausable = view.secondary == SecondaryAction::pause || view.secondary == SecondaryAction::resume;
    m_pause->setVisible(pausable);
    if (pausable) {
        const bool resume = view.secondary == SecondaryAction::resume;
        m_pause->setText(resume ? QStringLiteral("Resume Route") : QStringLiteral("Pause Route"));
        m_pause->setSymbol(resume ? SymbolName("play.fill") : SymbolName("pause.fill"), kRouteSymbol,
                           style::Spacing::routeControlSymbolGap);
    }
    m_replay->setVisible(view.secondary == SecondaryAction::replay);

    m_restore->setVisible(view.showRestore);
    if (view.showRestore) {
        // restoreEnabled already includes the restoring state (see layOutLiveFooter), so unlike
        // the start button no extra condition is needed here.
        m_restore->setText(view.restoreText);
        m_restore->setSymbol(view.restoreWorking ? std::nullopt : std::optional(SymbolName("arrow.uturn.backward")),
                             kRestoreSymbol, style::Spacing::actionSymbolGap);
        m_restore->setEnabled(view.restoreEnabled);
        m_restore->setWorking(view.restoreWorking);
    }
}

} // namespace quillo
