#pragma once
// The speed block both travelling inspectors share: the current speed, one pill per pace and, for the custom pace,
// a slider. It keeps nothing: it shows the route's pace and custom speed and writes them back there. Screen readers
// hear it as the group of paces it is.
#include "app/gui/kit/choice_state.h"

#include <QMargins>
#include <QWidget>

#include <array>

class QSlider;
class QVBoxLayout;
namespace quillo {

class BrandSlider;
class ElidedLabel;
class PacePill;
class RefreshCoalescer;
class RouteEditor;

class SpeedControlSection : public ChoiceGroup {
    Q_OBJECT
public:
    explicit SpeedControlSection(RouteEditor& route, QWidget* parent = nullptr);

    // Projects the model now instead of on the next turn of the event loop.
    void refresh();

    QSlider* slider() const;

    // How far the pills' shadows reach past the section's content: the section is that much larger than its content,
    // and a column lays it out by its content (addWithShadowOverhang).
    static QMargins shadowOverhang();

private:
    // The section from the top.
    void addHeader(QVBoxLayout& stack);
    void addPills(QVBoxLayout& stack);
    void addCustomSpeed(QVBoxLayout& stack);

    RouteEditor& m_route;
    RefreshCoalescer* m_refresh;
    ElidedLabel* m_speed;
    std::array<PacePill*, 4> m_pills{};
    QWidget* m_custom;
    BrandSlider* m_slider;
};

} // namespace quillo
