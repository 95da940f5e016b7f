#pragma once
// The guide's fade out when it is finished: an opacity effect on the whole guide runs down to nothing, then the guide
// hides and says so; the effect goes when the fade ends, or when the guide is asked for again while fading and stays
// whole.
#include "app/gui/kit/motion.h"

#include <QObject>

class QGraphicsOpacityEffect;
class QWidget;

namespace quillo {

class GuideFadeOut final : public QObject {
    Q_OBJECT
public:
    explicit GuideFadeOut(QWidget* guide);

    void start(const Curve& curve);
    bool running() const { return m_opacity && m_target == 0; }
    // Ends a fade under way with the guide whole again.
    void cancel();

Q_SIGNALS:
    // The fade ended and the guide is hidden.
    void finished();

private:
    void follow();

    QWidget* m_guide;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    Tween* m_fade;
    qreal m_target = 1;
};

} // namespace quillo
