#pragma once
// A row of controls, leading-aligned at their size hints, that continues on a new line when the next one does not
// fit, so a pair of actions in a narrow card is never cut off. Its height follows its width.
#include <QLayout>

#include <vector>

namespace quillo {

class WrappingRowLayout : public QLayout {
public:
    WrappingRowLayout(int horizontalSpacing, int lineSpacing, QWidget* parent = nullptr);
    ~WrappingRowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    // Lines the items take at a width (0 without visible items).
    int lineCount(int width) const;

private:
    // Places the items (or only measures when apply is false); gives the height used, margins included.
    int arrange(const QRect& rect, bool apply, int* lines = nullptr) const;

    std::vector<QLayoutItem*> m_items;
    int m_horizontal;
    int m_line;
};

} // namespace quillo
