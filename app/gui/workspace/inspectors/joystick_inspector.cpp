/*
 * Builds the Move Freely inspector column from top to bottom and keeps it in step with the model.
 * The constructor fills the frame's scrolling cards in screen order: the header, an attention
 * slot, the position card, the Quick Nudge row, the speed section, the switch card and the
 * duration selector. It then puts the footer buttons into the fixed bar. refresh() takes a
 * snapshot of the model through joystickInputs(), turns it into flags and texts with
 * joystickLayout(), and copies those onto the widgets. Clicks are only forwarded to model calls,
 * and the model signals registered with refreshOn() bring the result back through refresh().
 */
#include "app/gui/workspace/inspectors/joystick_inspector.h"

#include "app/core/appmodel/app_model.h"
#include "app/gui/kit/card_surface.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/hoverable_button.h"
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
#include "app/gui/workspace/inspectors/inspector_tiles.h"
#include "app/gui/workspace/inspectors/joystick_rules.h"
#include "app/gui/workspace/inspectors/speed_control_section.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {
namespace {

// The shortcut hint in the desktop's own word for the modifier.
QString nudgeShortcutHint()
{
#ifdef Q_OS_MACOS
    return QStringLiteral("⌥ + Arrows");
#else
    return QStringLiteral("Alt + Arrows");
#endif
}

// One row of the switch card: the title, then the switch at the trailing edge.
QWidget* switchRow(const QString& title, ToggleSwitch* toggle, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    // Only vertical padding is set here, because the switch card supplies the horizontal padding
    // through its content margins.
    layout->setContentsMargins(0, style::Spacing::switchRowPadding, 0, style::Spacing::switchRowPadding);
    // A stretch of 1 gives the title all the spare width, so a long title elides and the switch
    // stays at the trailing edge.
    layout->addWidget(new ElidedLabel(title, brandFont(style::TypeScale::switchRowTitle), BrandColor::text, row), 1);
    // The switch is created without a parent in addSwitches(), so it is reparented into its row
    // here. Its accessible name is the row's title, so a screen reader announces the switch by
    // what it controls.
    toggle->setParent(row);
    toggle->setAccessibleName(title);
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

JoystickInspector::JoystickInspector(AppModel& model, QWidget* parent)
    : InspectorColumn(model, QStringLiteral("joystickInspector"), parent)
{
    // Each add step appends to frame().cards, so the order of these calls is the order of the
    // cards on screen.
    addHeader();
    addAttentionSlot();
    addPositionCard();
    addNudges();
    // The speed section is bound to the route editor rather than to the joystick.
    m_speed = new SpeedControlSection(m_model.routeEditor(), frame().content);
    // As with the nudge row below, the section is added with the overhang it reports for its
    // shadow.
    addWithShadowOverhang(*frame().cards, m_speed, SpeedControlSection::shadowOverhang());
    addSwitches();
    // The session length stands on the column itself, as in the route column (only Change Location cards it).
    m_durationSelector = new DurationSelector(&m_model.preferences(), frame().content);
    frame().cards->addWidget(m_durationSelector);
    // The stretch after the last card keeps the cards packed at the top. The actions go into the
    // separate bar, not into this list.
    frame().cards->addStretch(1);
    addActions();

    // Only what the column shows: the one-second clock changes none of it, so it causes no repaint here.
    refreshOn({&AppModel::busyChanged, &AppModel::followLivePinChanged});
    refreshOn(m_model.sessionRecord(), {&SessionRecord::sessionChanged});
    refreshOn(m_model.joystick(), {&SessionJoystick::joystickBearingChanged});
    refreshOn(m_model.placeChoice(), {&PlaceChoice::selectedChanged});
    refreshOn(m_model.preferences(), {&Preferences::naturalDriftChanged});
    refreshOn(m_model.devicePoll(), {&DevicePoll::phaseChanged});
    // Every label and button text starts out empty, so this first refresh fills them before any
    // model signal fires.
    refresh();
}

void JoystickInspector::addHeader()
{
    QWidget* content = frame().content;
    auto* header = new QVBoxLayout;
    header->setSpacing(style::Spacing::inspectorHeaderGap);
    auto* title = new ElidedLabel(QStringLiteral("Move Freely"), brandFont(style::TypeScale::inspectorTitle),
                                  BrandColor::text, content);
    title->setObjectName(QStringLiteral("inspectorTitle"));
    // The title gets the heading role so assistive tools can treat it as the start of the column.
    title->setAccessibleRole(QAccessible::Heading);
    header->addWidget(title);
    auto* explanation = new ParagraphLabel(
        QStringLiteral("Drag the pad on the map to steer in 360°, or use Auto-walk to keep going hands-free."),
        brandFont(style::TypeScale::inspectorSubtitle), BrandColor::secondary, 0, content);
    explanation->setObjectName(QStringLiteral("inspectorSubtitle"));
    header->addWidget(explanation);
    // The header is a layout rather than a widget, so its title and explanation take their gap
    // from the header spacing, not from the cards' spacing.
    frame().cards->addLayout(header);
}

void JoystickInspector::addPositionCard()
{
    m_positionCard = new CardSurface(
        CardStyle{style::Spacing::cardPadding, style::Radius::card, BrandColor::card, false}, frame().content);
    m_positionCard->setObjectName(QStringLiteral("positionCard"));
    m_positionCard->contentLayout()->setSpacing(style::Spacing::positionCardGap);
    // The eyebrow and the labels below start empty; refresh() fills them, and it updates them only
    // while the card is shown.
    m_positionEyebrow = new SectionEyebrow(QString(), m_positionCard);
    m_positionEyebrow->setObjectName(QStringLiteral("positionEyebrow"));
    m_positionCard->contentLayout()->addWidget(m_positionEyebrow);
    m_positionTitle =
        new ElidedLabel(QString(), brandFont(style::TypeScale::inspectorCardTitle), BrandColor::text, m_positionCard);
    m_positionTitle->setObjectName(QStringLiteral("positionTitle"));
    m_positionCard->contentLayout()->addWidget(m_positionTitle);
    auto* coordinateRow = new QHBoxLayout;
    m_coordinates =
        new ElidedLabel(QString(), monoFont(style::TypeScale::coordinates), BrandColor::secondary, m_positionCard);
    m_coordinates->setObjectName(QStringLiteral("positionCoordinates"));
    coordinateRow->addWidget(m_coordinates);
    // The stretch keeps the coordinates at the leading edge and the compass at the trailing edge.
    coordinateRow->addStretch(1);
    m_compass =
        new ElidedLabel(QString(), brandFont(style::TypeScale::compassHeading), BrandColor::accent, m_positionCard);
    m_compass->setObjectName(QStringLiteral("positionCompass"));
    // With tabular (equal-width) digits, the right-aligned heading keeps its width as the
    // bearing's digits change.
    m_compass->setTabularDigits(true);
    m_compass->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    coordinateRow->addWidget(m_compass);
    m_positionCard->contentLayout()->addLayout(coordinateRow);
    frame().cards->addWidget(m_positionCard);
}

void JoystickInspector::addNudges()
{
    QWidget* content = frame().content;
    auto* nudge = new QVBoxLayout;
    nudge->setSpacing(style::Spacing::sectionItemGap);
    auto* nudgeHeader = new QHBoxLayout;
    nudgeHeader->addWidget(new SectionEyebrow(QStringLiteral("Quick Nudge"), content));
    nudgeHeader->addStretch(1);
    auto* hint =
        new ElidedLabel(nudgeShortcutHint(), brandFont(style::TypeScale::shortcutHint), BrandColor::secondary, content);
    hint->setObjectName(QStringLiteral("nudgeShortcutHint"));
    nudgeHeader->addWidget(hint);
    nudge->addLayout(nudgeHeader);
    m_nudgeRow = new QWidget(content);
    m_nudgeRow->setObjectName(QStringLiteral("nudgeRow"));
    auto* nudges = new QHBoxLayout(m_nudgeRow);
    nudges->setSpacing(style::Spacing::choiceGap);
    // The index i matches each button to m_nudges, which holds four entries, the same count that
    // nudgeChoices() returns.
    for (std::size_t i = 0; i < nudgeChoices().size(); ++i) {
        const NudgeChoice& choice = nudgeChoices()[i];
        auto* button = new NudgeButton(choice.symbol, QString::fromLatin1(choice.letter), m_nudgeRow);
        // The object name is built from the letter, so the north button is named "nudgeN".
        button->setObjectName(QStringLiteral("nudge") + QString::fromLatin1(choice.letter));
        // The button's own shortcut: it fires only while the button is shown and enabled, so only while this
        // column is on screen and the phone can be moved.
        button->setShortcut(QKeySequence(Qt::ALT | Qt::Key(choice.key)));
        // The tooltip shows the same key sequence in the platform's native wording.
        button->setToolTip(QKeySequence(Qt::ALT | Qt::Key(choice.key)).toString(QKeySequence::NativeText));
        // The model is the connection's context, so the connection ends with the model. The
        // offsets are captured by value, so the north button always sends (0, -1), which moves
        // north because dy grows to the south.
        connect(button, &QAbstractButton::clicked, &m_model,
                [this, dx = choice.dx, dy = choice.dy] { m_model.joystick().nudgeJoystick(dx, dy); });
        nudges->addWidget(button, 1);
        m_nudges[i] = button;
    }
    // The row paints the tiles' shadows, which reach into the spacing below it.
    const QMarginsF nudgeShadow = NudgeButton::shadowExtent();
    // Each shadow extent is rounded up to whole pixels. The top margin stays 0, and only the left,
    // right and bottom overhangs are reserved.
    addWithShadowOverhang(*nudge, m_nudgeRow,
                          QMargins(int(std::ceil(nudgeShadow.left())), 0, int(std::ceil(nudgeShadow.right())),
                                   int(std::ceil(nudgeShadow.bottom()))));
    frame().cards->addLayout(nudge);
}

void JoystickInspector::addSwitches()
{
    // The card has no padding of its own. The horizontal padding comes from the content margins
    // and the vertical padding from each row, so the hairline sits flush between the two rows.
    auto* switches = new CardSurface(CardStyle{0, style::Radius::card, BrandColor::card, false}, frame().content);
    switches->setObjectName(QStringLiteral("switchCard"));
    switches->contentLayout()->setContentsMargins(style::Spacing::cardPadding, 0, style::Spacing::cardPadding, 0);
    switches->contentLayout()->setSpacing(0);
    // The switch starts at the model's value, and refresh() sets it again from the model each
    // time.
    m_follow = new ToggleSwitch(m_model.followLivePin());
    m_follow->setObjectName(QStringLiteral("followLivePinSwitch"));
    // clicked delivers the switch's new checked state. The model's change signal then runs
    // refresh(), which sets the switch to whatever the model now holds.
    connect(m_follow, &QAbstractButton::clicked, &m_model, [this](bool on) { m_model.setFollowLivePin(on); });
    switches->contentLayout()->addWidget(switchRow(QStringLiteral("Follow live pin on map"), m_follow, switches));
    switches->contentLayout()->addWidget(new Hairline(switches));
    m_drift = new ToggleSwitch(m_model.preferences().naturalDrift());
    m_drift->setObjectName(QStringLiteral("naturalDriftSwitch"));
    // followLivePinChanged and naturalDriftChanged are both registered with refreshOn(), so either
    // switch is re-synced after the model takes the value.
    connect(m_drift, &QAbstractButton::clicked, &m_model,
            [this](bool on) { m_model.preferences().setNaturalDrift(on); });
    switches->contentLayout()->addWidget(switchRow(QStringLiteral("Natural GPS drift"), m_drift, switches));
    frame().cards->addWidget(switches);
}

void JoystickInspector::addActions()
{
    // The action bar stays put under the scrolling cards.
    QWidget* bar = frame().bar;
    QVBoxLayout* actions = frame().actions;
    m_hint = new ActionBlockedHint(&m_model, false, false, bar);
    actions->addWidget(m_hint);
    // The start and restore buttons are created without text. refresh() sets their text and
    // symbol, because both depend on the busy state.
    m_start = new HoverableButton(QString(), PrimaryButtonStyle{true, style::Buttons::inspectorAction}, bar);
    m_start->setObjectName(QStringLiteral("startMovingButton"));
    m_teleport = new HoverableButton(QStringLiteral("Change Location Here"),
                                     PrimaryButtonStyle{true, style::Buttons::inspectorAction}, bar);
    m_teleport->setObjectName(QStringLiteral("changeLocationHereButton"));
    m_teleport->setSymbol(SymbolName("location.north.fill"), kInspectorActionSymbol, style::Spacing::actionSymbolGap);
    m_restore = new HoverableButton(QString(), DestructiveButtonStyle{style::Buttons::inspectorAction}, bar);
    m_restore->setObjectName(QStringLiteral("restoreButton"));
    // The buttons stack in this order in the footer. refresh() decides which of them are visible:
    // start without a session, teleport and restore with one.
    for (HoverableButton* button : {m_start, m_teleport, m_restore}) {
        actions->addWidget(button);
    }
    // Each button calls the session lifecycle directly; the inspector adds no checks of its own
    // beyond the enabled state that refresh() sets.
    connect(m_start, &QAbstractButton::clicked, &m_model.session(), &SessionLifecycle::startJoystickSession);
    connect(m_teleport, &QAbstractButton::clicked, &m_model.session(), &SessionLifecycle::changeLocation);
    connect(m_restore, &QAbstractButton::clicked, &m_model.session(), &SessionLifecycle::restore);
}

void JoystickInspector::refresh()
{
    // Every decision below comes from this layout value, so any change to what the column shows
    // belongs in joystickLayout(), not here.
    const JoystickLayout view = joystickLayout(joystickInputs(m_model));

    m_positionCard->setVisible(view.showPosition);
    if (view.showPosition) {
        m_positionEyebrow->setTitle(view.positionEyebrow);
        m_positionTitle->setText(view.positionTitle);
        m_coordinates->setText(view.coordinates);
        // The compass is cleared and hidden while the joystick is at rest, because there is no
        // bearing then.
        m_compass->setText(view.compass.value_or(QString()));
        m_compass->setVisible(view.compass.has_value());
    }
    // Disabled buttons take neither clicks nor their shortcuts.
    m_nudgeRow->setEnabled(view.nudgesEnabled);

    // After a click these lines set the switches back from the model, so a value the model did not
    // take does not stay shown.
    m_follow->setChecked(m_model.followLivePin());
    m_drift->setChecked(m_model.preferences().naturalDrift());
    // The duration selector shows only when no session is live.
    m_durationSelector->setVisible(view.showDuration);

    m_start->setVisible(view.showStart);
    m_start->setText(view.startWorking ? QStringLiteral("Starting…") : QStringLiteral("Start moving here"));
    // While starting, the symbol is removed, so only the "Starting…" text and the spinner show.
    m_start->setSymbol(view.startWorking ? std::nullopt : std::optional(SymbolName("dpad.fill")),
                       kInspectorActionSymbol, style::Spacing::actionSymbolGap);
    // The style follows startEnabled. startWorking needs busy to be changing, while startEnabled
    // needs busy to be idle, so a starting button always has the disabled look.
    m_start->setButtonStyle(PrimaryButtonStyle{view.startEnabled, style::Buttons::inspectorAction});
    m_start->setEnabled(view.startEnabled);
    // Starting, the button has the disabled look: its spinner is white on the dark appearance and keeps the
    // tertiary ink on the light one's pale fill, where white would vanish.
    m_start->setWorking(view.startWorking);

    m_teleport->setVisible(view.showTeleport);
    m_restore->setVisible(view.showRestore);
    // While restoring the spinner stands alone.
    m_restore->setText(view.restoreWorking ? QString() : QStringLiteral("Restore Real Location"));
    // The accessible name is always set, so the button still has a spoken name while its visible
    // text is empty during a restore.
    m_restore->setAccessibleName(QStringLiteral("Restore Real Location"));
    m_restore->setSymbol(view.restoreWorking ? std::nullopt : std::optional(SymbolName("arrow.uturn.backward")),
                         kInspectorActionSymbol, style::Spacing::actionSymbolGap);
    // While restoring, joystickLayout() keeps this button enabled even when canRestore is false.
    m_restore->setEnabled(view.restoreEnabled);
    m_restore->setWorking(view.restoreWorking);
}

} // namespace quillo
