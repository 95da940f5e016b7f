#pragma once
// One place in a library list: an icon chip, title, subtitle and meta line, the "Change location" button and,
// while the pointer is over the card, up to four icon buttons (favorite, copy, add to route, remove). The row
// owns only its hover state; every action is a callback of the page that built it.
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/symbols.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace quillo {

class ElidedLabel;
class HoverableButton;
class IconChip;
class ShadowCaster;
class SquareIconButton;
class Tween;

struct PlaceCardFields {
    SymbolName icon = SymbolName("star.fill");
    ColorRef iconTint = BrandColor::warning;
    QString title;
    QString subtitle;
    QString meta;
    bool isFavorite = false;
    std::function<void()> onUse;
    std::function<void()> onAddToRoute;
    std::function<void()> onCopy;
    // None: the card has no favorite button.
    std::function<void()> onToggleFavorite;
    std::function<void()> onRemove;
};

class PlaceCardRow : public QWidget {
    Q_OBJECT
public:
    explicit PlaceCardRow(PlaceCardFields fields, QWidget* parent = nullptr);
    // New data for the same entry; the hover state stays.
    void setFields(PlaceCardFields fields);

    bool hovering() const { return m_hovering; }
    QString title() const;
    QString meta() const;
    SquareIconButton* favoriteButton() const { return m_favorite; }
    SquareIconButton* copyButton() const { return m_copy; }
    SquareIconButton* routeButton() const { return m_route; }
    SquareIconButton* removeButton() const { return m_remove; }
    HoverableButton* useButton() const { return m_use; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void layOutRow();
    void applyFields();
    void setHovering(bool hovering);
    void fadeHoverButtons();
    void paintShadow(QPainter& painter) const;

    PlaceCardFields m_fields;
    bool m_hovering = false;
    Tween* m_hover;
    ShadowCaster* m_caster;
    IconChip* m_chip;
    ElidedLabel* m_title;
    ElidedLabel* m_subtitle;
    ElidedLabel* m_meta;
    SquareIconButton* m_favorite;
    SquareIconButton* m_copy;
    SquareIconButton* m_route;
    SquareIconButton* m_remove;
    HoverableButton* m_use;
};

} // namespace quillo
