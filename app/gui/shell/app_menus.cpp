#include "app/gui/shell/app_menus.h"

#include "app/core/appmodel/app_model.h"
#include "app/gui/kit/refresh_coalescer.h"
#include "app/gui/kit/sheet_host.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/shell/window_content.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace quillo {

namespace {

// Whether a sheet the model does not know of (the Developer Mode confirmation) lies over the content of the window
// that holds the menu bar.
bool sheetOverContent(const QMenuBar& bar)
{
    const auto* window = qobject_cast<const QMainWindow*>(bar.window());
    return window && coveredBySheet(window->centralWidget());
}

} // namespace

AppMenus::AppMenus(AppModel& model, UpdaterController& updater, std::function<void()> quit, QMenuBar& bar,
                   QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_updater(updater)
    , m_bar(bar)
{
    m_refresh = new RefreshCoalescer(
        this, [this] { refresh(); }, RefreshCoalescer::Timing::beforeTimers);
    // Each title takes Alt and its first letter, as menus do on this desktop: the marker only underlines the letter.
    addAppMenu(bar, std::move(quit));
    addLocationMenu(bar);

    // F10 opens the first menu, as on GNOME and KDE; from there the arrows go through the menu bar.
    auto* openMenus = new QShortcut(QKeySequence(Qt::Key_F10), &bar);
    openMenus->setContext(Qt::WindowShortcut);
    connect(openMenus, &QShortcut::activated, &bar, [&bar] { bar.setActiveAction(bar.actions().constFirst()); });

    followModel();
    refresh();
}

void AppMenus::addAppMenu(QMenuBar& bar, std::function<void()> quit)
{
    QMenu* app = bar.addMenu(QStringLiteral("&Quillo"));
    app->setObjectName(QStringLiteral("appMenu"));
    add(*app, QStringLiteral("aboutAction"), QStringLiteral("About Quillo"), {},
        [this] { m_model.setShowAboutSheet(true); });
    add(*app, QStringLiteral("checkForUpdatesAction"), QStringLiteral("Check for Updates…"), {},
        [this] { m_updater.checkForUpdatesNow(); });
    app->addSeparator();
    QAction* quitAction = add(*app, QStringLiteral("quitAction"), QStringLiteral("Quit Quillo"),
                              QKeySequence(Qt::CTRL | Qt::Key_Q), std::move(quit));
    quitAction->setMenuRole(QAction::QuitRole);
}

void AppMenus::addLocationMenu(QMenuBar& bar)
{
    QMenu* location = bar.addMenu(QStringLiteral("&Location"));
    location->setObjectName(QStringLiteral("locationMenu"));
    add(*location, QStringLiteral("findPlaceAction"), QStringLiteral("Find a Place"),
        QKeySequence(Qt::CTRL | Qt::Key_F), [this] { m_model.placeChoice().requestSearchFocus(); });
    add(*location, QStringLiteral("changeLocationHereAction"), QStringLiteral("Change Location Here"),
        QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { m_model.session().changeLocation(); });
    add(*location, QStringLiteral("restoreAction"), QStringLiteral("Restore Real Location"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), [this] { m_model.session().restore(); });
    location->addSeparator();
    add(*location, QStringLiteral("importGpxAction"), QStringLiteral("Import GPX Route…"),
        QKeySequence(Qt::CTRL | Qt::Key_O), [this] { m_model.library().importGPX(); });
    add(*location, QStringLiteral("exportGpxAction"), QStringLiteral("Export GPX Route…"),
        QKeySequence(Qt::CTRL | Qt::Key_E), [this] { m_model.library().exportGPX(); });
    location->addSeparator();
    addSectionItems(*location);
    location->addSeparator();
    add(*location, QStringLiteral("toggleSidebarAction"), QString(), QKeySequence(Qt::CTRL | Qt::Key_Backslash),
        [this] { m_model.preferences().toggleSidebar(); });
    location->addSeparator();
    add(*location, QStringLiteral("standardMapAction"), QStringLiteral("Standard Map"), {},
        [this] { m_model.setMapStyle(MapStyleOption::standard); });
    add(*location, QStringLiteral("hybridMapAction"), QStringLiteral("Hybrid Map"), {},
        [this] { m_model.setMapStyle(MapStyleOption::hybrid); });
    add(*location, QStringLiteral("satelliteMapAction"), QStringLiteral("Satellite Map"), {},
        [this] { m_model.setMapStyle(MapStyleOption::satellite); });
    location->addSeparator();
    add(*location, QStringLiteral("setupGuideAction"), QStringLiteral("Setup Guide…"), {}, [this] {
        // The step first, so the guide never opens on the step it was last left at.
        m_model.phoneSetup().setOnboardingStep(OnboardingStep::welcome);
        m_model.phoneSetup().setShowOnboarding(true);
    });
    add(*location, QStringLiteral("troubleshootingAction"), QStringLiteral("Troubleshooting…"), {},
        [this] { m_model.setShowTroubleshootingSheet(true); });
}

void AppMenus::addSectionItems(QMenu& location)
{
    const struct {
        const char* name;
        const char* title;
        Qt::Key key;
        AppSection section;
    } sections[] = {
        {"changeSectionAction", "Change Location", Qt::Key_1, AppSection::change},
        {"routeSectionAction", "Simulate Route", Qt::Key_2, AppSection::route},
        {"joystickSectionAction", "Move Freely", Qt::Key_3, AppSection::joystick},
        {"favoritesSectionAction", "Favorites", Qt::Key_4, AppSection::favorites},
        {"historySectionAction", "History", Qt::Key_5, AppSection::history},
    };
    for (const auto& entry : sections) {
        add(location, QString::fromLatin1(entry.name), QString::fromUtf8(entry.title),
            QKeySequence(Qt::CTRL | entry.key),
            [this, section = entry.section] { m_model.placeChoice().setSection(section); });
    }
}

void AppMenus::followModel()
{
    // What the items' states read: whether a place can be changed to or teleported to live reads the phase, the
    // selected place, the busy state and the session; Restore reads the session and the busy state.
    connect(&m_model, &AppModel::busyChanged, m_refresh, &RefreshCoalescer::schedule);
    connect(&m_model.sessionRecord(), &SessionRecord::sessionChanged, m_refresh, &RefreshCoalescer::schedule);
    connect(&m_model.preferences(), &Preferences::sidebarCollapsedChanged, m_refresh, &RefreshCoalescer::schedule);
    connect(&m_model.placeChoice(), &PlaceChoice::selectedChanged, m_refresh, &RefreshCoalescer::schedule);
    connect(&m_model.devicePoll(), &DevicePoll::phaseChanged, m_refresh, &RefreshCoalescer::schedule);
    connect(&m_model.routeEditor(), &RouteEditor::routeStopsChanged, m_refresh, &RefreshCoalescer::schedule);
    connect(&m_updater, &UpdaterController::canCheckForUpdatesChanged, m_refresh, &RefreshCoalescer::schedule);
    // And what covers the window: a sheet, the guide.
    for (auto signal : {&AppModel::showAboutSheetChanged, &AppModel::showTroubleshootingSheetChanged,
                        &AppModel::showAndroidSetupSheetChanged}) {
        connect(&m_model, signal, m_refresh, &RefreshCoalescer::schedule);
    }
    connect(&m_model.phoneSetup(), &PhoneSetup::showOnboardingChanged, m_refresh, &RefreshCoalescer::schedule);
}

QAction* AppMenus::add(QMenu& menu, const QString& objectName, const QString& title, const QKeySequence& shortcut,
                       std::function<void()> run)
{
    QAction* action = menu.addAction(title);
    action->setObjectName(objectName);
    action->setShortcut(shortcut);
    // The menu bar's items work from anywhere in the window, whichever control has focus.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [run = std::move(run)] {
        if (run) {
            run();
        }
    });
    m_actions.append(action);
    return action;
}

