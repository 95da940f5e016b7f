#pragma once
// The card under the search row that shows the model's banner: a tone-coloured icon chip, leading bar and
// border, the message (wrapping as needed) and a close button that runs the given dismiss action. A banner that
// offers an action has its button under the message, which runs the given act action.
#include "app/core/model/modes.h"
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/symbols.h"

#include <QWidget>
#include <functional>

namespace quillo {

class IconChip;
class OverlayButton;
class ParagraphLabel;
class QuietTextButton;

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
    StatusBanner(std::function<void()> dismiss, QWidget* parent = nullptr, std::function<void()> act = {});

    // The banner, and the title of its action; none for a banner that offers none.
    void setBanner(const Banner& banner, const QString& actionTitle = QString());
    QString text() const;
    OverlayButton* closeButton() const { return m_close; }
    // The action's button, once a banner has offered one; shown only while the banner offers it.
    QuietTextButton* actionButton() const { return m_action; }
    // The card's height at a width: the message wraps, the card grows.
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The message's width in a card of the given width.
    static int textWidth(int width);
    // The height of the message and the action under it, at the message's width.
    int contentHeight(int textWidth) const;
    bool offersAction() const;
    void place();

    std::function<void()> m_dismiss;
    std::function<void()> m_act;
    BrandColor m_tone = BrandColor::accent;
    IconChip* m_chip = nullptr;
    ParagraphLabel* m_label = nullptr;
    OverlayButton* m_close = nullptr;
    QuietTextButton* m_action = nullptr; // made when a banner first offers an action
};

} // namespace quillo
