#pragma once
// The window's left column: the product header with the collapse control, the "Simulate" and "Library" rows
// that choose the screen, and the phone card at the bottom. Expanded with titles, counts and hints; collapsed
// with icons only. The window animates the width; the sidebar follows the model's flag.
#include "app/core/model/modes.h"
#include "app/gui/kit/focusable_button.h"
#include "app/gui/shell/sidebar_rows.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace quillo {

class AppModel;
class RefreshCoalescer;
class DeviceCard;
class Tween;

class SidebarRow final : public FocusableButton {
    Q_OBJECT

public:
    SidebarRow(const SidebarRowInfo& info, QWidget* parent = nullptr);

    const SidebarRowInfo& info() const { return m_info; }
    void setSelected(bool selected);
    void setCollapsed(bool collapsed);
    void setBadge(std::optional<qsizetype> badge);
    bool selected() const { return m_selected; }
    bool hovering() const { return m_hovering; }
    std::optional<qsizetype> badge() const { return m_badge; }
    // The hint shown at the trailing edge now: only hovered, only without a count, only expanded.
    bool hintShown() const;
    // The title as drawn now: cut with an ellipsis where the count or the hint leaves it too little room.
    QString shownTitle() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Width left for the title beside the count or the hint.
    qreal titleRoom() const;

    SidebarRowInfo m_info;
    bool m_selected = false;
    bool m_collapsed = false;
    bool m_hovering = false;
    std::optional<qsizetype> m_badge;
    Tween* m_selection = nullptr;
};

class SidebarView final : public QWidget {
    Q_OBJECT

public:
    explicit SidebarView(AppModel& model, QWidget* parent = nullptr);

    QList<SidebarRow*> rows() const { return m_rows; }
    SidebarRow* row(AppSection section) const;
    DeviceCard* deviceCard() const { return m_card; }
    bool collapsed() const { return m_collapsed; }
    // The child views a screen reader finds: all of them, with the phone card collapsed to its tile standing in its
    // place (the card itself has nothing to say then).
    QList<QWidget*> accessibleChildren() const;

    // Follows the model (also run once per turn after model changes).
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The column's parts, top to bottom: the two headers (one shown at a time) and each group of rows.
    void buildExpandedHeader(QVBoxLayout& column);
    void buildCollapsedHeader(QVBoxLayout& column);
    void addGroup(QVBoxLayout& column, const QString& caption, const QList<SidebarRowInfo>& rowInfos, int captionTop);
    // Refreshes after each change of what the rows and the live dot show.
    void followModel();
    void applyLayout();

    AppModel& m_model;
    bool m_collapsed = false;
    RefreshCoalescer* m_refresh;
    QWidget* m_expandedHeader = nullptr;
    QWidget* m_collapsedHeader = nullptr;
    QWidget* m_liveDot = nullptr;
    QList<QWidget*> m_eyebrows;
    QList<QWidget*> m_groups;
    QWidget* m_groupRule = nullptr;
    QList<SidebarRow*> m_rows;
    DeviceCard* m_card = nullptr;
};

} // namespace quillo
