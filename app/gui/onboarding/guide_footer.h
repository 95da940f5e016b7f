#pragma once
// The guide's footer: "Need help?" at the leading end, Back and the primary button at the trailing end, over the
// window colour, mostly opaque, with a hairline along the top.
#include "app/core/model/modes.h"

#include <QWidget>

class QAbstractButton;

namespace quillo {

class HoverableButton;

class GuideFooter final : public QWidget {
    Q_OBJECT
public:
    explicit GuideFooter(QWidget* parent);

    // The help button, which the help popover points at.
    QAbstractButton* help() const { return m_help; }
    HoverableButton* primary() const { return m_primary; }
    // Back shows from the second step on; the primary button names the step's way on and is enabled when the
    // guide may go on.
    void follow(OnboardingStep step, bool canContinue);

Q_SIGNALS:
    void helpClicked();
    void backClicked();
    void primaryClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QAbstractButton* m_help;
    HoverableButton* m_back;
    HoverableButton* m_primary;
};

} // namespace quillo
