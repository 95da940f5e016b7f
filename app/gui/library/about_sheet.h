#pragma once
// The About sheet: logo, name, version, two facts about privacy and limits, and the open-source notices.
#include <QWidget>

namespace quillo {

class AppModel;
class HoverableButton;
class TextBox;

class AboutSheet : public QWidget {
    Q_OBJECT
public:
    explicit AboutSheet(AppModel& model, QWidget* parent = nullptr);
    TextBox* noticesBox() const { return m_notices; }
    HoverableButton* doneButton() const;

private:
    TextBox* m_notices;
    QWidget* m_frame;
};

} // namespace quillo
