#include "app/gui/shell/root_view.h"

#include "app/core/appmodel/app_model.h"
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/focus_chain.h"
#include "app/gui/kit/motion.h"
#include "app/gui/kit/refresh_coalescer.h"
#include "app/gui/kit/sheet_host.h"
#include "app/gui/kit/style/motion_values.h"
#include "app/gui/shell/root_view_accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace quillo {

namespace {

QWidget* verticalHairline(QWidget* parent)
{
    auto* line = new VerticalHairline(parent);
    line->setObjectName(QStringLiteral("verticalHairline"));
    return line;
}

// Fills its whole area with one child (the column keeps its inspector, the frame its sidebar).
QWidget* singleChildHolder(const QString& objectName, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    holder->setObjectName(objectName);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return holder;
}

} // namespace

RootView::RootView(AppModel& model, WindowContent content, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_content(std::move(content))
{
    m_refresh = new RefreshCoalescer(
        this, [this] { refresh(); }, RefreshCoalescer::Timing::beforeTimers);
    setObjectName(QStringLiteral("rootView"));
    setMinimumSize(minimumWindowContent);
    // Installing it again changes nothing.
    QAccessible::installFactory(&rootViewAccessible);

    buildMainRow();

    m_sidebarWidth = new Tween(this, [this] { m_sidebarFrame->setFixedWidth(qRound(m_sidebarWidth->value())); });

    // The sheets lie over everything, the guide included.
    m_sheetHost = new SheetHost(this);
    m_sheetHost->setObjectName(QStringLiteral("sheetHost"));

    followModel();
    refresh();
}

void RootView::buildMainRow()
{
    m_mainRow = new QWidget(this);
    m_mainRow->setObjectName(QStringLiteral("mainRow"));
    auto* row = new QHBoxLayout(m_mainRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // A window that opens under the guide shows the guide alone in its first frame: the views beneath are made once
    // that frame is painted (or as soon as the guide goes), in a row that stays hidden until the guide goes, so that
    // making them paints no frame of its own. Otherwise they are made here, in their order.
    const bool beneathNow = !m_model.phoneSetup().showOnboarding();
    m_mainRow->setVisible(beneathNow);
    m_sidebarFrame = singleChildHolder(QStringLiteral("sidebarFrame"), m_mainRow);
    if (beneathNow) {
        makeSidebar();
    }
    row->addWidget(m_sidebarFrame);
    row->addWidget(verticalHairline(m_mainRow));
    buildWorkArea(*row, beneathNow);
}

void RootView::buildWorkArea(QHBoxLayout& row, bool beneathNow)
{
    // The map lives as long as the window: a library page only hides it, so its camera and search stay.
    m_workArea = new QWidget(m_mainRow);
    m_workArea->setObjectName(QStringLiteral("workArea"));
    row.addWidget(m_workArea, 1);
    m_workArea->installEventFilter(this);
    m_simulateLayer = new QWidget(m_workArea);
    m_simulateLayer->setObjectName(QStringLiteral("simulateLayer"));
    m_simulateRow = new QHBoxLayout(m_simulateLayer);
    m_simulateRow->setContentsMargins(0, 0, 0, 0);
    m_simulateRow->setSpacing(0);
    if (beneathNow) {
        makeMapPane();
    }
    m_simulateRow->addWidget(verticalHairline(m_simulateLayer));
    m_inspectorColumn = singleChildHolder(QStringLiteral("inspectorColumn"), m_simulateLayer);
    m_inspectorColumn->setFixedWidth(inspectorColumnWidth);
    m_simulateRow->addWidget(m_inspectorColumn);
}

void RootView::followModel()
{
    // The layers it places: the sidebar's width, the section's inspector or page, the guide and the sheets.
    for (auto signal : {&AppModel::showAboutSheetChanged, &AppModel::showTroubleshootingSheetChanged,
                        &AppModel::showAndroidSetupSheetChanged}) {
        connect(&m_model, signal, m_refresh, &RefreshCoalescer::schedule);
    }
    connect(&m_model.preferences(), &Preferences::sidebarCollapsedChanged, m_refresh, &RefreshCoalescer::schedule);
    connect(&m_model.placeChoice(), &PlaceChoice::sectionChanged, m_refresh, &RefreshCoalescer::schedule);
    connect(&m_model.phoneSetup(), &PhoneSetup::showOnboardingChanged, m_refresh, &RefreshCoalescer::schedule);
    // Checked once the focus change has settled, so the layer's own focus moves come first.
    connect(qApp, &QApplication::focusChanged, this,
            [this] { QMetaObject::invokeMethod(this, &RootView::keepFocusInTopLayer, Qt::QueuedConnection); });
}

void RootView::makeSidebar()
{
    m_sidebar = m_content.sidebar(m_model, m_sidebarFrame);
    m_sidebarFrame->layout()->addWidget(m_sidebar);
}

void RootView::makeMapPane()
{
    // First in its row, beneath the hairline and the inspector's column, wherever it is made.
    m_mapPane = m_content.mapPane(m_model, m_simulateLayer);
    m_simulateRow->insertWidget(0, m_mapPane, 1);
    m_mapPane->lower();
}

void RootView::buildBeneath()
{
    if (m_sidebar) {
        return;
    }
    makeSidebar();
    makeMapPane();
    // Made in a window on screen, they show now; otherwise with it.
    if (m_mainRow->isVisible()) {
        m_sidebar->show();
        m_mapPane->show();
    }
    replaceInspector();
    replaceLibraryPage();
}

QWidget* RootView::sheet() const
{
    return m_sheetHost->view();
}

RootView::~RootView() = default;

int RootView::sidebarWidth() const
{
    return m_sidebarFrame->width();
}

void RootView::refresh()
{
    placeSidebar(isVisible());
    if (!m_model.phoneSetup().showOnboarding()) {
        buildBeneath();
        m_mainRow->show();
    }
    replaceInspector();
    replaceLibraryPage();
    showOnboardingLayer();
    showSheet();
    keepFocusInTopLayer();
    announceCover();
}

QList<QWidget*> RootView::accessibleChildren() const
{
    QList<QWidget*> shown;
    // A sheet over the whole window (beside this view) leaves nothing of it to read.
    if (coveredBySheet(this)) {
        return shown;
    }
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow() && !(m_coveredForReaders && widget == m_mainRow) && !coveredBySheet(widget)) {
            shown.append(widget);
        }
    }
    return shown;
}

void RootView::announceCover()
{
    const bool covered = m_model.phoneSetup().showOnboarding();
    if (covered == m_coveredForReaders) {
        return;
    }
    m_coveredForReaders = covered;
    QAccessibleEvent changed(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&changed);
}

QWidget* RootView::topLayer() const
{
    if (m_sheetHost->isPresented()) {
        return m_sheetHost;
    }
    if (m_onboarding && m_onboarding->isVisible()) {
        return m_onboarding;
    }
    return nullptr;
}

void RootView::keepFocusInTopLayer()
{
    QWidget* top = topLayer();
    if (!top) {
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == top || top->isAncestorOf(focus))) {
        return;
    }
    // Another window (a menu, a dialog) has the keyboard: it is not beneath the layer.
    if (focus && focus->window() != window()) {
        return;
    }
    if (top == m_sheetHost) {
        m_sheetHost->takeFocus();
    } else if (!focusFirstStop(top, Qt::OtherFocusReason)) {
        top->setFocus(Qt::OtherFocusReason);
    }
}

void RootView::placeSidebar(bool animate)
{
    const bool collapsed = m_model.preferences().sidebarCollapsed();
    if (m_sidebarCollapsed == collapsed) {
        return;
    }
    m_sidebarCollapsed = collapsed;
    const int target = collapsed ? collapsedSidebarWidth : expandedSidebarWidth;
    if (!animate) {
        m_sidebarWidth->jumpTo(target);
        return;
    }
    m_sidebarWidth->animateTo(target, style::Motion::sidebarResize);
}

void RootView::replaceInspector()
{
    const InspectorKind kind = inspectorFor(m_model.placeChoice().section());
    if (!m_sidebar || (m_inspectorKind == kind && m_inspector)) {
        return;
    }
    // A change of inspector starts it afresh: its open popovers and typed texts go with the old one.
    m_inspectorKind = kind;
    delete m_inspector;
    const ViewFactory& factory = kind == InspectorKind::route      ? m_content.routeInspector
                                 : kind == InspectorKind::joystick ? m_content.joystickInspector
                                                                   : m_content.changeInspector;
    m_inspector = factory(m_model, m_inspectorColumn);
    m_inspectorColumn->layout()->addWidget(m_inspector);
    m_inspector->show();
}

