#include "app/gui/onboarding/onboarding_view.h"

#include "app/core/appmodel/app_model.h"
#include "app/gui/kit/cover_layer.h"
#include "app/gui/kit/focus_chain.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/motion.h"
#include "app/gui/kit/popover.h"
#include "app/gui/kit/refresh_coalescer.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/motion_values.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/onboarding/guide_backdrops.h"
#include "app/gui/onboarding/guide_column_canvas.h"
#include "app/gui/onboarding/guide_column_scroll.h"
#include "app/gui/onboarding/guide_fade_out.h"
#include "app/gui/onboarding/guide_footer.h"
#include "app/gui/onboarding/guide_middle_layout.h"
#include "app/gui/onboarding/guide_parts.h"
#include "app/gui/onboarding/guide_stage.h"
#include "app/gui/onboarding/guide_texts.h"
#include "app/gui/onboarding/guide_top_bar.h"
#include "app/gui/onboarding/help_tip.h"
#include "app/gui/onboarding/stage_visuals.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace quillo {

namespace {

constexpr style::GuidePageMetrics page = style::Controls::guidePage;
constexpr int topBarHeight = page.topBarHeight;
constexpr int footerHeight = page.footerHeight;
constexpr int stageInset = style::Spacing::guideStageInset;

} // namespace

OnboardingView::OnboardingView(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    m_refresh = new RefreshCoalescer(
        this, [this] { refresh(); }, RefreshCoalescer::Timing::beforeTimers);
    setObjectName(QStringLiteral("onboardingView"));
    setAttribute(Qt::WA_OpaquePaintEvent);

    addTopBar();
    addMiddle();
    addFooter();
    addHelpPopover();
    m_fadeOut = new GuideFadeOut(this);
    connect(m_fadeOut, &GuideFadeOut::finished, this, &OnboardingView::finished);

    // What the guide shows: its step, whether it shows, and the facts of the phone it reads (whether it may go on
    // reads the step, the phone and the phase).
    connect(&m_model, &AppModel::busyChanged, m_refresh, &RefreshCoalescer::schedule);
    for (auto signal : {&DevicePoll::phoneChanged, &DevicePoll::phaseChanged}) {
        connect(&m_model.devicePoll(), signal, m_refresh, &RefreshCoalescer::schedule);
    }
    for (auto signal : {&PhoneSetup::onboardingStepChanged, &PhoneSetup::showOnboardingChanged}) {
        connect(&m_model.phoneSetup(), signal, m_refresh, &RefreshCoalescer::schedule);
    }
    connect(&m_model.androidToolsSetup(), &AndroidToolsSetup::androidToolsReadyChanged, m_refresh,
            &RefreshCoalescer::schedule);

    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
        raise();
    }
    refresh();
    // The guide appears at once, at start-up as when the Setup Guide opens it again: only its finish fades.
    if (m_model.phoneSetup().showOnboarding()) {
        takeFocus();
    } else {
        hide();
    }
}

void OnboardingView::addTopBar()
{
    m_topBar = new GuideTopBar(this);
    connect(m_topBar, &GuideTopBar::stepChosen, this, &OnboardingView::chooseStep);
    connect(m_topBar, &GuideTopBar::skipRequested, this, &OnboardingView::skip);
}

// The middle area: the column, which scrolls only when the window is too short for it, and the stage.
void OnboardingView::addMiddle()
{
    m_columnScroll = new GuideColumnScroll(this);
    m_columnFade = new ColumnFade(this);
    m_columnFade->hide();
    connect(m_columnScroll, &GuideColumnScroll::scrolled, this, &OnboardingView::updateColumnFade);
    m_stage = new QWidget(this);
    m_stage->setObjectName(QStringLiteral("stagePanel"));
}

void OnboardingView::addFooter()
{
    m_footer = new GuideFooter(this);
    connect(m_footer, &GuideFooter::helpClicked, this, [this] {
        // A press on the button while the popover is open already closed it (a click outside): that click
        // must not open it again.
        if (m_helpDismissedByPress.isValid() && m_helpDismissedByPress.elapsed() < 800) {
            m_helpDismissedByPress.invalidate();
            return;
        }
        setShowTroubleshoot(!m_showTroubleshoot);
    });
    connect(m_footer, &GuideFooter::backClicked, this, &OnboardingView::goBack);
    connect(m_footer, &GuideFooter::primaryClicked, this, &OnboardingView::goForward);
}

