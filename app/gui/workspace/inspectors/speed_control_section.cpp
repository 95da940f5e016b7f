#include "app/gui/workspace/inspectors/speed_control_section.h"

#include "app/core/appmodel/route_editor.h"
#include "app/core/model/case_names.h"
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/brand_slider.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/refresh_coalescer.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"
#include "app/gui/workspace/inspectors/inspector_tiles.h"
#include "app/gui/workspace/inspectors/speed_rules.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {
namespace {

QString pillName(TravelPace pace)
{
    return QStringLiteral("pacePill-") + caseName(pace);
}

} // namespace

SpeedControlSection::SpeedControlSection(RouteEditor& route, QWidget* parent)
    : ChoiceGroup(QStringLiteral("Speed"), parent)
    , m_route(route)
    , m_refresh(new RefreshCoalescer(this, [this] { refresh(); }))
{
    setObjectName(QStringLiteral("speedSection"));

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(shadowOverhang());
    stack->setSpacing(style::Spacing::sectionItemGap);
    addHeader(*stack);
    addPills(*stack);
    addCustomSpeed(*stack);

    connect(&m_route, &RouteEditor::paceChanged, m_refresh, &RefreshCoalescer::schedule);
    connect(&m_route, &RouteEditor::customKmhChanged, m_refresh, &RefreshCoalescer::schedule);
    refresh();
}

// The eyebrow, and the speed in km/h at the right.
void SpeedControlSection::addHeader(QVBoxLayout& stack)
{
    auto* header = new QHBoxLayout;
    header->addWidget(new SectionEyebrow(accessibleName(), this));
    header->addStretch(1);
    m_speed = new ElidedLabel(QString(), brandFont(style::TypeScale::speedValue), BrandColor::accent, this);
    m_speed->setObjectName(QStringLiteral("speedKmhLabel"));
    m_speed->setTabularDigits(true);
    m_speed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    header->addWidget(m_speed);
    stack.addLayout(header);
}

void SpeedControlSection::addPills(QVBoxLayout& stack)
{
    auto* pills = new QHBoxLayout;
    pills->setSpacing(style::Spacing::choiceGap);
    for (std::size_t i = 0; i < paceChoices().size(); ++i) {
        const PaceChoice& choice = paceChoices()[i];
        auto* pill = new PacePill(QString::fromUtf8(choice.title), choice.symbol, this);
        pill->setObjectName(pillName(choice.pace));
        // Every click sets the pace, the chosen one again too; the route editor decides whether anything follows.
        connect(pill, &QAbstractButton::clicked, &m_route, [this, pace = choice.pace] { m_route.setPace(pace); });
        pills->addWidget(pill, 1);
        m_pills[i] = pill;
    }
    stack.addLayout(pills);
}

// The slider of the custom pace over its two ends; shown for that pace alone.
void SpeedControlSection::addCustomSpeed(QVBoxLayout& stack)
{
    m_custom = new QWidget(this);
    m_custom->setObjectName(QStringLiteral("customSpeedBlock"));
    auto* custom = new QVBoxLayout(m_custom);
    custom->setContentsMargins(0, style::Spacing::customSpeedTop, 0, 0);
    custom->setSpacing(style::Spacing::customSpeedGap);
    // Painted in the app's look, so its track and knob read on both appearances' backgrounds.
    m_slider = new BrandSlider(m_custom);
    m_slider->setObjectName(QStringLiteral("customSpeedSlider"));
    m_slider->setRange(customKmhMinimum, customKmhMaximum);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(5);
    m_slider->setAccessibleName(QStringLiteral("Custom speed"));
    // Every movement is stored at once: there is no separate commit when a drag ends.
    connect(m_slider, &QSlider::valueChanged, &m_route, [this](int value) { m_route.setCustomKmh(value); });
    custom->addWidget(m_slider);
    auto* ends = new QHBoxLayout;
    ends->addWidget(new ElidedLabel(QStringLiteral("1 km/h"), brandFont(style::TypeScale::speedRangeEnd),
                                    BrandColor::secondary, m_custom));
    ends->addStretch(1);
    auto* fastest = new ElidedLabel(QStringLiteral("120 km/h"), brandFont(style::TypeScale::speedRangeEnd),
                                    BrandColor::secondary, m_custom);
    fastest->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ends->addWidget(fastest);
    custom->addLayout(ends);
    stack.addWidget(m_custom);
}

QMargins SpeedControlSection::shadowOverhang()
{
    // The selected pill's shadow, the widest: the section paints the pills' shadows inside its own rectangle.
    const QMarginsF reach = PacePill::shadowExtent();
    return QMargins(int(std::ceil(reach.left())), 0, int(std::ceil(reach.right())), int(std::ceil(reach.bottom())));
}

QSlider* SpeedControlSection::slider() const
{
    return m_slider;
}

void SpeedControlSection::refresh()
{
    const SpeedLayout view = speedLayout(speedInputs(m_route));
    m_speed->setText(view.header);
    for (std::size_t i = 0; i < m_pills.size(); ++i) {
        m_pills[i]->setSelected(view.selected[i]);
    }
    m_custom->setVisible(view.showCustom);
    // Placing the thumb is no movement of the user's: a speed above the range stays as it is.
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(view.sliderValue);
}

} // namespace quillo
