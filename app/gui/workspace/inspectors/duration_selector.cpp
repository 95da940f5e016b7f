/*
 * Implements the session-length selector and its stepper. DurationSelector lays the six choices
 * out as pills in a three-column grid, with a row of two CompactSteppers under it. Clicks and
 * steps only write to Preferences. The preferences' three change signals feed a RefreshCoalescer,
 * which calls refresh to mark the chosen pill, show the steppers only for Custom and push the
 * stored hours and minutes back into them. A CompactStepper hands a bounded proposal to its
 * callback and displays whatever setValue later gives it.
 */
#include "app/gui/workspace/inspectors/duration_selector.h"

#include "app/core/appmodel/preferences.h"
#include "app/core/model/case_names.h"
#include "app/core/model/store.h"
#include "app/gui/kit/choice_pill.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/focusable_button.h"
#include "app/gui/kit/refresh_coalescer.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/symbols.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quillo {
namespace {

// The one place the selector writes the chosen length.
void chooseLength(Preferences& preferences, SessionLength length)
{
    preferences.chooseSessionLength(length);
}

// A plain minus or plus button of the stepper: the symbol at 10 bold in the stepper button's box. Plain means no
// chrome and no hover fill; like any plain button it dims while pressed.
class StepButton : public FocusableButton {
public:
    StepButton(SymbolName symbol, QWidget* parent)
        : FocusableButton(parent)
        , m_symbol(symbol)
    {
        setFixedSize(style::Controls::stepper.button.width, style::Controls::stepper.button.height);
        setCursor(Qt::PointingHandCursor);
        // TabFocus lets the keyboard focus the button, but a mouse click does not take focus.
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(symbol.name());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The disabled check comes first, so a disabled button shows at 40% and never takes the
        // pressed 60% shade.
        QColor color = brandColor(BrandColor::text, this);
        if (!isEnabled()) {
            color = withOpacity(color, 0.4);
        } else if (isDown()) {
            color = withOpacity(color, 0.6);
        }
        paintSymbol(painter, QRectF(rect()), m_symbol, 10, color);
        // Its box lies at the frame's end, inside the frame's outline.
        paintKeyboardFocus(painter, preparedRoundedRect(focusRingRect(QRectF(rect())), style::Radius::stepper - 2));
    }

private:
    SymbolName m_symbol;
};

// The rounded, outlined row that holds the buttons and the value.
class StepperFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        painter.fillPath(preparedRoundedRect(box, style::Radius::stepper), brandColor(BrandColor::card, this));
        painter.setPen(QPen(brandColor(BrandColor::border, this), style::Stroke::hairline));
        // The outline path is inset by half a pixel and its radius is reduced by the same half, so
        // the hairline pen, centred on the path, stays within the filled shape.
        painter.drawPath(preparedRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), style::Radius::stepper - 0.5));
    }
};

} // namespace

// The order sets each pill's place in the grid and its index in m_pills. Index i goes to row i/3
// and column i%3, so Custom at index 4 lands in row 1, column 1.
const std::array<std::pair<SessionLength, const char*>, 6>& sessionLengthChoices()
{
    static constexpr std::array<std::pair<SessionLength, const char*>, 6> choices{{
        {SessionLength::fifteen, "15 min"},
        {SessionLength::thirty, "30 min"},
        {SessionLength::oneHour, "1 hr"},
        {SessionLength::fourHours, "4 hrs"},
        {SessionLength::custom, "Custom"},
        {SessionLength::unlimited, "Unlimited"},
    }};
    return choices;
}

CompactStepper::CompactStepper(const QString& label, int value, int minimum, int maximum,
                               std::function<void(int)> update, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_value(value)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_update(std::move(update))
    , m_control(new StepperFrame(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style::Spacing::durationCaptionGap);
    auto* caption =
        new ElidedLabel(label.toUpper(), brandFont(style::TypeScale::durationCaption), BrandColor::secondary, this);
    caption->setObjectName(QStringLiteral("stepperCaption"));
    column->addWidget(caption);
    m_control->setFixedHeight(style::Controls::stepper.height);
    m_control->setObjectName(QStringLiteral("stepperControl"));
    auto* row = new QHBoxLayout(m_control);
    row->setContentsMargins(0, style::Spacing::durationStepperInset, 0, style::Spacing::durationStepperInset);
    // The minimum width is two button widths plus the value's minimum width, so the value label
    // cannot crowd out the buttons.
    m_control->setMinimumWidth(2 * style::Controls::stepper.button.width + style::Controls::stepper.valueMinimumWidth);
    row->setSpacing(0);
    m_minus = new StepButton(SymbolName("minus"), m_control);
    m_minus->setObjectName(QStringLiteral("stepperMinus"));
    m_plus = new StepButton(SymbolName("plus"), m_control);
    m_plus->setObjectName(QStringLiteral("stepperPlus"));
    auto* shown = new ElidedLabel(QString::number(value), brandFont(style::TypeScale::durationValue), BrandColor::text,
                                  m_control);
    shown->setObjectName(QStringLiteral("stepperValue"));
    // Tabular digits give every digit the same width, so the label keeps its width when the number
    // changes, for example from 9 to 10.
    shown->setTabularDigits(true);
    shown->setAlignment(Qt::AlignCenter);
    shown->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(m_minus);
    row->addWidget(shown, 1);
    row->addWidget(m_plus);
    column->addWidget(m_control);
    // The buttons never change m_value themselves; they pass the proposal to m_update, and the
    // owner sets the value back. At a bound, for example value 0 with minimum 0, update is still
    // called, with 0.
    connect(m_minus, &QAbstractButton::clicked, this, [this] {
        if (m_update) {
            m_update(decremented());
        }
    });
    connect(m_plus, &QAbstractButton::clicked, this, [this] {
        if (m_update) {
            m_update(incremented());
        }
    });
    m_minus->setToolTip(label);
    m_plus->setToolTip(label);
    setAccessibleName(label);
}

QString CompactStepper::caption() const
{
    // Same upper-casing as the caption label built in the constructor.
    return m_label.toUpper();
}

void CompactStepper::setValue(int value)
{
    m_value = value;
    // The value label is found by its object name each time, because no pointer to it is kept. If
    // the label is not found, only m_value changes.
    if (auto* shown = m_control->findChild<ElidedLabel*>(QStringLiteral("stepperValue"))) {
        shown->setText(QString::number(value));
    }
}

} // namespace quillo

