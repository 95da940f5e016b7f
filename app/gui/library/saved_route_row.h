#pragma once
// One saved route on the Routes tab: a route chip, the name, a detail line (stops, length, day saved) and three
// controls that are always shown: export, remove and "Load route". It owns only its hover state.
#include "app/core/model/saved_route.h"

#include <QWidget>

#include <functional>

namespace quillo {

class AbbreviatedDates;
class ElidedLabel;
class HoverableButton;
class ShadowCaster;
class SquareIconButton;

class SavedRouteRow : public QWidget {
    Q_OBJECT
public:
    // The day saved is written with the page's dates.
    SavedRouteRow(const SavedRoute& route, const AbbreviatedDates& dates, std::function<void()> onLoad,
                  std::function<void()> onExport, std::function<void()> onRemove, QWidget* parent = nullptr);
    void setRoute(const SavedRoute& route, const AbbreviatedDates& dates);

    bool hovering() const { return m_hovering; }
    QString name() const;
    QString detail() const;
    SquareIconButton* exportButton() const { return m_export; }
    SquareIconButton* removeButton() const { return m_remove; }
    HoverableButton* loadButton() const { return m_load; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::function<void()> m_onLoad;
    std::function<void()> m_onExport;
    std::function<void()> m_onRemove;
    bool m_hovering = false;
    ShadowCaster* m_caster;
    ElidedLabel* m_name;
    ElidedLabel* m_detail;
    SquareIconButton* m_export;
    SquareIconButton* m_remove;
    HoverableButton* m_load;
};

} // namespace quillo
