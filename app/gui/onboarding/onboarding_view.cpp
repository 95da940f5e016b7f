#include "app/gui/onboarding/onboarding_view.h"

#include "app/core/appmodel/app_model.h"
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/brand_logo_mark.h"
#include "app/gui/kit/cover_layer.h"
#include "app/gui/kit/focus_chain.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/motion.h"
#include "app/gui/kit/popover.h"
#include "app/gui/kit/refresh_coalescer.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/motion_values.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"
#include "app/gui/onboarding/guide_backdrops.h"
#include "app/gui/onboarding/guide_column_canvas.h"
#include "app/gui/onboarding/guide_parts.h"
#include "app/gui/onboarding/guide_stage.h"
#include "app/gui/onboarding/guide_texts.h"
#include "app/gui/onboarding/help_tip.h"
#include "app/gui/onboarding/slim_scroll_bar.h"
#include "app/gui/onboarding/stage_visuals.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace quillo {

namespace {

constexpr style::GuidePageMetrics page = style::Controls::guidePage;
constexpr int topBarHeight = page.topBarHeight;
constexpr int footerHeight = page.footerHeight;
constexpr int middleInsetX = style::Spacing::guideMiddleInsetX;
constexpr int middleInsetY = style::Spacing::guideMiddleInsetY;
constexpr int middleMaxWidth = page.middleMaximumWidth;
constexpr int columnMaxWidth = page.columnMaximumWidth;
constexpr int columnGap = style::Spacing::guideColumnGap;
constexpr QSize stagePanelSize{page.stagePanel.width, page.stagePanel.height};
constexpr int stageInset = style::Spacing::guideStageInset;

// Skipping records the guide as done through the model's own operation where the model offers it.
template <typename Model>
void skipThroughModel(Model& model)
{
    if constexpr (requires { model.skipOnboarding(); }) {
        model.skipOnboarding();
    } else {
        model.setShowOnboarding(false);
    }
}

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
    addFades();

    // What the guide shows: its step, whether it shows, and the facts of the phone it reads (whether it may go on
    // reads the step, the phone and the phase).
    for (auto signal : {&AppModel::onboardingStepChanged, &AppModel::showOnboardingChanged, &AppModel::phoneChanged,
                        &AppModel::phaseChanged, &AppModel::busyChanged, &AppModel::androidToolsReadyChanged}) {
        connect(&m_model, signal, m_refresh, &RefreshCoalescer::schedule);
    }

    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
        raise();
    }
    refresh();
    // The guide appears at once, at start-up as when the Setup Guide opens it again: only its finish fades.
    if (m_model.showOnboarding()) {
        takeFocus();
    } else {
        hide();
    }
}

