#include "app/gui/workspace/inspectors/developer_confirm_presenter.h"

#include "app/gui/kit/sheet_host.h"
#include "app/gui/workspace/inspectors/developer_confirm.h"

#include <QWidget>

namespace quillo {

DeveloperConfirmPresenter::DeveloperConfirmPresenter(PhoneSetup& setup, QWidget& column)
    : QObject(&column)
    , m_setup(setup)
    , m_column(column)
{}

DeveloperConfirmPresenter::~DeveloperConfirmPresenter()
{
    // The sheet lives over the window, not in the column: it goes with the column.
    delete m_sheet.data();
}

void DeveloperConfirmPresenter::setPresented(bool presented)
{
    if (presented == m_presented) {
        return;
    }
    m_presented = presented;
    if (!presented) {
        if (m_sheet) {
            m_sheet->dismiss();
        }
        return;
    }
    if (!m_sheet) {
        m_sheet = new SheetHost(m_column.window());
        m_sheet->setObjectName(QStringLiteral("developerConfirmSheet"));
    }
    QPointer<DeveloperConfirmPresenter> self(this);
    m_sheet->present(
        [this] {
            auto* sheet = new DeveloperConfirm(m_setup);
            // Queued: the sheet is deleted when it closes, which must not happen inside its own button's click.
            connect(
                sheet, &DeveloperConfirm::closeRequested, this, [this] { setPresented(false); }, Qt::QueuedConnection);
            return sheet;
        },
        [self] {
            if (self) {
                self->m_presented = false;
            }
        });
}

} // namespace quillo
