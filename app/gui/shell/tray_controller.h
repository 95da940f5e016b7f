#pragma once
// The menu-bar extra of other desktops, as a tray menu and label that follow the model. It needs no tray:
// tests drive the menu and read the label directly, and TrayIcon shows both where the desktop has a tray.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace quillo {

class AppModel;
class RefreshCoalescer;

struct TrayCommands {
    std::function<void()> openWindow;
    std::function<void()> checkForUpdates;
    std::function<void()> quit;
};

class TrayController final : public QObject {
    Q_OBJECT

public:
    TrayController(AppModel& model, TrayCommands commands, QObject* parent = nullptr);
    ~TrayController() override;

    QMenu* menu() const { return m_menu.get(); }
    // Beside the scope symbol: the remaining time of a live session, empty without one.
    QString label() const;
    // The label for a tray, which shows only an icon: the product's name, then the remaining time.
    QString toolTip() const;

    // Brings every item and the label up to date with the model (also run on each change of it).
    void refresh();

Q_SIGNALS:
    void labelChanged();

private:
    // The menu's items in their order: those of the session, then those of the app.
    void addSessionItems();
    void addAppItems();
    // Refreshes after each change of what the menu shows.
    void followModel();

    AppModel& m_model;
    TrayCommands m_commands;
    std::unique_ptr<QMenu> m_menu;
    QAction* m_activity = nullptr;
    QAction* m_remaining = nullptr;
    QAction* m_sessionSeparator = nullptr;
    QAction* m_pauseRoute = nullptr;
    QAction* m_restore = nullptr;
    QAction* m_status = nullptr;
    QString m_lastLabel;
    RefreshCoalescer* m_refresh;
};

} // namespace quillo