// The top bar: room for the window's own corner, the brand, the stepper in the middle, "Skip setup".
void OnboardingView::addTopBar()
{
    m_topBar = new QWidget(this);
    m_topBar->setObjectName(QStringLiteral("guideTopBar"));
    auto* top = new QHBoxLayout(m_topBar);
    top->setContentsMargins(style::Spacing::guideBarPaddingX, 0, style::Spacing::guideBarPaddingX, 0);
    top->setSpacing(style::Spacing::guideTopBarGap);
    // A spacer takes no spacing of its own in a box layout: the corner's room and the gap after it are one spacer.
    top->addSpacing(style::Spacing::guideTopBarCornerRoom + style::Spacing::guideTopBarGap);
    // The brand: the mark and the product name. The mark's shadow falls on the bar around it.
    auto* brand = new QHBoxLayout;
    brand->setSpacing(style::Spacing::guideBrandGap);
    auto* mark = new BrandLogoMark(page.brandMark, m_topBar);
    mark->setObjectName(QStringLiteral("guideBrand"));
    brand->addWidget(mark);
    auto* name = new ElidedLabel(QStringLiteral("Quillo"), brandFont(style::TypeScale::guideWordmark), BrandColor::text,
                                 m_topBar);
    name->setObjectName(QStringLiteral("guideBrandName"));
    brand->addWidget(name);
    top->addLayout(brand);
    top->addStretch(1);
    auto* stepper = new QWidget(m_topBar);
    stepper->setObjectName(QStringLiteral("guideStepper"));
    auto* steps = new QHBoxLayout(stepper);
    steps->setContentsMargins(0, 0, 0, 0);
    steps->setSpacing(0);
    for (const OnboardingStep step : allOnboardingSteps()) {
        if (!m_chips.isEmpty()) {
            auto* connector = new StepConnector(stepper);
            connector->setObjectName(QStringLiteral("stepConnector.%1").arg(m_connectors.size()));
            steps->addWidget(connector);
            m_connectors.append(connector);
        }
        auto* chip = new StepChip(step, stepper);
        connect(chip, &QAbstractButton::clicked, this, [this, step] { chooseStep(step); });
        steps->addWidget(chip);
        m_chips.append(chip);
    }
    top->addWidget(stepper);
    top->addStretch(1);
    auto* skip = new QuietTextButton(QStringLiteral("Skip setup"), std::nullopt, BrandColor::secondary, m_topBar);
    skip->setObjectName(QStringLiteral("skipSetupButton"));
    skip->setFont(brandFont(style::TypeScale::guideQuietButton));
    connect(skip, &QAbstractButton::clicked, this, &OnboardingView::skip);
    m_skip = skip;
    top->addWidget(skip);
    top->addSpacing(style::Spacing::guideTopBarTrailing);
}

// The middle area: the column, which scrolls only when the window is too short for it, and the stage.
void OnboardingView::addMiddle()
{
    m_columnScroll = new QScrollArea(this);
    m_columnScroll->setObjectName(QStringLiteral("guideColumnScroll"));
    m_columnScroll->setFrameShape(QFrame::NoFrame);
    // The column's controls are stops, the area around them is none.
    m_columnScroll->setFocusPolicy(Qt::NoFocus);
    // The column gets exactly the height its width needs (see layoutMiddle), so the scroll area never resizes it.
    m_columnScroll->setWidgetResizable(false);
    m_columnScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_columnScroll->setVerticalScrollBar(new SlimScrollBar);
    m_columnScroll->verticalScrollBar()->show(); // a bar put in after construction starts hidden
    m_columnScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_columnScroll->viewport()->setAutoFillBackground(false);
    m_columnScroll->setAutoFillBackground(false);
    m_columnFade = new ColumnFade(this);
    m_columnFade->hide();
    connect(m_columnScroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &OnboardingView::updateColumnFade);
    connect(m_columnScroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &OnboardingView::updateColumnFade);
    m_stage = new QWidget(this);
    m_stage->setObjectName(QStringLiteral("stagePanel"));
}

// The footer: help, then Back and the primary button on the right.
void OnboardingView::addFooter()
{
    m_footer = new GuideFooter(this);
    auto* foot = new QHBoxLayout(m_footer);
    foot->setContentsMargins(style::Spacing::guideFooterPaddingX, 0, style::Spacing::guideFooterPaddingX, 0);
    auto* help = new QuietTextButton(QStringLiteral("Need help?"), SymbolName("questionmark.circle"),
                                     BrandColor::secondary, m_footer);
    help->setObjectName(QStringLiteral("helpButton"));
    help->setFont(brandFont(style::TypeScale::guideQuietButton));
    help->setSymbolSize(page.helpSymbol, page.helpSymbolGap);
    connect(help, &QAbstractButton::clicked, this, [this] {
        // A press on the button while the popover is open already closed it (a click outside): that click
        // must not open it again.
        if (m_helpDismissedByPress.isValid() && m_helpDismissedByPress.elapsed() < 800) {
            m_helpDismissedByPress.invalidate();
            return;
        }
        setShowTroubleshoot(!m_showTroubleshoot);
    });
    m_help = help;
    foot->addWidget(help);
    foot->addStretch(1);
    m_back = new HoverableButton(QStringLiteral("Back"), SecondaryButtonStyle{style::Buttons::guideBack}, m_footer);
    m_back->setObjectName(QStringLiteral("backButton"));
    QSizePolicy keepRoom = m_back->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_back->setSizePolicy(keepRoom);
    connect(m_back, &QAbstractButton::clicked, this, &OnboardingView::goBack);
    m_primary = new HoverableButton(QStringLiteral("Get Started"),
                                    PrimaryButtonStyle{true, style::Buttons::guidePrimary}, m_footer);
    m_primary->setObjectName(QStringLiteral("primaryButton"));
    connect(m_primary, &QAbstractButton::clicked, this, &OnboardingView::goForward);
    foot->addWidget(m_back);
    foot->addSpacing(style::Spacing::guideFooterButtonGap);
    foot->addWidget(m_primary);
}

