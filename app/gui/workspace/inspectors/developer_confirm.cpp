/*
 * Builds the Developer Mode confirmation sheet: an icon, a heading taken from the window title, a
 * two-line explanation and Cancel and Continue buttons, painted over the window background. Both
 * buttons emit closeRequested for the presenter to act on. Continue also queues
 * PhoneSetup::enableDeveloperMode through a guarded pointer, so the request runs after the close
 * and is skipped if the setup object is gone by then.
 */
#include "app/gui/workspace/inspectors/developer_confirm.h"

#include "app/core/appmodel/phone_setup.h"
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace quillo {

DeveloperConfirm::DeveloperConfirm(PhoneSetup& setup, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("developerConfirm"));
    // Screen readers name the sheet by its title.
    setWindowTitle(QStringLiteral("Turn on Developer Mode?"));
    // The width is fixed so the paragraph's wrapped height can be worked out below from the same
    // value.
    setFixedWidth(style::Controls::panels.developerConfirmWidth);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(style::Spacing::confirmPadding, style::Spacing::confirmPadding,
                              style::Spacing::confirmPadding, style::Spacing::confirmPadding);
    stack->setSpacing(style::Spacing::confirmSectionGap);
    stack->addWidget(new IconChip(SymbolName("gearshape.2"), BrandColor::text, 44, this), 0, Qt::AlignLeft);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(style::Spacing::confirmTextGap);
    auto* title = new ElidedLabel(windowTitle(), brandFont(style::TypeScale::sheetTitle), BrandColor::text, this);
    title->setAccessibleRole(QAccessible::Heading);
    texts->addWidget(title);
    auto* detail = new ParagraphLabel(QStringLiteral("Your iPhone will restart and ask you to confirm Developer Mode. "
                                                     "Quillo can change locations once it restarts."),
                                      brandFont(style::TypeScale::sheetSubtitle), BrandColor::secondary, 2, this);
    // The minimum height is the paragraph's height at the content width (the sheet width less the
    // padding on both sides), so the layout cannot squeeze the two lines and clip them.
    detail->setMinimumHeight(
        detail->heightForWidth(style::Controls::panels.developerConfirmWidth - 2 * style::Spacing::confirmPadding));
    texts->addWidget(detail);
    stack->addLayout(texts);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(style::Spacing::buttonGap);
    auto* cancel =
        new HoverableButton(QStringLiteral("Cancel"), SecondaryButtonStyle{style::Buttons::sheetAction}, this);
    cancel->setObjectName(QStringLiteral("developerCancel"));
    auto* proceed =
        new HoverableButton(QStringLiteral("Continue"), PrimaryButtonStyle{true, style::Buttons::sheetAction}, this);
    proceed->setObjectName(QStringLiteral("developerContinue"));
    // Both buttons get a stretch of 1, so each takes half of the row.
    buttons->addWidget(cancel, 1);
    buttons->addWidget(proceed, 1);
    stack->addLayout(buttons);

    connect(cancel, &QAbstractButton::clicked, this, &DeveloperConfirm::closeRequested);
    // The QPointer becomes null if the PhoneSetup is destroyed, so the queued call below checks it
    // and does not reach a destroyed object.
    QPointer<PhoneSetup> target(&setup);
    connect(proceed, &QAbstractButton::clicked, this, [this, target] {
        // The sheet closes first; the request then runs as the model's own task. A presenter closes the sheet on the
        // next turn (a sheet cannot go inside its own button's click), so the request is queued behind that close.
        Q_EMIT closeRequested();
        // The lambda runs only when the event loop next delivers queued calls, after the
        // closeRequested emitted above has been handled.
        QMetaObject::invokeMethod(
            target.data(),
            [target] {
                if (target) {
                    target->enableDeveloperMode();
                }
            },
            Qt::QueuedConnection);
    });
}

void DeveloperConfirm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole rectangle is filled with the window background, resolved against this widget on
    // each paint.
    painter.fillRect(rect(), ColorRef(BrandColor::windowBg).resolve(this));
}

} // namespace quillo