namespace quillo {

DurationSelector::DurationSelector(Preferences* preferences, QWidget* parent)
    : ChoiceGroup(QStringLiteral("Session Duration"), parent)
    , m_preferences(preferences)
    , m_customRow(new QWidget(this))
{
    // Every preference signal schedules this coalescer, so several signals from one change lead to
    // a single refresh call.
    m_refresh = new RefreshCoalescer(
        this, [this] { refresh(); }, RefreshCoalescer::Timing::beforeTimers);
    setObjectName(QStringLiteral("durationSelector"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style::Spacing::sectionItemGap);
    column->addWidget(new SectionEyebrow(accessibleName(), this));
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(style::Spacing::choiceGap);
    grid->setVerticalSpacing(style::Spacing::choiceGap);
    const auto& choices = sessionLengthChoices();
    for (size_t i = 0; i < choices.size(); ++i) {
        const auto [length, label] = choices[i];
        auto* pill = new ChoicePill(QString::fromUtf8(label), std::nullopt, false, false, this);
        // Each object name is the prefix plus the length's case name, one distinct name for each
        // of the six lengths.
        pill->setObjectName(QStringLiteral("durationPill_") + caseName(length));
        pill->setMinimumWidth(style::ChoicePills::regular.minimumWidth);
        connect(pill, &QAbstractButton::clicked, this, [this, length] { choose(length); });
        // Six choices in three columns give two rows. For example, index 5 (Unlimited) goes to row
        // 1, column 2.
        grid->addWidget(pill, int(i / 3), int(i % 3));
        m_pills[i] = pill;
    }
    // All three columns stretch equally, so the pills share the width evenly.
    for (int c = 0; c < 3; ++c) {
        grid->setColumnStretch(c, 1);
    }
    column->addLayout(grid);
    auto* row = new QHBoxLayout(m_customRow);
    row->setContentsMargins(0, style::Spacing::durationRowTop, 0, 0);
    row->setSpacing(style::Spacing::sectionItemGap);
    // Hours run from 0 to 72 and minutes from 0 to 59. Each callback stores both halves of the
    // custom length and reads the other half back from the preferences, so a step on one stepper
    // keeps the stored value of the other. m_preferences is checked because the QPointer becomes
    // null once the preferences are destroyed.
    m_hours = new CompactStepper(QStringLiteral("Hours"), int(preferences->customHours()), 0, 72, [this](int hours) {
        if (m_preferences) {
            m_preferences->setCustom(hours, m_preferences->customMinutes());
        }
    });
    m_minutes =
        new CompactStepper(QStringLiteral("Minutes"), int(preferences->customMinutes()), 0, 59, [this](int minutes) {
            if (m_preferences) {
                m_preferences->setCustom(m_preferences->customHours(), minutes);
            }
        });
    m_hours->setObjectName(QStringLiteral("durationHours"));
    m_minutes->setObjectName(QStringLiteral("durationMinutes"));
    row->addWidget(m_hours, 1);
    row->addWidget(m_minutes, 1);
    column->addWidget(m_customRow);
    for (const auto signal :
         {&Preferences::lengthChanged, &Preferences::customHoursChanged, &Preferences::customMinutesChanged}) {
        connect(preferences, signal, m_refresh, &RefreshCoalescer::schedule);
    }
    // The first refresh sets the pills, the row's visibility and the stepper values before any
    // signal arrives.
    refresh();
}

ChoicePill* DurationSelector::pill(SessionLength length) const
{
    const auto& choices = sessionLengthChoices();
    // A linear search over the six entries; nullptr comes back only for a length that is not among
    // the choices.
    for (size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].first == length) {
            return m_pills[i];
        }
    }
    return nullptr;
}

bool DurationSelector::steppersShown() const
{
    // isHidden, not isVisible, so the answer does not depend on whether the selector itself is on
    // screen.
    return !m_customRow->isHidden();
}

void DurationSelector::choose(SessionLength length)
{
    if (m_preferences) {
        chooseLength(*m_preferences, length);
    }
}

void DurationSelector::refresh()
{
    // When the preferences are gone, the widgets keep the last state they showed.
    if (!m_preferences) {
        return;
    }
    const auto& choices = sessionLengthChoices();
    for (size_t i = 0; i < choices.size(); ++i) {
        // Only a pill whose length equals the stored one is selected; the others are cleared.
        m_pills[i]->setSelected(choices[i].first == m_preferences->length());
    }
    m_customRow->setVisible(m_preferences->length() == SessionLength::custom);
    m_hours->setValue(int(m_preferences->customHours()));
    // Values go through setValue, which updates the displayed number, so a change in the
    // preferences reaches the stepper whether or not it came from the stepper.
    m_minutes->setValue(int(m_preferences->customMinutes()));
}

} // namespace quillo
