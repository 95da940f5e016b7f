#pragma once
// The app's one window: the menu bar and the root view. Closing it quits the app through the quit sequence,
// except while the Android tools are being installed: then the window stays, as its sheet does. While it is
// minimised or not exposed at all, nothing in it is painted, and so its pulses rest; the model and its clock go on.
#include <QMainWindow>

#include <functional>

namespace quillo {

class AppMenus;
class AppModel;
class RootView;
class UpdaterController;
struct WindowContent;

inline constexpr QSize defaultWindowSize{1220, 780};

class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    MainWindow(AppModel& model, UpdaterController& updater, const WindowContent& content, std::function<void()> quit,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    RootView& rootView() const { return *m_root; }
    AppMenus& menus() const { return *m_menus; }

    // Once the quit sequence has finished, closing goes through without asking again.
    void allowClose() { m_closeAllowed = true; }
    // "Open Quillo": the window forward and focused.
    void bringForward();
    // Whether the window is on screen (not minimised, and exposed): off screen it paints nothing.
    bool onScreen() const { return m_onScreen; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    AppModel& m_model;
    RootView* m_root = nullptr;
    AppMenus* m_menus = nullptr;
    std::function<void()> m_quit;
    bool m_closeAllowed = false;
    bool m_onScreen = true;
    void setOnScreen(bool onScreen);
};

} // namespace quillo
