/*
 * Stacks a "Troubleshooting" heading over the tip paragraph, at a fixed width that fills the
 * popover bubble less the popover's own padding. The height comes from the layout for that width.
 */
#include "app/gui/onboarding/help_tip.h"

#include "app/gui/kit/popover.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"

#include <QVBoxLayout>

namespace quillo {

namespace {
// The popover's own padding is part of the tip's room inside it.
constexpr int bubbleWidth = style::Controls::panels.helpTipWidth;
// The popover's padding plus this margin make helpTipRoom on each side.
constexpr int inset = style::Spacing::helpTipRoom - Popover::padding;
// The bubble width less the popover's padding on both sides.
constexpr int contentWidth = bubbleWidth - 2 * Popover::padding;
} // namespace

HelpTip::HelpTip(const QString& tip, QWidget* parent)
    : QWidget(parent)
    , m_tip(new ParagraphLabel(tip, brandFont(style::TypeScale::helpTipText), BrandColor::secondary, 2, this))
{
    setObjectName(QStringLiteral("helpTip"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(style::Spacing::helpTipGap);
    auto* heading = new ParagraphLabel(QStringLiteral("Troubleshooting"), brandFont(style::TypeScale::helpTipHeading),
                                       BrandColor::text, 0, this);
    heading->setObjectName(QStringLiteral("helpHeading"));
    heading->setAccessibleRole(QAccessible::Heading);
    m_tip->setObjectName(QStringLiteral("helpTipText"));
    column->addWidget(heading);
    column->addWidget(m_tip);
    // The size is fixed once, after both labels are in the layout, so the popover gets the height
    // the wrapped text needs.
    setFixedSize(sizeHint());
}

QString HelpTip::tip() const
{
    return m_tip->text();
}

QSize HelpTip::sizeHint() const
{
    // totalHeightForWidth counts the layout margins and the wrapped labels' heights at this width.
    return QSize(contentWidth, layout()->totalHeightForWidth(contentWidth));
}

} // namespace quillo
