#pragma once
// The Developer Mode confirmation as each inspector column presents it: a sheet over the window while the
// column's flag is up. The sheet's buttons and a dismissal (Esc, a click on the scrim) lower the flag again, and
// the sheet goes with its column when the section changes.

#include <QObject>
#include <QPointer>

class QWidget;

namespace quillo {

class PhoneSetup;
class SheetHost;

class DeveloperConfirmPresenter final : public QObject {
    Q_OBJECT
public:
    // Owned by the column it presents over.
    DeveloperConfirmPresenter(PhoneSetup& setup, QWidget& column);
    ~DeveloperConfirmPresenter() override;

    bool isPresented() const { return m_presented; }
    // True shows the confirmation (built afresh), false closes it; either is a no-op when already so.
    void setPresented(bool presented);

private:
    PhoneSetup& m_setup;
    QWidget& m_column;
    bool m_presented = false;
    QPointer<SheetHost> m_sheet;
};

} // namespace quillo
