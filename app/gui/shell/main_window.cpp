#include "app/gui/shell/main_window.h"

#include "app/core/appmodel/app_model.h"
#include "app/gui/kit/focus_chain.h"
#include "app/gui/kit/resting_pointer.h"
#include "app/gui/kit/sheet_host.h"
#include "app/gui/shell/app_menus.h"
#include "app/gui/shell/root_view.h"
#include "app/gui/shell/update_controller.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QWindow>

namespace quillo {

MainWindow::MainWindow(AppModel& model, UpdaterController& updater, const WindowContent& content,
                       std::function<void()> quit, QWidget* parent)
    : QMainWindow(parent)
    , m_model(model)
    , m_quit(std::move(quit))
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Quillo"));
    m_root = new RootView(model, content, this);
    setCentralWidget(m_root);
    m_menus = new AppMenus(
        model, updater, [this] { m_quit(); }, *menuBar(), this);
    // Every check (menus, tray, Settings) goes through the one controller; a page no browser opened is a failure.
    connect(&updater, &UpdaterController::pageNotOpened, this,
            [this](const QUrl& page) { m_model.bannerDisplay().showFailure(unopenedPageSentence(page)); });
    resize(defaultWindowSize.width(), defaultWindowSize.height() + menuBar()->sizeHint().height());
    // The focus starts on the window itself, on no control: left alone, Qt hands it to the first stop, "Collapse
    // sidebar", and Space right after start would collapse the sidebar. Tab goes on to the first stop from here;
    // the guide, when it shows, takes the focus into itself.
    setFocus(Qt::OtherFocusReason);
    // Hover follows what scrolls, moves or resizes under a pointer at rest, for every control of the window.
    new RestingPointer(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::bringForward()
{
    // A window closed for quitting stays closed: the item never opens a new one.
    if (!isVisible()) {
        return;
    }
    if (isMinimized()) {
        // Back to the state it had before it was minimised: a maximised or full-screen window stays so.
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    raise();
    activateWindow();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Exposure reaches the window's surface, not the widget: watch it there (installing twice changes nothing).
    if (QWindow* surface = windowHandle()) {
        surface->installEventFilter(this);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle()) {
        setOnScreen(!isMinimized() && windowHandle()->isExposed());
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::focusNextPrevChild(bool next)
{
    // What floats over the window outside the root view (a popover) hands its focus on here when it goes, for no
    // key either.
    return handFocusOnQuietly(this, next) || QMainWindow::focusNextPrevChild(next);
}

bool MainWindow::event(QEvent* event)
{
    // A sheet over the whole window that the model does not know of (the Developer Mode confirmation) came or went.
    if (event->type() == SheetHost::coverChangedEvent() && m_menus) {
        m_menus->refresh();
        return true;
    }
    return QMainWindow::event(event);
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        setOnScreen(!isMinimized() && (!windowHandle() || !windowHandle()->isVisible() || windowHandle()->isExposed()));
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::setOnScreen(bool onScreen)
{
    if (onScreen == m_onScreen) {
        return;
    }
    m_onScreen = onScreen;
    // Off screen every update is dropped, so nothing paints and the pulses, which go on only once a frame has
    // been painted, rest. Back on screen the whole window paints afresh and they go on.
    setUpdatesEnabled(onScreen);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closeAllowed) {
        event->accept();
        return;
    }
    // The window's close button is the sheet's way out too, and the install sheet has none while it works:
    // the window stays with the sheet in sight. Quitting from the menu, the tray or a signal still goes ahead.
    if (m_model.androidToolsSetup().androidToolsInstalling()) {
        event->ignore();
        QApplication::beep();
        return;
    }
    // Closing the window quits the app, but only after the phone has its real location back: the window goes
    // away at once and the process follows when the quit sequence is done.
    event->ignore();
    hide();
    m_quit();
}

} // namespace quillo
