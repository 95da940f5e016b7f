#pragma once
// The whole window as a user meets it: the model's own polls find a ready iPhone on USB, the map search finds the
// Eiffel Tower for any text, and keys go to the window as the user types them (a shortcut, else the focused
// control). In an appearance, for screenshots; with the store as the test prepares it (the guide done).
#include "app/gui/kit/color_scheme.h"
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/update_controller.h"

#include "core_harness.h"

#include <functional>
#include <memory>

namespace shelltest {

struct WindowRig : coretest::CoreHarness {
    explicit WindowRig(quillo::ColorScheme scheme = quillo::ColorScheme::light,
                       const std::function<void(quillo::Store&)>& prepare = {});
    ~WindowRig();

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Typed letter by letter (lower-case letters only).
    void type(const QString& letters);
    void click(QWidget* control);
    // The phone unplugged: the model's poll finds none, and the columns show the banner that asks for one.
    void unplugPhone();

    template <typename T = QWidget>
    T* named(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    quillo::UpdaterController updater;
    std::unique_ptr<quillo::MainWindow> window;
};

} // namespace shelltest
