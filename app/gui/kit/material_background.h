#pragma once
// The stand-in for the platform's translucent material (sidebar, bars over the map): Linux has no window blur, so
// it is an opaque fill in a palette colour, which keeps text over it as readable as over the real material.
#include "app/gui/kit/brand_color.h"

#include <QWidget>

namespace quillo {

class MaterialBackground : public QWidget {
    Q_OBJECT
public:
    explicit MaterialBackground(const ColorRef& tint = BrandColor::sidebar, QWidget* parent = nullptr);

    void setTint(const ColorRef& tint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorRef m_tint;
};

} // namespace quillo