QAction* AppMenus::action(const QString& objectName) const
{
    for (QAction* action : m_actions) {
        if (action->objectName() == objectName) {
            return action;
        }
    }
    return nullptr;
}

void AppMenus::refresh()
{
    // A sheet or the guide over the window is modal: the items, which act on the window beneath it (or open another
    // sheet there), wait until it goes, keys included. Quitting is the app's, and stays.
    const bool covered = windowCovered(m_model) || sheetOverContent(m_bar);
    const auto enable = [this, covered](const char* name, bool when) {
        action(QString::fromLatin1(name))->setEnabled(!covered && when);
    };
    for (QAction* item : std::as_const(m_actions)) {
        item->setEnabled(!covered);
    }
    action(QStringLiteral("quitAction"))->setEnabled(true);
    enable("checkForUpdatesAction", m_updater.checkItemEnabled());
    enable("changeLocationHereAction",
           m_model.sessionControls().canChange() || m_model.sessionControls().canTeleportLive());
    enable("restoreAction", m_model.sessionControls().canRestore());
    enable("exportGpxAction", m_model.routeEditor().routeStops().size() >= 2);
    action(QStringLiteral("toggleSidebarAction"))
        ->setText(m_model.preferences().sidebarCollapsed() ? QStringLiteral("Show Sidebar")
                                                           : QStringLiteral("Hide Sidebar"));
}

} // namespace quillo