void OnboardingView::addHelpPopover()
{
    m_popover = new Popover(this);
    m_popover->setObjectName(QStringLiteral("helpPopover"));
    m_popover->hide();
    connect(m_popover, &Popover::dismissed, this, [this] {
        if (m_footer->help()->underMouse()) {
            m_helpDismissedByPress.start();
        }
        m_showTroubleshoot = false;
    });
}

OnboardingView::~OnboardingView() = default;

bool OnboardingView::event(QEvent* event)
{
    // The guide covers the window: the keys typed in it stay in it.
    if (keepKeyInLayer(event)) {
        return true;
    }
    return QWidget::event(event);
}

void OnboardingView::takeFocus()
{
    // Its first control, as a sheet does; the guide itself is no stop. No key brought the focus: no ring shows.
    focusFirstStop(this, Qt::OtherFocusReason);
}

bool OnboardingView::focusNextPrevChild(bool next)
{
    if (!isVisible()) {
        // Going away with the focus: it moves on to the window beneath, but not as if Tab had been pressed.
        handFocusOnQuietly(window(), next);
        return true;
    }
    return cycleFocusInLayer(this, next) || QWidget::focusNextPrevChild(next);
}

void OnboardingView::keyPressEvent(QKeyEvent* event)
{
    // Return is the default action while the guide is the top layer. It comes here from the focus inside the guide
    // only, so a sheet over the guide keeps its own Return.
    if (isDefaultActionKey(event)) {
        if (m_footer->primary()->isEnabled()) {
            m_footer->primary()->click();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- state -------------------------------------------------------------------------------------------------

void OnboardingView::setShowTroubleshoot(bool show)
{
    if (show == m_showTroubleshoot) {
        return;
    }
    m_showTroubleshoot = show;
    if (show) {
        m_popover->showFor(m_footer->help(), new HelpTip(guideTip(m_model.phoneSetup().onboardingStep())), Qt::TopEdge);
    } else {
        m_popover->dismiss();
    }
}

void OnboardingView::setTrustGuideScreen(int index)
{
    m_trustGuideScreen = index;
    showScreen(OnboardingStep::trust, index);
}

void OnboardingView::setDevGuideScreen(int index)
{
    m_devGuideScreen = index;
    showScreen(OnboardingStep::developer, index);
}

// A screen picked on its own step shows at once: its row is chosen and the phone shows it.
void OnboardingView::showScreen(OnboardingStep step, int index)
{
    if (m_shownStep != step) {
        return;
    }
    selectRow(index);
    if (m_phoneStage) {
        m_phoneStage->setScreen(index);
    }
}

void OnboardingView::selectRow(int index)
{
    const QList<InstructionRow*>& rows = m_column.rows;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        rows[i]->setSelected(i == index);
    }
    // In a short window the chosen row may lie below the fold.
    if (index >= 0 && index < rows.size()) {
        m_columnScroll->ensureWidgetVisible(rows[index], 0, GuideColumnCanvas::shadowRoom);
    }
}

GuideFacts OnboardingView::facts() const
{
    GuideFacts f;
    f.step = m_model.phoneSetup().onboardingStep();
    f.phone = m_model.devicePoll().phone();
    f.phase = m_model.devicePoll().phase();
    f.busy = m_model.busy();
    f.canContinue = m_model.phoneSetup().onboardingCanContinue();
    f.androidToolsReady = m_model.androidToolsSetup().androidToolsReady();
    return f;
}

bool OnboardingView::isStepCompleted(OnboardingStep step) const
{
    return quillo::isStepCompleted(step, facts());
}

// ---- clicks ------------------------------------------------------------------------------------------------

void OnboardingView::chooseStep(OnboardingStep step)
{
    if (step != m_model.phoneSetup().onboardingStep()) {
        m_pendingCrossFade = style::Motion::guideChosenStepCrossFade;
    }
    m_model.phoneSetup().setOnboardingStep(step);
}

void OnboardingView::goBack()
{
    m_pendingCrossFade = style::Motion::guideStepCrossFade;
    m_model.phoneSetup().retreatOnboarding();
}

void OnboardingView::goForward()
{
    m_pendingCrossFade = style::Motion::guideStepCrossFade;
    m_closingAnimated = m_model.phoneSetup().onboardingStep() == OnboardingStep::ready;
    m_model.phoneSetup().advanceOnboarding();
    if (!m_model.phoneSetup().showOnboarding()) {
        followVisibility();
    }
}

void OnboardingView::skip()
{
    m_closingAnimated = false;
    // Records the guide as done for good.
    m_model.phoneSetup().skipOnboarding();
    followVisibility();
}

// ---- refresh -----------------------------------------------------------------------------------------------

void OnboardingView::followVisibility()
{
    if (m_model.phoneSetup().showOnboarding()) {
        // Asked for again while fading out: it stays, whole.
        m_fadeOut->cancel();
        if (isHidden()) {
            // Shown again (the Setup Guide): the guide starts afresh.
            m_popover->dismiss();
            m_showTroubleshoot = false;
            m_trustGuideScreen = 0;
            m_devGuideScreen = 0;
            m_shownStep.reset();
            m_closingAnimated = false;
            if (parentWidget()) {
                setGeometry(parentWidget()->rect());
            }
            show();
            raise();
            takeFocus();
        }
        return;
    }
    if (isHidden() || m_fadeOut->running()) {
        return;
    }
    setShowTroubleshoot(false);
    if (m_closingAnimated) {
        m_fadeOut->start(style::Motion::guideFade);
    } else {
        hide();
        Q_EMIT finished();
    }
    m_closingAnimated = false;
}

void OnboardingView::refresh()
{
    followVisibility();
    const GuideFacts f = facts();
    // A step change the user started restyles the chips and connectors along its curve; any other change shows
    // at once.
    const std::optional<Curve> restyle = m_pendingCrossFade;
    if (m_shownStep != f.step) {
        const bool animated = m_shownStep.has_value() && m_pendingCrossFade && isVisible();
        if (animated) {
            startCrossFade(*m_pendingCrossFade);
        }
        rebuildStep();
    }
    m_pendingCrossFade.reset();

    m_topBar->follow(f, restyle);
    m_footer->follow(f.step, f.canContinue);
    const auto* shownTip = m_popover->isOpen() ? qobject_cast<HelpTip*>(m_popover->content()) : nullptr;
    if (shownTip && shownTip->tip() != guideTip(f.step)) {
        m_popover->showFor(m_footer->help(), new HelpTip(guideTip(f.step)), Qt::TopEdge);
    }

    m_column.follow(f);
    if (m_connectVisual) {
        m_connectVisual->setDiagram(connectDiagram(f.phone, f.phase));
    }
    layoutMiddle();
}

void OnboardingView::startCrossFade(const Curve& curve)
{
    const QRect middle(0, topBarHeight, width(), height() - topBarHeight - footerHeight);
    if (middle.isEmpty()) {
        return;
    }
    if (m_crossFade) {
        m_crossFade->deleteLater();
        m_crossFade = nullptr;
    }
    const QPixmap shot = grab(middle);
    m_crossFade = new CrossFade(this, shot);
    m_crossFade->setGeometry(middle);
    m_crossFade->show();
    m_crossFade->raise();
    m_popover->raise();
    m_crossFade->start(curve);
}

void OnboardingView::rebuildStep()
{
    m_shownStep = m_model.phoneSetup().onboardingStep();
    buildColumn();
    buildStage();
}

void OnboardingView::buildColumn()
{
    const OnboardingStep step = *m_shownStep;
    const bool trust = step == OnboardingStep::trust;
    m_column =
        buildGuideStepColumn(step, trust ? m_trustGuideScreen : m_devGuideScreen, m_model, [this, trust](int index) {
            trust ? setTrustGuideScreen(index) : setDevGuideScreen(index);
        });
    GuideColumnCanvas* canvas = m_column.canvas;
    m_columnScroll->setWidget(canvas);    // deletes the previous column
    canvas->setAutoFillBackground(false); // the guide's backdrop shows through
    // Made after the footer, the column would come last on Tab: it is read after the top bar.
    placeInTreeOrder(canvas);
    // The column's height follows its texts and live parts; the middle area is laid out again when it changes.
    canvas->installEventFilter(this);
    // The row that is already chosen shows so at once, without its fade.
    for (InstructionRow* row : std::as_const(m_column.rows)) {
        if (row->isSelected()) {
            row->setSelected(false);
            row->setSelected(true);
        }
    }
}

void OnboardingView::buildStage()
{
    const OnboardingStep step = *m_shownStep;
    for (QWidget* old : m_stage->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        old->deleteLater();
        old->hide();
    }
    QWidget* visual =
        makeStepVisual(step, step == OnboardingStep::trust ? m_trustGuideScreen : m_devGuideScreen, m_stage);
    m_connectVisual = qobject_cast<ConnectVisual*>(visual);
    m_phoneStage = qobject_cast<PhoneStage*>(visual);
    if (m_phoneStage) {
        connect(m_phoneStage, &PhoneStage::screenChosen, this,
                step == OnboardingStep::trust ? &OnboardingView::setTrustGuideScreen
                                              : &OnboardingView::setDevGuideScreen);
    }
    visual->setGeometry(m_stage->rect().adjusted(stageInset, stageInset, -stageInset, -stageInset));
    visual->show();
    placeInTreeOrder(visual);
}

// ---- geometry and painting ---------------------------------------------------------------------------------

QRect OnboardingView::stagePanelRect() const
{
    return m_stage->geometry();
}

void OnboardingView::layoutMiddle()
{
    m_topBar->setGeometry(0, 0, width(), topBarHeight);
    m_footer->setGeometry(0, height() - footerHeight, width(), footerHeight);

    const int middleTop = topBarHeight;
    const int middleHeight = std::max(0, height() - topBarHeight - footerHeight);
    const GuideColumnBox column = guideColumnBox(width());
    const GuideColumnFit fit = fitGuideColumn(m_column.canvas, column.scrollWidth, middleHeight);

    m_stage->setGeometry(guideStageRect(column, middleTop, middleHeight));
    for (QWidget* visual : m_stage->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        visual->setGeometry(m_stage->rect().adjusted(stageInset, stageInset, -stageInset, -stageInset));
    }

    // The scroll bar only shows when the column is taller than the room.
    const GuideColumnPlacement placed = placeGuideColumn(column, fit, middleTop, middleHeight);
    m_columnScroll->setVerticalScrollBarPolicy(placed.scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const QRect scroll = placed.scroll;
    m_columnScroll->setGeometry(scroll);
    if (m_column.canvas) {
        m_column.canvas->setFixedSize(column.scrollWidth, fit.contentHeight);
    }
    const int room = GuideColumnCanvas::shadowRoom;
    const int fade = page.columnFadeHeight;
    m_columnFade->setGeometry(scroll.left(), scroll.bottom() + 1 - room - fade, column.scrollWidth, fade + room);
    updateColumnFade();
    if (m_popover->isOpen()) {
        m_popover->showFor(m_footer->help(), m_popover->content(), Qt::TopEdge);
    }
    if (m_crossFade) {
        m_crossFade->raise();
    }
    m_popover->raise();
    update();
}

void OnboardingView::updateColumnFade()
{
    const bool moreBelow = m_columnScroll->moreBelow();
    m_columnFade->setVisible(moreBelow);
    if (moreBelow) {
        m_columnFade->raise();
    }
}

void OnboardingView::resizeEvent(QResizeEvent*)
{
    layoutMiddle();
}

void OnboardingView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintGuideBackdrop(p, *this, QRectF(m_stage->geometry()));
}

bool OnboardingView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    if (watched == m_column.canvas && event->type() == QEvent::LayoutRequest && !m_layoutQueued) {
        m_layoutQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_layoutQueued = false;
            layoutMiddle();
        });
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillo
