#pragma once
// The card under the search row that shows the model's banner: a tone-coloured icon chip, leading bar and
// border, the message (wrapping as needed) and a close button that runs the given dismiss action.
#include "app/core/model/modes.h"
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/symbols.h"

#include <QWidget>
#include <functional>

namespace quillo {

class IconChip;
class OverlayButton;
class ParagraphLabel;

struct BannerLook {
    BrandColor tone;
    SymbolName symbol;
    QString text;
};

// Tone, symbol and text of a banner.
BannerLook bannerLook(const Banner& banner);

class StatusBanner final : public QWidget {
    Q_OBJECT
public:
    StatusBanner(std::function<void()> dismiss, QWidget* parent = nullptr);

    void setBanner(const Banner& banner);
    QString text() const;
    OverlayButton* closeButton() const { return m_close; }
    // The card's height at a width: the message wraps, the card grows.
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The message's width in a card of the given width.
    static int textWidth(int width);
    void place();

    std::function<void()> m_dismiss;
    BrandColor m_tone = BrandColor::accent;
    IconChip* m_chip = nullptr;
    ParagraphLabel* m_label = nullptr;
    OverlayButton* m_close = nullptr;
};

} // namespace quillo