void OnboardingView::addHelpPopover()
{
    m_popover = new Popover(this);
    m_popover->setObjectName(QStringLiteral("helpPopover"));
    m_popover->hide();
    connect(m_popover, &Popover::dismissed, this, [this] {
        if (m_help->underMouse()) {
            m_helpDismissedByPress.start();
        }
        m_showTroubleshoot = false;
    });
}

// The cross-fade of the middle area between steps, and the whole guide's fade.
void OnboardingView::addFades()
{
    m_crossFadeTween = new Tween(this, [this] {
        if (!m_crossFade) {
            return;
        }
        if (m_crossFadeTween->value() >= 1) {
            m_crossFade->deleteLater();
            m_crossFade = nullptr;
        } else {
            static_cast<CrossFade*>(m_crossFade)->setProgress(m_crossFadeTween->value());
        }
    });
    m_fade = new Tween(
        this,
        [this] {
            if (m_opacity) {
                m_opacity->setOpacity(m_fade->value());
            }
            if (m_fade->value() == m_fadeTarget) {
                if (m_fade->value() <= 0) {
                    hide();
                    Q_EMIT finished();
                }
                setGraphicsEffect(nullptr); // deletes the effect
                m_opacity = nullptr;
            }
        },
        1);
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
        if (m_primary->isEnabled()) {
            m_primary->click();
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
        m_popover->showFor(m_help, new HelpTip(guideTip(m_model.onboardingStep())), Qt::TopEdge);
    } else {
        m_popover->dismiss();
    }
}

void OnboardingView::setTrustGuideScreen(int index)
{
    m_trustGuideScreen = index;
    if (m_shownStep == OnboardingStep::trust) {
        selectRow(index);
        if (m_phoneStage) {
            m_phoneStage->setScreen(index);
        }
    }
}

