/*
 * Builds the guide's top bar as one horizontal row: room for the window corner, the brand, a
 * stepper centred between two equal stretches, then "Skip setup" and trailing room. The stepper
 * puts a connector before every chip but the first, so connector i always sits between chip i and
 * chip i+1. follow() restyles chips and connectors from the same facts, and each connector takes
 * its done state from the chip on its left. Chip clicks re-emit as stepChosen with that chip's
 * step, and the skip button's click re-emits as skipRequested.
 */
#include "app/gui/onboarding/guide_top_bar.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/brand_logo_mark.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"
#include "app/gui/onboarding/guide_rules.h"
#include "app/gui/onboarding/guide_stepper.h"

#include <QHBoxLayout>

namespace quillo {

GuideTopBar::GuideTopBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("guideTopBar"));
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(style::Spacing::guideBarPaddingX, 0, style::Spacing::guideBarPaddingX, 0);
    top->setSpacing(style::Spacing::guideTopBarGap);
    // A spacer takes no spacing of its own in a box layout: the corner's room and the gap after it are one spacer.
    top->addSpacing(style::Spacing::guideTopBarCornerRoom + style::Spacing::guideTopBarGap);
    addBrand(top);
    // Equal stretch factors on both sides split the free room evenly, so the stepper stays centred
    // between the brand and the skip button.
    top->addStretch(1);
    top->addWidget(makeStepper());
    top->addStretch(1);
    auto* skip = new QuietTextButton(QStringLiteral("Skip setup"), std::nullopt, BrandColor::secondary, this);
    skip->setObjectName(QStringLiteral("skipSetupButton"));
    skip->setFont(brandFont(style::TypeScale::guideQuietButton));
    connect(skip, &QAbstractButton::clicked, this, &GuideTopBar::skipRequested);
    top->addWidget(skip);
    top->addSpacing(style::Spacing::guideTopBarTrailing);
}

// The mark and the product name. The mark's shadow falls on the bar around it.
void GuideTopBar::addBrand(QHBoxLayout* top)
{
    auto* brand = new QHBoxLayout;
    brand->setSpacing(style::Spacing::guideBrandGap);
    auto* mark = new BrandLogoMark(style::Controls::guidePage.brandMark, this);
    mark->setObjectName(QStringLiteral("guideBrand"));
    brand->addWidget(mark);
    auto* name =
        new ElidedLabel(QStringLiteral("Quillo"), brandFont(style::TypeScale::guideWordmark), BrandColor::text, this);
    name->setObjectName(QStringLiteral("guideBrandName"));
    brand->addWidget(name);
    top->addLayout(brand);
}

QWidget* GuideTopBar::makeStepper()
{
    auto* stepper = new QWidget(this);
    stepper->setObjectName(QStringLiteral("guideStepper"));
    auto* steps = new QHBoxLayout(stepper);
    steps->setContentsMargins(0, 0, 0, 0);
    steps->setSpacing(0);
    for (const OnboardingStep step : allOnboardingSteps()) {
        // The list is empty only before the first chip, so n steps give n-1 connectors.
        if (!m_chips.isEmpty()) {
            auto* connector = new StepConnector(stepper);
            // Numbered from 0 in order: "stepConnector.0" lies between the first and second chips.
            connector->setObjectName(QStringLiteral("stepConnector.%1").arg(m_connectors.size()));
            steps->addWidget(connector);
            m_connectors.append(connector);
        }
        auto* chip = new StepChip(step, stepper);
        // The step is captured by value, so each chip reports its own step.
        connect(chip, &QAbstractButton::clicked, this, [this, step] { Q_EMIT stepChosen(step); });
        steps->addWidget(chip);
        m_chips.append(chip);
    }
    return stepper;
}

void GuideTopBar::follow(const GuideFacts& facts, const std::optional<Curve>& restyle)
{
    for (StepChip* chip : std::as_const(m_chips)) {
        const bool current = chip->step() == facts.step;
        // The current chip never shows as done, even when its step is completed.
        chip->setLook(current, !current && isStepCompleted(chip->step(), facts), restyle);
    }
    for (qsizetype i = 0; i < m_connectors.size(); ++i) {
        // Chip i always exists here, because there is one connector fewer than there are chips.
        m_connectors[i]->setDone(isStepCompleted(m_chips[i]->step(), facts), restyle);
    }
}

} // namespace quillo