void RootView::replaceLibraryPage()
{
    const AppSection section = m_model.placeChoice().section();
    const bool library = isLibrarySection(section);
    // Hidden, the map and the inspector take no clicks, drags, scrolls or hovers.
    m_simulateLayer->setVisible(!library);
    if (!m_sidebar || (library && m_pageSection == section && m_libraryPage)) {
        return;
    }
    if (!library && !m_pageSection) {
        return;
    }
    // A page is made anew on each entry, with its own defaults (an empty filter, the first tab).
    delete m_libraryPage;
    m_pageSection.reset();
    if (!library) {
        return;
    }
    const ViewFactory& factory = section == AppSection::favorites ? m_content.favoritesPage
                                 : section == AppSection::history ? m_content.historyPage
                                                                  : m_content.settingsPage;
    m_libraryPage = factory(m_model, m_workArea);
    m_pageSection = section;
    m_libraryPage->setGeometry(m_workArea->rect());
    m_libraryPage->show();
    m_libraryPage->raise();
}

void RootView::showOnboardingLayer()
{
    // The guide is made the first time it is asked for and then follows the flag itself: it appears at once,
    // fades out when finished, and comes back fresh when the flag rises again. The model starts while the guide
    // shows all the same (as the window is first shown).
    if (m_onboarding || !m_model.phoneSetup().showOnboarding()) {
        return;
    }
    m_onboarding = m_content.onboarding(m_model, this);
    m_onboarding->installEventFilter(this);
    m_onboarding->setGeometry(rect());
    m_onboarding->show();
    m_onboarding->raise();
    m_sheetHost->raise();
}

void RootView::showSheet()
{
    const SheetKind wanted = sheetToShow(m_model);
    if (m_sheetHost->isPresented()) {
        // A sheet stays until its own flag goes down; then the next raised flag, if any, shows its sheet.
        const bool stillWanted = (m_sheetKind == SheetKind::about && m_model.showAboutSheet()) ||
                                 (m_sheetKind == SheetKind::troubleshooting && m_model.showTroubleshootingSheet()) ||
                                 (m_sheetKind == SheetKind::androidSetup && m_model.showAndroidSetupSheet());
        if (stillWanted) {
            return;
        }
        m_sheetHost->dismiss();
    }
    m_sheetKind = wanted;
    if (wanted == SheetKind::none) {
        return;
    }
    const ViewFactory& factory = wanted == SheetKind::about             ? m_content.aboutSheet
                                 : wanted == SheetKind::troubleshooting ? m_content.troubleshootingSheet
                                                                        : m_content.androidSetupSheet;
    // Esc or a click outside closes the sheet the way its own button does: its flag goes down.
    void (AppModel::*lower)(bool) = wanted == SheetKind::about             ? &AppModel::setShowAboutSheet
                                    : wanted == SheetKind::troubleshooting ? &AppModel::setShowTroubleshootingSheet
                                                                           : &AppModel::setShowAndroidSetupSheet;
    QPointer<AppModel> model(&m_model);
    m_sheetHost->present([this, factory] { return factory(m_model, nullptr); },
                         [model, lower] {
                             if (model) {
                                 (model.data()->*lower)(false);
                             }
                         });
}

void RootView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        // The model runs its start once; a second showing changes nothing.
        m_started = true;
        m_model.start();
    }
}

void RootView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutLayers();
}

void RootView::layoutLayers()
{
    m_mainRow->setGeometry(rect());
    m_mainRow->layout()->activate();
    m_simulateLayer->setGeometry(m_workArea->rect());
    if (m_libraryPage) {
        m_libraryPage->setGeometry(m_workArea->rect());
    }
    if (m_onboarding) {
        m_onboarding->setGeometry(rect());
    }
}

bool RootView::eventFilter(QObject* watched, QEvent* event)
{
    // The guide's first paint is the window's first frame; the views beneath follow once it is shown.
    if (watched == m_onboarding && event->type() == QEvent::Paint && !m_sidebar) {
        QTimer::singleShot(0, this, &RootView::buildBeneath);
    }
    // The work area narrows and widens with the sidebar's animation; its layers follow.
    if (watched == m_workArea && event->type() == QEvent::Resize) {
        m_simulateLayer->setGeometry(m_workArea->rect());
        if (m_libraryPage) {
            m_libraryPage->setGeometry(m_workArea->rect());
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool RootView::focusNextPrevChild(bool next)
{
    // A control that hid or was disabled with the focus hands it on, but no key was pressed.
    return handFocusOnQuietly(this, next) || QWidget::focusNextPrevChild(next);
}

void RootView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), brandColor(BrandColor::windowBg, this));
}

} // namespace quillo
