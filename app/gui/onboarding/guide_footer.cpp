/*
 * Lays out the footer as help button, stretch, Back, a gap and the primary button, and re-emits
 * each button's click as the footer's own signal. follow updates the buttons for each step, and
 * paintEvent draws the translucent backdrop and the top hairline.
 */
#include "app/gui/onboarding/guide_footer.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/button_styles.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/typography.h"
#include "app/gui/onboarding/guide_texts.h"

#include <QHBoxLayout>
#include <QPainter>

namespace quillo {

namespace {

constexpr style::GuidePageMetrics footerPage = style::Controls::guidePage;

HoverableButton* makeBackButton(QWidget* parent)
{
    auto* back = new HoverableButton(QStringLiteral("Back"), SecondaryButtonStyle{style::Buttons::guideBack}, parent);
    back->setObjectName(QStringLiteral("backButton"));
    QSizePolicy keepRoom = back->sizePolicy();
    // Back keeps its room while hidden, so the primary button does not shift when Back appears
    // from the second step on.
    keepRoom.setRetainSizeWhenHidden(true);
    back->setSizePolicy(keepRoom);
    return back;
}

} // namespace

GuideFooter::GuideFooter(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("guideFooter"));
    auto* foot = new QHBoxLayout(this);
    foot->setContentsMargins(style::Spacing::guideFooterPaddingX, 0, style::Spacing::guideFooterPaddingX, 0);
    auto* help = new QuietTextButton(QStringLiteral("Need help?"), SymbolName("questionmark.circle"),
                                     BrandColor::secondary, this);
    help->setObjectName(QStringLiteral("helpButton"));
    help->setFont(brandFont(style::TypeScale::guideQuietButton));
    help->setSymbolSize(footerPage.helpSymbol, footerPage.helpSymbolGap);
    connect(help, &QAbstractButton::clicked, this, &GuideFooter::helpClicked);
    m_help = help;
    foot->addWidget(help);
    // The stretch pushes Back and the primary button to the trailing end.
    foot->addStretch(1);
    m_back = makeBackButton(this);
    connect(m_back, &QAbstractButton::clicked, this, &GuideFooter::backClicked);
    m_primary = new HoverableButton(QStringLiteral("Get Started"),
                                    PrimaryButtonStyle{true, style::Buttons::guidePrimary}, this);
    m_primary->setObjectName(QStringLiteral("primaryButton"));
    connect(m_primary, &QAbstractButton::clicked, this, &GuideFooter::primaryClicked);
    foot->addWidget(m_back);
    foot->addSpacing(style::Spacing::guideFooterButtonGap);
    foot->addWidget(m_primary);
}

void GuideFooter::follow(OnboardingStep step, bool canContinue)
{
    m_back->setVisible(step != OnboardingStep::welcome);
    // The text and trailing symbol come from guidePrimaryLabel for the step, so each step names
    // its own way on.
    const GuidePrimaryLabel label = guidePrimaryLabel(step);
    m_primary->setText(label.text);
    m_primary->setTrailingSymbol(SymbolName::find(label.symbol), footerPage.primarySymbol, footerPage.primarySymbolGap);
    // Both the look and the enabled state follow `canContinue`, so a step that cannot go on looks
    // and acts disabled.
    m_primary->setButtonStyle(PrimaryButtonStyle{canContinue, style::Buttons::guidePrimary});
    m_primary->setEnabled(canContinue);
}

void GuideFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), withOpacity(brandColor(BrandColor::windowBg, this), 0.85));
    // A one-pixel border-coloured line across the top, drawn after the fill so it lies over it.
    p.fillRect(QRect(0, 0, width(), 1), brandColor(BrandColor::border, this));
}

} // namespace quillo
