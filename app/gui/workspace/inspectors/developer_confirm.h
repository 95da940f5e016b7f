#pragma once
// The sheet that asks before the app asks the iPhone to turn on Developer Mode (the phone restarts).

#include <QWidget>

namespace quillo {

class PhoneSetup;

class DeveloperConfirm : public QWidget {
    Q_OBJECT
public:
    explicit DeveloperConfirm(PhoneSetup& setup, QWidget* parent = nullptr);

Q_SIGNALS:
    // Either button: the presenter closes the sheet. Continue has already sent the request by then.
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillo
