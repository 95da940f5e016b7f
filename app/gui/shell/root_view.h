#pragma once
// The main window's content: the sidebar, and beside it the work area of the map with the current inspector,
// or a library page over the hidden map; above everything the first-run guide and the sheets. It keeps no
// state of the app: every choice reads the model, and it starts the model when it first comes on screen. Under a
// guide that covers it from the start, the views beneath are made once the guide's first frame is painted, and shown
// once the guide goes.
#include "app/gui/kit/style/controls.h"
#include "app/gui/shell/window_content.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace quillo {

class AppModel;
class RefreshCoalescer;
class SheetHost;
class Tween;

inline constexpr int expandedSidebarWidth = style::Controls::sidebar.expandedWidth;
inline constexpr int collapsedSidebarWidth = style::Controls::sidebar.collapsedWidth;
inline constexpr int inspectorColumnWidth = style::Controls::inspector.width;
inline constexpr QSize minimumWindowContent{style::Controls::window.minimumContentWidth,
                                            style::Controls::window.minimumContentHeight};

class RootView final : public QWidget {
    Q_OBJECT

public:
    RootView(AppModel& model, WindowContent content, QWidget* parent = nullptr);
    ~RootView() override;

    // Brings every hosted view in line with the model (also run once per turn after model changes).
    void refresh();

    QWidget* sidebar() const { return m_sidebar; }
    QWidget* mapPane() const { return m_mapPane; }
    QWidget* simulateLayer() const { return m_simulateLayer; }
    QWidget* inspector() const { return m_inspector; }
    QWidget* libraryPage() const { return m_libraryPage; }
    QWidget* onboarding() const { return m_onboarding; }
    QWidget* sheet() const;
    SheetHost* sheetHost() const { return m_sheetHost; }
    int sidebarWidth() const;
    // The child views a screen reader finds: all of them, except the main area while the guide covers it and all
    // that a sheet covers (the guide too, under a sheet of its own).
    QList<QWidget*> accessibleChildren() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The row of the sidebar beside the work area, where the map pane and the inspector column lie.
    void buildMainRow();
    void buildWorkArea(QHBoxLayout& row, bool beneathNow);
    // Refreshes after each change of what it places, and keeps the focus in the top layer.
    void followModel();
    // The sidebar, the map pane and the section's inspector or page, made once (see buildMainRow()).
    void buildBeneath();
    void makeSidebar();
    void makeMapPane();
    void layoutLayers();
    void placeSidebar(bool animate);
    void replaceInspector();
    void replaceLibraryPage();
    void showOnboardingLayer();
    void showSheet();
    // The sheet, else the guide, while one of them covers the main area.
    QWidget* topLayer() const;
    // Focus that lands beneath a covering layer (Tab past its last control, a control that asks for the keyboard)
    // goes back into the layer.
    void keepFocusInTopLayer();
    // Tells a screen reader that the views it finds changed when the guide came or went.
    void announceCover();

    AppModel& m_model;
    WindowContent m_content;
    RefreshCoalescer* m_refresh;
    bool m_started = false;

    QWidget* m_mainRow = nullptr;
    QWidget* m_sidebarFrame = nullptr;
    QWidget* m_sidebar = nullptr;
    QWidget* m_workArea = nullptr;
    QWidget* m_simulateLayer = nullptr;
    QHBoxLayout* m_simulateRow = nullptr;
    QWidget* m_mapPane = nullptr;
    QWidget* m_inspectorColumn = nullptr;
    QPointer<QWidget> m_inspector;
    std::optional<InspectorKind> m_inspectorKind;
    QPointer<QWidget> m_libraryPage;
    std::optional<AppSection> m_pageSection;
    QPointer<QWidget> m_onboarding;
    SheetHost* m_sheetHost = nullptr;
    SheetKind m_sheetKind = SheetKind::none;
    Tween* m_sidebarWidth = nullptr;
    std::optional<bool> m_sidebarCollapsed;
    bool m_coveredForReaders = false;
};

} // namespace quillo