void OnboardingView::setDevGuideScreen(int index)
{
    m_devGuideScreen = index;
    if (m_shownStep == OnboardingStep::developer) {
        selectRow(index);
        if (m_phoneStage) {
            m_phoneStage->setScreen(index);
        }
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
    f.step = m_model.onboardingStep();
    f.phone = m_model.phone();
    f.phase = m_model.phase();
    f.busy = m_model.busy();
    f.canContinue = m_model.onboardingCanContinue();
    f.androidToolsReady = m_model.androidToolsReady();
    return f;
}

bool OnboardingView::isStepCompleted(OnboardingStep step) const
{
    return quillo::isStepCompleted(step, facts());
}

// ---- clicks ------------------------------------------------------------------------------------------------

void OnboardingView::chooseStep(OnboardingStep step)
{
    if (step != m_model.onboardingStep()) {
        m_pendingCrossFade = style::Motion::guideChosenStepCrossFade;
    }
    m_model.setOnboardingStep(step);
}

void OnboardingView::goBack()
{
    m_pendingCrossFade = style::Motion::guideStepCrossFade;
    m_model.retreatOnboarding();
}

void OnboardingView::goForward()
{
    m_pendingCrossFade = style::Motion::guideStepCrossFade;
    m_closingAnimated = m_model.onboardingStep() == OnboardingStep::ready;
    m_model.advanceOnboarding();
    if (!m_model.showOnboarding()) {
        followVisibility();
    }
}

void OnboardingView::skip()
{
    m_closingAnimated = false;
    skipThroughModel(m_model);
    followVisibility();
}

// ---- refresh -----------------------------------------------------------------------------------------------

void OnboardingView::followVisibility()
{
    if (m_model.showOnboarding()) {
        if (m_opacity && m_fadeTarget == 0) {
            // Asked for again while fading out: it stays, whole.
            m_fadeTarget = 1;
            m_fade->jumpTo(1);
        }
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
    if (isHidden() || (m_opacity && m_fadeTarget == 0)) {
        return;
    }
    setShowTroubleshoot(false);
    if (m_closingAnimated) {
        fadeTo(0, style::Motion::guideFade);
    } else {
        hide();
        Q_EMIT finished();
    }
    m_closingAnimated = false;
}

void OnboardingView::fadeTo(qreal opacity, const Curve& curve)
{
    m_fadeTarget = opacity;
    if (!m_opacity) {
        m_opacity = new QGraphicsOpacityEffect(this);
        m_opacity->setOpacity(opacity > 0 ? 0 : 1);
        setGraphicsEffect(m_opacity);
        m_fade->jumpTo(m_opacity->opacity());
    }
    m_fade->animateTo(opacity, curve);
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

    for (StepChip* chip : m_chips) {
        const bool current = chip->step() == f.step;
        chip->setLook(current, !current && quillo::isStepCompleted(chip->step(), f), restyle);
    }
    for (qsizetype i = 0; i < m_connectors.size(); ++i) {
        m_connectors[i]->setDone(quillo::isStepCompleted(m_chips[i]->step(), f), restyle);
    }

    m_back->setVisible(f.step != OnboardingStep::welcome);
    const GuidePrimaryLabel label = guidePrimaryLabel(f.step);
    m_primary->setText(label.text);
    m_primary->setTrailingSymbol(SymbolName::find(label.symbol), page.primarySymbol, page.primarySymbolGap);
    m_primary->setButtonStyle(PrimaryButtonStyle{f.canContinue, style::Buttons::guidePrimary});
    m_primary->setEnabled(f.canContinue);
    const auto* shownTip = m_popover->isOpen() ? qobject_cast<HelpTip*>(m_popover->content()) : nullptr;
    if (shownTip && shownTip->tip() != guideTip(f.step)) {
        m_popover->showFor(m_help, new HelpTip(guideTip(f.step)), Qt::TopEdge);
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
    m_crossFade->setObjectName(QStringLiteral("guideCrossFade"));
    m_crossFade->setGeometry(middle);
    m_crossFade->show();
    m_crossFade->raise();
    m_popover->raise();
    m_crossFadeTween->jumpTo(0);
    m_crossFadeTween->animateTo(1, curve);
}

void OnboardingView::rebuildStep()
{
    m_shownStep = m_model.onboardingStep();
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
}

// ---- geometry and painting ---------------------------------------------------------------------------------

QRect OnboardingView::stagePanelRect() const
{
    return m_stage->geometry();
}

// A short window makes room for the column without hiding any of it: first the middle area's insets above and
// below the column narrow (down to the room its shadows need), then the column's gaps; a column still too tall
// scrolls under the slim indicator.
OnboardingView::ColumnFit OnboardingView::fitColumn(int scrollWidth, int middleHeight)
{
    const int room = GuideColumnCanvas::shadowRoom;
    static constexpr int spacings[] = {style::Spacing::guideColumnSpacing, style::Spacing::guideColumnTightSpacing};
    constexpr int tightestInsetY = room;
    ColumnFit fit{middleInsetY, 0};
    if (!m_column.canvas) {
        return fit;
    }
    m_column.canvas->ensurePolished();
    for (const int spacing : spacings) {
        m_column.canvas->layout()->setSpacing(spacing);
        // Measured now, before the posted layout requests run: every cached size in the column goes.
        for (QWidget* part : m_column.canvas->findChildren<QWidget*>()) {
            if (part->layout()) {
                part->layout()->invalidate();
                part->updateGeometry();
            }
        }
        m_column.canvas->layout()->invalidate();
        m_column.canvas->layout()->activate();
        fit.contentHeight = m_column.canvas->layout()->totalHeightForWidth(scrollWidth);
        const int visible = fit.contentHeight - 2 * room;
        fit.insetY = std::clamp((middleHeight - visible) / 2, tightestInsetY, middleInsetY);
        if (visible <= middleHeight - 2 * fit.insetY) {
            break;
        }
    }
    settleColumnLayout();
    return fit;
}

// The column and its blocks are laid out here and now: the requests the tightening posted would only start it over.
void OnboardingView::settleColumnLayout()
{
    const QList<QWidget*> parts = m_column.canvas->findChildren<QWidget*>();
    for (QWidget* part : parts) {
        if (part->layout()) {
            part->layout()->activate();
        }
    }
    QCoreApplication::removePostedEvents(m_column.canvas, QEvent::LayoutRequest);
    for (QWidget* part : parts) {
        QCoreApplication::removePostedEvents(part, QEvent::LayoutRequest);
    }
}

void OnboardingView::layoutMiddle()
{
    m_topBar->setGeometry(0, 0, width(), topBarHeight);
    m_footer->setGeometry(0, height() - footerHeight, width(), footerHeight);

    const int middleTop = topBarHeight;
    const int middleHeight = std::max(0, height() - topBarHeight - footerHeight);
    const int frameWidth = std::min(width(), middleMaxWidth);
    const int contentWidth = frameWidth - 2 * middleInsetX;
    const int columnWidth =
        std::clamp(contentWidth - columnGap - stagePanelSize.width(), page.columnMinimumWidth.value(), columnMaxWidth);
    const int used = columnWidth + columnGap + stagePanelSize.width();
    const int left = (width() - used) / 2;
    const int room = GuideColumnCanvas::shadowRoom;
    const int scrollWidth = columnWidth + 2 * room;

    const auto [insetY, contentHeight] = fitColumn(scrollWidth, middleHeight);
    const int available = std::max(0, middleHeight - 2 * insetY);

    const int stageTop =
        middleTop + middleInsetY + std::max(0, (middleHeight - 2 * middleInsetY - stagePanelSize.height()) / 2);
    m_stage->setGeometry(QRect(QPoint(left + columnWidth + columnGap, stageTop), stagePanelSize));
    for (QWidget* visual : m_stage->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        visual->setGeometry(m_stage->rect().adjusted(stageInset, stageInset, -stageInset, -stageInset));
    }

    const int visible = contentHeight - 2 * room;
    // The scroll bar only shows when the column is taller than the room; it then sits beside the column in the
    // gap before the stage, so the column keeps its width (and its texts their line breaks).
    QRect scroll;
    if (visible <= available) {
        m_columnScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll = QRect(left - room, middleTop + insetY + (available - visible) / 2 - room, scrollWidth, contentHeight);
    } else {
        m_columnScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll =
            QRect(left - room, middleTop + insetY - room, scrollWidth + SlimScrollBar::barWidth, available + 2 * room);
    }
    m_columnScroll->setGeometry(scroll);
    if (m_column.canvas) {
        m_column.canvas->setFixedSize(scrollWidth, contentHeight);
    }
    const int fade = page.columnFadeHeight;
    m_columnFade->setGeometry(scroll.left(), scroll.bottom() + 1 - room - fade, scrollWidth, fade + room);
    updateColumnFade();
    if (m_popover->isOpen()) {
        m_popover->showFor(m_help, m_popover->content(), Qt::TopEdge);
    }
    if (m_crossFade) {
        m_crossFade->raise();
    }
    m_popover->raise();
    update();
}

void OnboardingView::updateColumnFade()
{
    const QScrollBar* bar = m_columnScroll->verticalScrollBar();
    const bool moreBelow =
        m_columnScroll->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn && bar->value() < bar->maximum();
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
