/*
 * Builds the tray icon's menu from the app model and keeps it current. The constructor adds the
 * session lines, then the app's own items, then connects every model signal the menu reads to one
 * coalescer, and draws the menu once. Each batch of changes then runs refresh() once. refresh()
 * shows either the session lines or a single status line, and emits labelChanged() only when the
 * remaining-time label actually differs. The app items reach the rest of the program only through
 * the TrayCommands callbacks, and each one is skipped when it is empty.
 */
#include "app/gui/shell/tray_controller.h"

#include "app/core/appmodel/app_model.h"
#include "app/gui/kit/refresh_coalescer.h"
#include "app/gui/shell/menu_text.h"

#include <QMenu>

namespace quillo {

namespace {

// A line of the menu that only informs.
QAction* addText(QMenu& menu, const QString& objectName)
{
    // Added with empty text, because refresh() sets the words; being disabled keeps the line from
    // ever being triggered.
    QAction* action = menu.addAction(QString());
    action->setObjectName(objectName);
    action->setEnabled(false);
    return action;
}

} // namespace

TrayController::TrayController(AppModel& model, TrayCommands commands, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_commands(std::move(commands))
    , m_menu(std::make_unique<QMenu>())
{
    // Made before followModel() connects the model's signals to its schedule slot, so a burst of
    // changes in one pass costs a single refresh().
    m_refresh = new RefreshCoalescer(
        this, [this] { refresh(); }, RefreshCoalescer::Timing::beforeTimers);
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    addSessionItems();
    addAppItems();
    followModel();
    // The items start out empty and visible, and the model's signals only fire on later changes,
    // so this first call sets every text and visibility.
    refresh();
}

void TrayController::addSessionItems()
{
    m_activity = addText(*m_menu, QStringLiteral("trayActivity"));
    m_remaining = addText(*m_menu, QStringLiteral("trayRemaining"));
    // Kept so refresh() can hide it together with the session lines while no session is live.
    m_sessionSeparator = m_menu->addSeparator();
    m_pauseRoute = m_menu->addAction(QString());
    m_pauseRoute->setObjectName(QStringLiteral("trayPauseRoute"));
    connect(m_pauseRoute, &QAction::triggered, this, [this] { m_model.sessionMotion().toggleRoutePause(); });
    m_restore = m_menu->addAction(QStringLiteral("Restore Real Location"));
    m_restore->setObjectName(QStringLiteral("trayRestore"));
    connect(m_restore, &QAction::triggered, this, [this] { m_model.session().restore(); });
    m_status = addText(*m_menu, QStringLiteral("trayStatus"));
    m_menu->addSeparator();
}

void TrayController::addAppItems()
{
    QAction* open = m_menu->addAction(QStringLiteral("Open Quillo"));
    open->setObjectName(QStringLiteral("trayOpen"));
    connect(open, &QAction::triggered, this, [this] {
        // Any TrayCommands callback may be empty, and the item then does nothing.
        if (m_commands.openWindow) {
            m_commands.openWindow();
        }
    });
    QAction* check = m_menu->addAction(QStringLiteral("Check for Updates…"));
    check->setObjectName(QStringLiteral("trayCheckForUpdates"));
    connect(check, &QAction::triggered, this, [this] {
        if (m_commands.checkForUpdates) {
            m_commands.checkForUpdates();
        }
    });
    QAction* quit = m_menu->addAction(QStringLiteral("Quit Quillo"));
    quit->setObjectName(QStringLiteral("trayQuit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The window's own Quit item owns the key; here it is only shown.
    quit->setShortcutContext(Qt::WidgetShortcut);
    connect(quit, &QAction::triggered, this, [this] {
        if (m_commands.quit) {
            m_commands.quit();
        }
    });
}

void TrayController::followModel()
{
    // What the menu shows; the activity title reads the motion, the pause and the lock, the remaining time the
    // session and the clock, and Restore's state the session and the busy state.
    connect(&m_model.sessionRecord(), &SessionRecord::sessionChanged, m_refresh, &RefreshCoalescer::schedule);
    for (auto signal : {&SessionMotion::motionChanged, &SessionMotion::isRoutePausedChanged}) {
        connect(&m_model.sessionMotion(), signal, m_refresh, &RefreshCoalescer::schedule);
    }
    connect(&m_model.joystick(), &SessionJoystick::joystickLockedChanged, m_refresh, &RefreshCoalescer::schedule);
    for (auto signal : {&AppModel::nowChanged, &AppModel::busyChanged}) {
        connect(&m_model, signal, m_refresh, &RefreshCoalescer::schedule);
    }
    for (auto signal : {&DevicePoll::phoneChanged, &DevicePoll::phaseChanged}) {
        connect(&m_model.devicePoll(), signal, m_refresh, &RefreshCoalescer::schedule);
    }
}

TrayController::~TrayController() = default;

QString TrayController::label() const
{
    // With no session the label is empty, so toolTip() falls back to the bare name and refresh()
    // sees no label.
    return m_model.sessionRecord().session() ? m_model.sessionControls().remainingLabel() : QString();
}

QString TrayController::toolTip() const
{
    const QString remaining = label();
    // For example, a remaining label of "12 min" gives "Quillo — 12 min".
    return remaining.isEmpty() ? QStringLiteral("Quillo") : QStringLiteral("Quillo — ") + remaining;
}

void TrayController::refresh()
{
    const bool live = m_model.sessionRecord().session().has_value();
    m_activity->setVisible(live);
    m_remaining->setVisible(live);
    m_sessionSeparator->setVisible(live);
    m_restore->setVisible(live);
    // Pause Route shows only during a live session whose motion is a route; its text then follows
    // the paused state below.
    m_pauseRoute->setVisible(live && m_model.sessionMotion().motion().is(MotionMode::Kind::route));
    m_status->setVisible(!live);

    if (live) {
        m_activity->setText(literalMenuText(m_model.sessionControls().activityTitle() + QStringLiteral(": ") +
                                            m_model.sessionRecord().session()->place.title));
        m_remaining->setText(QStringLiteral("Remaining: ") + m_model.sessionControls().remainingLabel());
        m_pauseRoute->setText(m_model.sessionMotion().isRoutePaused() ? QStringLiteral("Resume Route")
                                                                      : QStringLiteral("Pause Route"));
        m_restore->setEnabled(m_model.sessionControls().canRestore());
    } else if (m_model.devicePoll().phone() && m_model.devicePoll().phase().is(DevicePhase::Kind::ready)) {
        m_status->setText(literalMenuText(m_model.devicePoll().phone()->name + QStringLiteral(" · Ready via USB")));
    } else if (m_model.devicePoll().phase().is(DevicePhase::Kind::usbRequired)) {
        m_status->setText(QStringLiteral("Connect USB cable to continue"));
    } else {
        m_status->setText(QStringLiteral("No phone connected"));
    }

    const QString current = label();
    // Emitting only on a real change keeps listeners idle through refreshes that altered other
    // lines, such as the status text.
    if (current != m_lastLabel) {
        m_lastLabel = current;
        Q_EMIT labelChanged();
    }
}

} // namespace quillo
