/*
 * Builds the left column for one guide step and keeps handles to the parts that later follow the
 * model. buildGuideStepColumn stacks the heading, the step's instruction block, the status pill
 * and the step's own phone action, recording each optional part in a GuideStepColumn; a step
 * without that part leaves its pointer null. follow then pushes fresh GuideFacts into whichever
 * parts exist, on every refresh after the build. Row clicks go back through chooseScreen; the
 * buttons call AppModel directly.
 */
#include "app/gui/onboarding/guide_step_column.h"

#include "app/core/appmodel/app_model.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"
#include "app/gui/onboarding/guide_column_canvas.h"
#include "app/gui/onboarding/guide_parts.h"
#include "app/gui/onboarding/guide_texts.h"

#include <QVBoxLayout>

#include <algorithm>

namespace quillo {

namespace {

// The title carries the Heading role so screen readers can jump to it.
void addHeading(QVBoxLayout* column, OnboardingStep step, QWidget* canvas)
{
    column->addWidget(new StepEyebrow(guideEyebrow(step), canvas), 0, Qt::AlignLeft);
    auto* title =
        new ParagraphLabel(guideTitle(step), brandFont(style::TypeScale::guideTitle), BrandColor::text, 1, canvas);
    title->setObjectName(QStringLiteral("guideTitle"));
    title->setAccessibleRole(QAccessible::Heading);
    column->addWidget(title);
    auto* description = new ParagraphLabel(guideDescription(step), brandFont(style::TypeScale::guideDescription),
                                           BrandColor::secondary, 4, canvas);
    description->setObjectName(QStringLiteral("guideDescription"));
    column->addWidget(description);
}

// Connect and Developer Mode have their own row spacing; trust, and any other step, use the common
// gap.
int instructionGap(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::connect:
        return style::Spacing::connectInstructionGap;
    case OnboardingStep::developer:
        return style::Spacing::developerInstructionGap;
    default:
        return style::Spacing::instructionGap;
    }
}

// The box carries the top margin, so when follow hides the box the spacing above the button goes
// with it.
QWidget* makeAndroidToolsBox(QWidget* block, AppModel& model)
{
    auto* box = new QWidget(block);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, style::Spacing::androidToolsTop, 0, 0);
    auto* button = new HoverableButton(QStringLiteral("Android (pending verification): set up USB tools"),
                                       SecondaryButtonStyle{style::Buttons::guideToolsAction}, box);
    button->setObjectName(QStringLiteral("androidToolsButton"));
    button->setSymbol(SymbolName("arrow.down.circle"));
    // No wider than its kind: a longer label takes a second line.
    button->setMaximumWidth(style::Buttons::guideToolsAction.maximumWidth);
    button->setLabelWraps(true);
    // The lambda keeps a reference to model, so the model must outlive the button.
    QObject::connect(button, &QAbstractButton::clicked, button, [&model] { model.setShowAndroidSetupSheet(true); });
    boxLayout->addWidget(button, 0, Qt::AlignLeft);
    return box;
}

// The numbered rows, and below them the connect step's tools button or the ready step's summary card.
void addInstructions(GuideStepColumn& parts, QVBoxLayout* column, OnboardingStep step, AppModel& model,
                     const std::function<void(int)>& chooseScreen)
{
    auto* block = new QWidget(parts.canvas);
    block->setObjectName(QStringLiteral("guideInstructions"));
    auto* rows = new QVBoxLayout(block);
    rows->setContentsMargins(0, style::Spacing::instructionsTop, 0, 0);
    const QList<GuideInstruction> instructions = guideInstructions(step);
    const bool clickable = guideInstructionsAreClickable(step);
    rows->setSpacing(instructionGap(step));
    // Rows are numbered from 1 for display but named and indexed from 0; on clickable steps that
    // index is the screen picked, e.g. the second trust row sends 1.
    for (qsizetype i = 0; i < instructions.size(); ++i) {
        auto* row = new InstructionRow(int(i) + 1, instructions[i].title, instructions[i].detail, clickable, block);
        row->setObjectName(QStringLiteral("instruction.%1").arg(i));
        if (clickable) {
            const int index = int(i);
            // The index is copied because i keeps changing, and chooseScreen is copied into the
            // lambda because the referenced std::function need not outlive this build.
            QObject::connect(row, &QAbstractButton::clicked, row, [chooseScreen, index] { chooseScreen(index); });
        }
        rows->addWidget(row);
        parts.rows.append(row);
    }
    // At most one extra exists: connect gets the tools box, ready the summary card, which stays
    // without rows until follow fills it.
    if (step == OnboardingStep::connect) {
        parts.androidTools = makeAndroidToolsBox(block, model);
        rows->addWidget(parts.androidTools);
    }
    if (step == OnboardingStep::ready) {
        parts.readyCard = new ReadySummaryCard(block);
        rows->addWidget(parts.readyCard);
    }
    column->addWidget(block);
}

