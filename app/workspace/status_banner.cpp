/*
 * Maps a Banner to a colour tone, symbol and text, and shows it as a card with a tinted icon chip,
 * a text label and a dismiss button. The card also has a thin tone-coloured bar at its left edge
 * and a tone-tinted outline. setBanner stores the tone for painting and re-lays out, because a new
 * text can change the label's height. heightForWidth and place share one text-width formula, so
 * the height a layout asks for fits the label that place then sizes. The close button runs the
 * dismiss callback given at construction, if one was given.
 */
#include "app/workspace/status_banner.h"

#include "app/ui/continuous_corners.h"
#include "app/ui/display_components.h"
#include "app/ui/style/spacing.h"
#include "app/ui/style/type_scale.h"
#include "app/ui/text_labels.h"
#include "app/ui/typography.h"
#include "app/workspace/overlay_button.h"

#include <QPainter>

namespace quillo {

namespace {

constexpr int kLeading = 10;
constexpr int kTrailing = 8;
constexpr int kVertical = 9;
constexpr int kChip = 30;
constexpr int kSpacing = style::Spacing::bannerGap;
constexpr int kClose = 24;
constexpr int kMinimumGap = style::Spacing::bannerMinimumGap;

} // namespace

BannerLook bannerLook(const Banner& banner)
{
    // The restored and dropped kinds show fixed wording; the other kinds show the banner's own
    // text.
    switch (banner.kind) {
    case Banner::Kind::info:
        return {BrandColor::accent, SymbolName("info.circle.fill"), banner.text};
    case Banner::Kind::failed:
        return {BrandColor::error, SymbolName("exclamationmark.circle.fill"), banner.text};
    case Banner::Kind::working:
        return {BrandColor::accent, SymbolName("ellipsis.circle.fill"), banner.text};
    case Banner::Kind::restored:
        return {BrandColor::success, SymbolName("checkmark.circle.fill"), QStringLiteral("Real location restored.")};
    case Banner::Kind::dropped:
        return {BrandColor::warning, SymbolName("wifi.exclamationmark"),
                QStringLiteral("Connection closed and simulated location stopped. Restart your phone if needed.")};
    case Banner::Kind::relaunch:
        return {BrandColor::accent, SymbolName("arrow.clockwise"), banner.text};
    }
    // Any value not named in the switch falls back to the info look.
    return {BrandColor::accent, SymbolName("info.circle.fill"), banner.text};
}

StatusBanner::StatusBanner(std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent)
    , dismiss_(std::move(dismiss))
{
    setObjectName(QStringLiteral("statusBanner"));
    chip_ = new IconChip(SymbolName("info.circle.fill"), BrandColor::accent, kChip, this);
    label_ = new ParagraphLabel(QString(), brandFont(style::TypeScale::statusBanner), BrandColor::text, 1, this);
    label_->setObjectName(QStringLiteral("statusBannerText"));
    OverlayButton::Look look;
    look.symbol = SymbolName("xmark");
    look.symbolSize = 10;
    look.foreground = BrandColor::secondary;
    look.fixedSize = QSizeF(kClose, kClose);
    close_ = new OverlayButton(look, this);
    close_->setObjectName(QStringLiteral("dismissBannerButton"));
    close_->setToolTip(QStringLiteral("Dismiss"));
    connect(close_, &QAbstractButton::clicked, this, [this] {
        // An empty callback makes the click do nothing.
        if (dismiss_) {
            dismiss_();
        }
    });
    // The height is fixed for a given width, so layouts ask heightForWidth for it.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void StatusBanner::setBanner(const Banner& banner)
{
    const BannerLook look = bannerLook(banner);
    // Kept for paintEvent's side bar and outline.
    tone_ = look.tone;
    chip_->setSymbol(look.symbol);
    chip_->setTint(look.tone);
    label_->setText(look.text);
    // The new text may change the label's height, so the pieces are placed again.
    place();
    update();
}

QString StatusBanner::text() const
{
    return label_->text();
}

int StatusBanner::heightForWidth(int width) const
{
    // Width left for text after the leading margin, chip, two spacings, minimum gap, close button
    // and trailing margin. It never drops below 40 px, so a very narrow banner still wraps its
    // text into a 40 px column.
    const int textWidth =
        std::max(40, width - kLeading - kChip - kSpacing - kSpacing - kMinimumGap - kClose - kTrailing);
    const int textHeight = label_->heightForWidth(textWidth);
    // The tallest of chip, close button and text, plus 9 px above and below. For example, a 20 px
    // text gives max(30, 24, 20) + 18 = 48, and a 45 px text gives 63.
    return std::max({kChip, kClose, textHeight}) + 2 * kVertical;
}

void StatusBanner::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void StatusBanner::place()
{
    const int textWidth =
        std::max(40, width() - kLeading - kChip - kSpacing - kSpacing - kMinimumGap - kClose - kTrailing);
    const int textHeight = label_->heightForWidth(textWidth);
    // Chip, label and close button are all centred on this one line.
    const int middle = height() / 2;
    chip_->setGeometry(kLeading, middle - kChip / 2, kChip, kChip);
    // The label starts one spacing right of the chip; the second spacing and the minimum gap sit
    // between it and the close button.
    label_->setGeometry(kLeading + kChip + kSpacing, middle - textHeight / 2, textWidth, textHeight);
    close_->move(width() - kTrailing - kClose, middle - kClose / 2);
}

void StatusBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Inset half a pixel so the 1 px outline stroke stays inside the widget.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = continuousRoundedRect(card, 14);
    const QColor tone = brandColor(tone_, this);
    painter.fillPath(shape, brandColor(BrandColor::card, this));
    // A 3 px capsule at x 1, inset 10 px from the top and bottom, in the banner's tone.
    painter.fillPath(capsulePath(QRectF(1, 10, 3, height() - 20)), tone);
    // The outline uses the same tone at 28% opacity.
    painter.setPen(QPen(withOpacity(tone, 0.28), 1));
    painter.drawPath(shape);
}

} // namespace quillo
