#pragma once
// The product's mark in the sidebar header: the scope symbol on an accent square.
#include <QWidget>

namespace quillo {

class ProductMark final : public QWidget {
    Q_OBJECT

public:
    ProductMark(int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillo
