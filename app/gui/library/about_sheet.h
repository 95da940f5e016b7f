#pragma once
// The About sheet: logo, name, version, two facts about privacy and limits, and the open-source notices.
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace quillo {

class HoverableButton;
class TextBox;

class AboutSheet : public QWidget {
    Q_OBJECT
public:
    // Done, Return and Esc call `close`.
    explicit AboutSheet(std::function<void()> close, QWidget* parent = nullptr);
    TextBox* noticesBox() const { return m_notices; }
    HoverableButton* doneButton() const;

private:
    QVBoxLayout* identity();
    QWidget* factsCard();
    QVBoxLayout* noticesSection();

    TextBox* m_notices;
    QWidget* m_frame;
};

} // namespace quillo
