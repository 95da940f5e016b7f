#pragma once
// The small controls floating over the map: the style switch, the route hint, the live-session pill and the
// zoom column. They hold no state: they draw from the model and act through it or through the pane's camera.
#include "app/core/model/modes.h"
#include "app/gui/kit/choice_state.h"
#include "app/gui/kit/painted_text.h"
#include "app/gui/workspace/overlay_button.h"

#include <QWidget>
#include <functional>

namespace quillo {

class AppModel;
class RouteEditor;

// Screen readers hear it as the group of map styles it is.
class MapStyleSwitch final : public ChoiceGroup {
    Q_OBJECT
public:
    explicit MapStyleSwitch(AppModel& model, QWidget* parent = nullptr);
    OverlayButton* button(MapStyleOption option) const { return m_buttons[static_cast<int>(option)]; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    AppModel& m_model;
    OverlayButton* m_buttons[3] = {};
    ChoiceState* m_choices[3] = {};
};

class RouteHint final : public QWidget, public PaintedText {
    Q_OBJECT
public:
    explicit RouteHint(RouteEditor& route, QWidget* parent = nullptr);
    QString text() const;
    QString spokenText() const override { return text(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    RouteEditor& m_route;
};

// Screen readers hear it as the session's status: the place's whole title, then the time left.
class LiveSessionPill final : public QWidget, public PaintedText {
    Q_OBJECT
public:
    explicit LiveSessionPill(AppModel& model, QWidget* parent = nullptr);
    QString spokenText() const override;
    QString spokenDescription() const override;
    QAccessible::Role spokenRole() const override { return QAccessible::StatusBar; }
    OverlayButton* pauseButton() const { return m_pause; }
    OverlayButton* restoreButton() const { return m_restore; }
    // Where the remaining time is drawn: the one-second clock repaints this and nothing else of the pill.
    QRectF remainingRect() const;

    // The most the pill may be wide. When its texts do not fit, the title gives way, cut with an ellipsis and left
    // out once not even one letter of it fits; the remaining time and the buttons keep their size, so the pill can
    // stay wider than the room.
    void setRoom(int width);
    // The texts as drawn now.
    QString shownTitle() const;
    QString shownRemaining() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The row as laid out in the room: the texts as drawn and where each item stands.
    struct Row {
        QString title;
        QString remaining;
        qreal titleLeft = 0;
        qreal dividerLeft = 0;
        qreal remainingLeft = 0;
        qreal pauseLeft = 0;
        qreal restoreLeft = 0;
        qreal width = 0;
    };
    // What the pill's own painting shows; the buttons repaint themselves.
    struct Face {
        bool paused = false;
        QString title;
        QString remaining;
        QRectF remainingRect;
        bool operator==(const Face&) const = default;
    };
    void refresh();
    Row layoutRow() const;
    AppModel& m_model;
    OverlayButton* m_pause = nullptr;
    OverlayButton* m_restore = nullptr;
    int m_room = QWIDGETSIZE_MAX;
    Face m_face;
};

class ZoomColumn final : public QWidget {
    Q_OBJECT
public:
    ZoomColumn(AppModel& model, std::function<void(double)> zoom, std::function<void()> recenter,
               QWidget* parent = nullptr);
    OverlayButton* zoomInButton() const { return m_buttons[0]; }
    OverlayButton* zoomOutButton() const { return m_buttons[1]; }
    OverlayButton* recenterButton() const { return m_buttons[2]; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    AppModel& m_model;
    OverlayButton* m_buttons[3] = {};
};

} // namespace quillo
