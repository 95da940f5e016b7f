#pragma once
// The troubleshooting sheet: the phone's state in one sentence, whether the iPhone tool and the Android bridge
// are present, the last technical detail, and retry / setup guide / done. It follows the model while open.
#include "app/core/model/phone.h"

#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace quillo {

class AppModel;
class HoverableButton;
class RefreshCoalescer;
class TextBox;

// The Phone row's sentence for a phase.
QString deviceStatusLabel(const DevicePhase& phase, const std::optional<ConnectedPhone>& phone);

class TroubleshootingSheet : public QWidget {
    Q_OBJECT
public:
    // The sheet shows the phone's phase, both engines, the Android tools and the model's last technical detail, and
    // closes itself to open the guide: it takes the model rather than five of its parts.
    explicit TroubleshootingSheet(AppModel& model, QWidget* parent = nullptr);

    // The value and dot colour name of each status row, top to bottom.
    QStringList rowValues() const;
    QWidget* diagnosticSection() const { return m_diagnostic; }
    TextBox* diagnosticBox() const { return m_detail; }
    HoverableButton* guideButton() const { return m_guide; }
    HoverableButton* doneButton() const;
    void refreshNow();

private:
    QWidget* statusCard();
    void fillDiagnosticSection();
    QHBoxLayout* actionRow();
    void connectActions();
    void followModel();
    void refresh();

    AppModel& m_model;
    RefreshCoalescer* m_refresh;
    QWidget* m_frame;
    QWidget* m_rows[3];
    QWidget* m_diagnostic;
    TextBox* m_detail;
    HoverableButton* m_retry;
    HoverableButton* m_guide;
};

} // namespace quillo
