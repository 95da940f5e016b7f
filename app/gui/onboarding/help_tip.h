#pragma once
// The content of the guide's "Need help?" popover: the heading "Troubleshooting" over the current step's tip.
#include <QWidget>

namespace quillo {

class ParagraphLabel;

class HelpTip final : public QWidget {
    Q_OBJECT
public:
    explicit HelpTip(const QString& tip, QWidget* parent = nullptr);
    QString tip() const;
    QSize sizeHint() const override;

private:
    ParagraphLabel* m_tip;
};

} // namespace quillo
