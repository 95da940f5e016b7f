/*
 * Asks for confirmation with a window-modal message box that does not block the caller. The chosen
 * button is reported through the callback once the box is finished.
 */
#include "app/gui/kit/confirmation_service.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace quillo {

void DialogConfirmationService::ask(QWidget* window, const ConfirmationRequest& request,
                                    std::function<void(bool)> answer)
{
    auto* box = new QMessageBox(window);
    // The box deletes itself once it is closed, so nothing else owns it after ask returns.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setTextFormat(Qt::PlainText);
    box->setIcon(request.destructive ? QMessageBox::Warning : QMessageBox::Question);
    box->setText(request.title);
    box->setInformativeText(request.message);
    // Qt sets the format of the main text only; the detail may carry outside text (a place name) too.
    for (auto* label : box->findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
    }
    auto* confirm = box->addButton(request.confirmTitle,
                                   request.destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    auto* cancel = box->addButton(request.cancelTitle, QMessageBox::RejectRole);
    // Cancel is both the default and the Escape button, so Return or Escape pressed without a
    // choice lands on cancel and answers false.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // Fixed object names let the two buttons be found by name.
    confirm->setObjectName(QStringLiteral("confirmationConfirm"));
    cancel->setObjectName(QStringLiteral("confirmationCancel"));
    QObject::connect(box, &QMessageBox::finished, box, [box, confirm, answer = std::move(answer)] {
        if (answer) {
            // The answer is true only when the confirm button was the one clicked; any other way
            // of closing answers false.
            answer(box->clickedButton() == confirm);
        }
    });
    // open() returns at once instead of running a nested event loop, so the answer arrives later
    // through finished.
    box->open();
}

} // namespace quillo
