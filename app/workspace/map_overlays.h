#pragma once
// The small controls floating over the map: the style switch, the route hint, the live-session pill and the
// zoom column. They hold no state: they draw from the model and act through it or through the pane's camera.
#include "app/model/modes.h"
#include "app/workspace/overlay_button.h"

#include <QWidget>
#include <functional>

namespace quillo {

class AppModel;

class MapStyleSwitch final : public QWidget {
    Q_OBJECT
public:
    explicit MapStyleSwitch(AppModel& model, QWidget* parent = nullptr);
    OverlayButton* button(MapStyleOption option) const { return buttons_[static_cast<int>(option)]; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    AppModel& model_;
    OverlayButton* buttons_[3] = {};
};

class RouteHint final : public QWidget {
    Q_OBJECT
public:
    explicit RouteHint(AppModel& model, QWidget* parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    AppModel& model_;
};

class LiveSessionPill final : public QWidget {
    Q_OBJECT
public:
    explicit LiveSessionPill(AppModel& model, QWidget* parent = nullptr);
    OverlayButton* pauseButton() const { return pause_; }
    OverlayButton* restoreButton() const { return restore_; }
    // Where the remaining time is drawn: the one-second clock repaints this and nothing else of the pill.
    QRectF remainingRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What the pill's own painting shows; the buttons repaint themselves.
    struct Face {
        bool paused = false;
        QString title;
        QString remaining;
        QRectF remainingRect;
        bool operator==(const Face&) const = default;
    };
    void refresh();
    qreal leadingWidth() const;
    AppModel& model_;
    OverlayButton* pause_ = nullptr;
    OverlayButton* restore_ = nullptr;
    Face face_;
};

class ZoomColumn final : public QWidget {
    Q_OBJECT
public:
    ZoomColumn(AppModel& model, std::function<void(double)> zoom, std::function<void()> recenter,
               QWidget* parent = nullptr);
    OverlayButton* zoomInButton() const { return buttons_[0]; }
    OverlayButton* zoomOutButton() const { return buttons_[1]; }
    OverlayButton* recenterButton() const { return buttons_[2]; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    AppModel& model_;
    OverlayButton* buttons_[3] = {};
};

} // namespace quillo
