#pragma once
// The views the main window hosts, each made with the shared model. Slices of the window that are not built
// yet are plain placeholders; each factory is swapped for the real view as it lands, and tests count what the
// window creates.
#include "app/core/model/modes.h"
#include "app/gui/workspace/map_workspace.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace quillo {

class AppModel;
class UpdaterController;

// Which inspector a section shows beside the map; the library sections keep the Change Location one.
enum class InspectorKind { change, route, joystick };
InspectorKind inspectorFor(AppSection section);

// The library sections are drawn over the hidden map.
bool isLibrarySection(AppSection section);

// The sheet shown when several flags are up at once: the first in the order About, Troubleshooting, Android
// tools setup; none while all are down.
enum class SheetKind { none, about, troubleshooting, androidSetup };
SheetKind sheetToShow(const AppModel& model);

// Whether a sheet or the first-run guide covers the window's main area: what lies beneath takes no command then.
bool windowCovered(const AppModel& model);

using ViewFactory = std::function<QWidget*(AppModel& model, QWidget* parent)>;

struct WindowContent {
    ViewFactory sidebar;
    ViewFactory mapPane;
    ViewFactory changeInspector;
    ViewFactory routeInspector;
    ViewFactory joystickInspector;
    ViewFactory favoritesPage;
    ViewFactory historyPage;
    ViewFactory settingsPage;
    ViewFactory onboarding;
    ViewFactory aboutSheet;
    ViewFactory troubleshootingSheet;
    ViewFactory androidSetupSheet;

    // What the program shows, the map pane on the given services; the Settings page checks for updates through
    // the given controller (the program's one by default).
    static WindowContent standard(MapWorkspaceServices mapServices = MapWorkspaceServices::defaults());
    static WindowContent standard(MapWorkspaceServices mapServices, UpdaterController& updater);
    // The frame alone (tests of the frame): placeholders for the map pane, a bare guide that only covers the
    // window and can be skipped.
    static WindowContent bare();
};

// A plain stand-in: the name of what will be there, centred on the window's background.
QWidget* makePlaceholder(const QString& objectName, const QString& text, QWidget* parent);

} // namespace quillo