// Built with the idle label, so the width cap is measured against that text; follow swaps the
// label later.
HoverableButton* makeTrustPrompt(QWidget* canvas, AppModel& model)
{
    auto* prompt = new HoverableButton(trustPromptText(Busy::idle),
                                       SecondaryButtonStyle{style::Buttons::guideTrustPrompt}, canvas);
    prompt->setObjectName(QStringLiteral("trustPromptButton"));
    prompt->setSymbol(SymbolName("hand.tap"));
    // Fills the column up to its cap, whichever label it shows; placed at the leading edge.
    prompt->setMaximumWidth(
        std::max(style::Buttons::guideTrustPrompt.maximumWidth.value(), prompt->sizeHint().width()));
    // Starts pairing through the model; follow disables the button while busy, so no second
    // pairing starts from here.
    QObject::connect(prompt, &QAbstractButton::clicked, prompt, [&model] { model.phoneSetup().pair(); });
    return prompt;
}

// The button that makes the phone list Developer Mode, with its caption below.
void addReveal(GuideStepColumn& parts, QVBoxLayout* column, AppModel& model)
{
    // Button and caption share one widget so follow shows or hides them together; only the button
    // is disabled while busy.
    parts.reveal = new QWidget(parts.canvas);
    auto* box = new QVBoxLayout(parts.reveal);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(style::Spacing::revealGap);
    auto* button = new HoverableButton(QStringLiteral("Reveal Developer Mode on iPhone"),
                                       SecondaryButtonStyle{style::Buttons::guideRevealAction}, parts.reveal);
    button->setObjectName(QStringLiteral("revealDeveloperButton"));
    button->setSymbol(SymbolName("iphone"));
    // As with the trust prompt, the cap never sits below the label's preferred width.
    button->setMaximumWidth(
        std::max(style::Buttons::guideRevealAction.maximumWidth.value(), button->sizeHint().width()));
    QObject::connect(button, &QAbstractButton::clicked, button, [&model] { model.phoneSetup().revealDeveloperMode(); });
    box->addWidget(button); // up to its cap, at the leading edge
    auto* caption =
        new ParagraphLabel(QStringLiteral("Don’t see Developer Mode in Privacy & Security? Click above first."),
                           brandFont(style::TypeScale::guideCaption), BrandColor::secondary, 0, parts.reveal);
    caption->setObjectName(QStringLiteral("revealCaption"));
    box->addWidget(caption);
    parts.revealButton = button;
    column->addWidget(parts.reveal);
}

} // namespace

GuideStepColumn buildGuideStepColumn(OnboardingStep step, int selectedScreen, AppModel& model,
                                     const std::function<void(int)>& chooseScreen)
{
    GuideStepColumn parts;
    parts.canvas = new GuideColumnCanvas;
    auto* column = new QVBoxLayout(parts.canvas);
    const int room = GuideColumnCanvas::shadowRoom;
    column->setContentsMargins(room, room, room, room);
    column->setSpacing(style::Spacing::guideColumnSpacing);

    addHeading(column, step, parts.canvas);
    // Welcome gets no instruction block, so its rows stay empty and its tools box and card stay
    // null.
    if (step != OnboardingStep::welcome) {
        addInstructions(parts, column, step, model, chooseScreen);
    }
    // The pill exists for every step, which is why follow treats a null pill as a column not yet
    // built.
    parts.pill = new GuideStatusPill(parts.canvas);
    column->addWidget(parts.pill, 0, Qt::AlignLeft);
    if (step == OnboardingStep::trust) {
        parts.trustPrompt = makeTrustPrompt(parts.canvas, model);
        column->addWidget(parts.trustPrompt);
    }
    if (step == OnboardingStep::developer) {
        addReveal(parts, column, model);
    }
    // Marks the row of the screen shown; a selectedScreen outside the rows' range selects none.
    if (guideInstructionsAreClickable(step)) {
        for (qsizetype i = 0; i < parts.rows.size(); ++i) {
            parts.rows[i]->setSelected(i == selectedScreen);
        }
    }
    return parts;
}

void GuideStepColumn::follow(const GuideFacts& f) const
{
    // A default GuideStepColumn has only null pointers; this lets the view call follow before any
    // step is built.
    if (!pill) {
        return;
    }
    pill->setState(guidePill(f), guideStatusText(f));
    const GuideAction action = guideAction(f);
    if (androidTools) {
        androidTools->setVisible(showsAndroidToolsButton(f));
    }
    if (readyCard) {
        readyCard->setRows(guideReadyRows(f.phone));
        readyCard->setVisible(f.phone.has_value());
        // On ready the block holds only the card, as that step has no rows; hiding the block too
        // drops its top margin when no phone is connected.
        readyCard->parentWidget()->setVisible(f.phone.has_value());
    }
    if (trustPrompt) {
        trustPrompt->setVisible(action == GuideAction::trustPrompt);
        // The label tracks the busy state, and clicks are taken only while the model is idle.
        trustPrompt->setText(trustPromptText(f.busy));
        trustPrompt->setEnabled(f.busy == Busy::idle);
    }
    if (reveal) {
        reveal->setVisible(action == GuideAction::revealDeveloperMode);
        // addReveal sets revealButton together with reveal, so it needs no null check of its own.
        revealButton->setEnabled(f.busy == Busy::idle);
    }
}

} // namespace quillo
