#include "app/gui/onboarding/guide_stepper.h"

#include "app/gui/kit/accessible_class.h"
#include "app/gui/kit/button_accessible.h"
#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/symbols.h"
#include "app/gui/kit/typography.h"
#include "app/gui/onboarding/guide_painting.h"
#include "app/gui/onboarding/guide_texts.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {
constexpr style::GuideControlMetrics chip = style::Controls::guide;

QFont chipTitleFont()
{
    return brandFont(style::TypeScale::stepChipTitle);
}
} // namespace

namespace {

// Moves a look to on or off: along the curve when there is one (a part not on screen takes it at once), else at
// once. A look already headed there keeps its course.
void restyle(Tween& look, bool on, const std::optional<Curve>& curve)
{
    const qreal target = on ? 1 : 0;
    if (look.target() == target) {
        return;
    }
    if (curve) {
        look.animateTo(target, *curve);
    } else {
        look.jumpTo(target);
    }
}

// A chip as screen readers hear it: a button named by its step's title, selectable, and selected while its step is the
// current one, which its description says too (Qt's bridge has no "current" state to pass on; selected it has). A done
// step says so as its description, as its check mark shows.
class StepChipAccessible final : public ButtonAccessible {
public:
    explicit StepChipAccessible(StepChip* chip)
        : ButtonAccessible(chip, QAccessible::Button)
    {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Description) {
            return chip()->isCurrent() ? QStringLiteral("Current step")
                                       : (chip()->isDone() ? QStringLiteral("Done") : QString());
        }
        return ButtonAccessible::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = ButtonAccessible::state();
        state.selectable = true;
        state.selected = chip()->isCurrent();
        return state;
    }

private:
    StepChip* chip() const { return static_cast<StepChip*>(widget()); }
};

QAccessibleInterface* stepChipAccessible(const QString& className, QObject* object)
{
    auto* chip = askedForClass<StepChip>(className, object);
    return chip ? new StepChipAccessible(chip) : nullptr;
}

} // namespace

StepChip::StepChip(OnboardingStep step, QWidget* parent)
    : FocusableButton(parent)
    , m_step(step)
    , m_currentLook(new Tween(this, [this] { follow(); }))
    , m_doneLook(new Tween(this, [this] { follow(); }))
{
    // First: setting the text is announced, and a reader may ask for the chip's interface then. Installing it again
    // changes nothing.
    QAccessible::installFactory(&stepChipAccessible);
    setText(guideChipTitle(step));
    setObjectName(QStringLiteral("stepChip.%1").arg(rawValue(step)));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
}

void StepChip::setLook(bool current, bool done, std::optional<Curve> curve)
{
    const bool becameCurrent = current != m_current;
    const bool described = becameCurrent || done != m_done;
    m_current = current;
    m_done = done;
    if (becameCurrent) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    if (described) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
    for (const auto& [tween, on] : {std::pair{m_currentLook, current}, std::pair{m_doneLook, done}}) {
        restyle(*tween, on, curve);
    }
}

qreal StepChip::currentAmount() const
{
    return m_currentLook->value();
}

qreal StepChip::doneAmount() const
{
    return m_doneLook->value();
}

void StepChip::follow()
{
    // The chip widens with its title as the current look comes in.
    if (sizeHint() != size()) {
        setFixedSize(sizeHint());
    }
    update();
}

QSize StepChip::sizeHint() const
{
    const qreal current = std::clamp(m_currentLook->value(), 0.0, 1.0);
    const qreal inner = chip.stepBadge + current * (chip.stepTitleGap + textWidth(chipTitleFont(), text()));
    const qreal pad = chip.stepChipPadding + current * chip.stepChipPaddingGrowth;
    return QSize(int(std::ceil(inner + 2 * pad)), style::Controls::guide.stepChipHeight);
}

void StepChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal current = std::clamp(m_currentLook->value(), 0.0, 1.0);
    const qreal done = std::clamp(m_doneLook->value(), 0.0, 1.0);
    if (current > 0) {
        p.fillPath(preparedCapsule(QRectF(rect())), ink(this, BrandColor::surface, current));
    }
    const QRectF badge(chip.stepChipPadding + current * chip.stepChipPaddingGrowth, chip.stepBadgeTop, chip.stepBadge,
                       chip.stepBadge);
    const QColor resting = blendInk(ink(this, BrandColor::surfaceStrong), ink(this, BrandColor::success), done);
    p.setPen(Qt::NoPen);
    p.setBrush(blendInk(resting, ink(this, BrandColor::accent), current));
    p.drawEllipse(badge);
    // The number and the check cross-fade.
    if (done < 1) {
        p.save();
        p.setOpacity(1 - done);
        p.setFont(brandFont(style::TypeScale::stepNumber));
        p.setPen(blendInk(ink(this, BrandColor::secondary), ink(this, BrandColor::onAccent), current));
        drawTabularText(p, badge, Qt::AlignCenter, QString::number(guideStepNumber(m_step)));
        p.restore();
    }
    if (done > 0) {
        p.save();
        p.setOpacity(done);
        paintSymbol(p, badge, "checkmark", chip.stepCheck, ink(this, BrandColor::onStatus));
        p.restore();
    }
    if (current > 0) {
        p.save();
        p.setOpacity(current);
        p.setClipRect(rect());
        p.setFont(chipTitleFont());
        p.setPen(ink(this, BrandColor::text));
        p.drawText(QRectF(badge.right() + chip.stepTitleGap, 0, textWidth(chipTitleFont(), text()) + 2, height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text());
        p.restore();
    }
    paintKeyboardFocus(p, capsuleFocusRingPath(QRectF(rect())));
}

StepConnector::StepConnector(QWidget* parent)
    : QWidget(parent)
    , m_doneLook(new Tween(this, [this] { update(); }))
{
    setFixedSize(style::Controls::guide.stepConnector.width, style::Controls::guide.stepConnector.height);
}

void StepConnector::setDone(bool done, std::optional<Curve> curve)
{
    m_done = done;
    restyle(*m_doneLook, done, curve);
}

qreal StepConnector::doneAmount() const
{
    return m_doneLook->value();
}

void StepConnector::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    constexpr style::ControlSize size = chip.stepConnectorBar;
    const QRectF bar((width() - size.width) / 2.0, height() / 2.0 - size.height / 2.0, size.width, size.height);
    p.fillPath(preparedCapsule(bar), blendInk(ink(this, BrandColor::border), ink(this, BrandColor::success, 0.6),
                                              std::clamp(m_doneLook->value(), 0.0, 1.0)));
}

} // namespace quillo
