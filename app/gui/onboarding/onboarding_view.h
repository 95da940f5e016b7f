#pragma once
// The first-run guide: a full-window overlay with the step chips, the current step's column and illustration, and
// the footer with help, Back and the primary button. It follows the model's step and phone state live and changes
// them only through the model's operations. It fills its parent's rectangle and appears at once when shown; it fades
// out when the guide is finished with its primary button, and "Skip setup" removes it at once. A step change the
// user starts (a chip, Back, the primary button) cross-fades the middle and restyles the chips along its curve.
#include "app/core/model/modes.h"
#include "app/gui/kit/motion.h"
#include "app/gui/onboarding/guide_rules.h"
#include "app/gui/onboarding/guide_step_column.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace quillo {

class AppModel;
class ConnectVisual;
class CrossFade;
class GuideFadeOut;
class GuideColumnScroll;
class GuideFooter;
class GuideTopBar;
class PhoneStage;
class Popover;
class RefreshCoalescer;

class OnboardingView final : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingView(AppModel& model, QWidget* parent = nullptr);
    ~OnboardingView() override;

    // The guide's own interface state: the help popover and the two phone screens picked on the trust and
    // Developer Mode steps (kept across step changes while the guide stays open).
    bool showTroubleshoot() const { return m_showTroubleshoot; }
    void setShowTroubleshoot(bool show);
    int trustGuideScreen() const { return m_trustGuideScreen; }
    void setTrustGuideScreen(int index);
    int devGuideScreen() const { return m_devGuideScreen; }
    void setDevGuideScreen(int index);

    // Whether a chip may show as done, for the model's current facts.
    bool isStepCompleted(OnboardingStep step) const;
    // Where the stage panel lies in the view.
    QRect stagePanelRect() const;

Q_SIGNALS:
    // The model closed the guide and the view has finished fading out (it is hidden now).
    void finished();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The constructor's parts, in order.
    void addTopBar();
    void addMiddle();
    void addFooter();
    void addHelpPopover();

    // Puts the keyboard focus on the guide's first control, for no keyboard reason.
    void takeFocus();

    GuideFacts facts() const;
    void refresh();
    void rebuildStep();
    void buildColumn();
    void buildStage();
    void layoutMiddle();
    void showScreen(OnboardingStep step, int index);
    void selectRow(int index);
    void updateColumnFade();
    void followVisibility();
    void startCrossFade(const Curve& curve);

    // Clicks: each sets how the resulting model change animates.
    void chooseStep(OnboardingStep step);
    void goBack();
    void goForward();
    void skip();

    AppModel& m_model;
    bool m_showTroubleshoot = false;
    int m_trustGuideScreen = 0;
    int m_devGuideScreen = 0;

    RefreshCoalescer* m_refresh;
    bool m_layoutQueued = false;
    std::optional<OnboardingStep> m_shownStep;
    std::optional<Curve> m_pendingCrossFade; // the cross-fade the next step change gets, if any
    bool m_closingAnimated = false;

    GuideTopBar* m_topBar = nullptr;
    // Middle area.
    GuideColumnScroll* m_columnScroll = nullptr;
    QWidget* m_columnFade = nullptr;
    QWidget* m_stage = nullptr;
    GuideStepColumn m_column;
    ConnectVisual* m_connectVisual = nullptr;
    PhoneStage* m_phoneStage = nullptr;
    GuideFooter* m_footer = nullptr;
    Popover* m_popover = nullptr;
    QElapsedTimer m_helpDismissedByPress;

    // The old middle area fading out over the new one.
    QPointer<CrossFade> m_crossFade;
    GuideFadeOut* m_fadeOut = nullptr;
};

} // namespace quillo
