#pragma once
// The window's menu bar: the app menu "Quillo" (About, Check for Updates…, Quit) and the "Location" menu with
// its shortcuts. Every item acts through the model; titles and enabled states follow it. While a sheet or the
// first-run guide covers the window (or any sheet over its content), every item but Quit is unavailable.
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;

namespace quillo {

class AppModel;
class RefreshCoalescer;
class UpdaterController;

class AppMenus final : public QObject {
    Q_OBJECT

public:
    // Fills the menu bar; `quit` runs the app's one quit sequence.
    AppMenus(AppModel& model, UpdaterController& updater, std::function<void()> quit, QMenuBar& bar,
             QObject* parent = nullptr);

    // The item of that object name, or none.
    QAction* action(const QString& objectName) const;

    // Brings titles and enabled states up to date with the model (also run on each change of it).
    void refresh();

private:
    // The menus in the bar's order, and the five sections' items of "Location".
    void addAppMenu(QMenuBar& bar, std::function<void()> quit);
    void addLocationMenu(QMenuBar& bar);
    void addSectionItems(QMenu& location);
    // Refreshes after each change of what the items' titles and states read.
    void followModel();
    QAction* add(QMenu& menu, const QString& objectName, const QString& title, const QKeySequence& shortcut,
                 std::function<void()> run);

    AppModel& m_model;
    UpdaterController& m_updater;
    const QMenuBar& m_bar;
    QList<QAction*> m_actions;
    RefreshCoalescer* m_refresh;
};

} // namespace quillo
