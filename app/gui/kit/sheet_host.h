#pragma once
// In-window sheets: a scrim over the window's content and a centred panel. Each opening builds a fresh view from
// a factory (so no state leaks from the last time); Esc or dismiss() closes it and runs the dismiss callback,
// which is where the presenting flag is cleared. Esc first offers the view a close event, as a window's close
// button does: a view that ignores it (work running that must stay in sight) keeps the sheet up. While up, the
// sheet holds the keyboard: the focus goes into it, the keys typed there stay there (see cover_layer.h), and the
// focus goes back where it was when the sheet closes. Screen readers find the sheet as a modal dialog named by its
// view's window title, and nothing of what it covers (see coveredBySheet).
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace quillo {

class Tween;

class SheetHost : public QWidget {
    Q_OBJECT
public:
    // Covers the whole of the given widget (usually the window's central widget) while a sheet shows.
    explicit SheetHost(QWidget* over);

    using Factory = std::function<QWidget*()>;
    void present(const Factory& makeView, std::function<void()> onDismiss = {});
    // Closes the sheet whatever the view says (its flag went down elsewhere).
    void dismiss();
    // The user's way out: closes the sheet unless the view refuses its close event; true when it closed.
    bool requestDismiss();
    bool isPresented() const { return m_view != nullptr; }
    QWidget* view() const { return m_view; }
    // The panel's rectangle within the host.
    QRect panelRect() const;
    // Puts the keyboard focus on the sheet's first control (or the host, for a sheet without any).
    void takeFocus();
    // The event the widget a sheet lies in (the host's parent) is sent when a sheet comes up there or goes.
    static QEvent::Type coverChangedEvent();

Q_SIGNALS:
    void dismissed();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab goes round the sheet's controls.
    bool focusNextPrevChild(bool next) override;

private:
    void placePanel();

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_focusBefore;
    QWidget* m_panel;
    std::function<void()> m_onDismiss;
    Tween* m_shown;
};

// Binds a sheet to a boolean flag: presents a fresh view whenever the flag turns true, clears the flag when the
// sheet is dismissed, and closes the sheet when the flag turns false elsewhere.
template <typename Model, typename Signal>
void bindSheet(SheetHost* host, Model* model, Signal changed, bool (Model::*get)() const, void (Model::*set)(bool),
               SheetHost::Factory makeView)
{
    QObject::connect(model, changed, host, [host, model, get, set, makeView] {
        const bool wanted = (model->*get)();
        if (wanted && !host->isPresented()) {
            QPointer<Model> guard(model);
            host->present(makeView, [guard, set] {
                if (guard) {
                    (guard.data()->*set)(false);
                }
            });
        } else if (!wanted && host->isPresented()) {
            host->dismiss();
        }
    });
}

// Whether a sheet that is up lies over `widget`: a sibling of it raised above it holds a presented sheet. A screen
// reader leaves out what a sheet covers, as a sighted user cannot see or reach it either.
bool coveredBySheet(const QWidget* widget);

} // namespace quillo
