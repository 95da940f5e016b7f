/*
 * Builds the status card the workspace shows under the search row, from a Banner passed to
 * setBanner. bannerLook turns the banner's kind into a tone, symbol and text, and setBanner pushes
 * these into the chip and label, makes the action button on first need, then lays out and
 * repaints. place and heightForWidth share textWidth and contentHeight, so the card's height and
 * its layout agree at any width. paintEvent draws the card, its leading bar and border in the
 * current tone, and the child widgets draw over it.
 */
#include "app/gui/workspace/status_banner.h"

#include "app/gui/kit/display_components.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"
#include "app/gui/workspace/overlay_button.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

namespace quillo {

namespace {

constexpr style::StatusBannerMetrics kBanner = style::Controls::statusBanner;
constexpr int kLeading = kBanner.leading;
constexpr int kTrailing = kBanner.trailing;
constexpr int kVertical = kBanner.vertical;
constexpr int kChip = kBanner.chip;
constexpr int kSpacing = style::Spacing::bannerGap;
constexpr int kClose = kBanner.close;
constexpr int kMinimumGap = style::Spacing::bannerMinimumGap;
constexpr int kActionGap = kBanner.actionGap;

} // namespace

BannerLook bannerLook(const Banner& banner)
{
    switch (banner.kind) {
    case Banner::Kind::info:
        // Info, failed, working and relaunch banners show the banner's own text; restored, dropped
        // and unconfirmed below show fixed wording and ignore it.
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
    case Banner::Kind::unconfirmed:
        return {BrandColor::error, SymbolName("exclamationmark.triangle"),
                QStringLiteral("The phone did not confirm that the simulated location stopped. Restart your phone to "
                               "get its real location back.")};
    }
    // Reached only by a kind value that no case above matches; it falls back to the info look with
    // the banner's text.
    return {BrandColor::accent, SymbolName("info.circle.fill"), banner.text};
}

StatusBanner::StatusBanner(std::function<void()> dismiss, QWidget* parent, std::function<void()> act)
    : QWidget(parent)
    , m_dismiss(std::move(dismiss))
    , m_act(std::move(act))
{
    setObjectName(QStringLiteral("statusBanner"));
    m_chip = new IconChip(SymbolName("info.circle.fill"), BrandColor::accent, kChip, this);
    m_label = new ParagraphLabel(QString(), brandFont(style::TypeScale::statusBanner), BrandColor::text, 1, this);
    m_label->setObjectName(QStringLiteral("statusBannerText"));
    OverlayButton::Look look;
    look.symbol = SymbolName("xmark");
    look.symbolSize = 10;
    look.foreground = BrandColor::secondary;
    look.fixedSize = QSizeF(kClose, kClose);
    m_close = new OverlayButton(look, this);
    m_close->setObjectName(QStringLiteral("dismissBannerButton"));
    m_close->setToolTip(QStringLiteral("Dismiss"));
    // The dismiss callback may be empty; the close button then does nothing.
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (m_dismiss) {
            m_dismiss();
        }
    });
    // Height-for-width makes layouts ask heightForWidth, so a longer message grows the card
    // instead of clipping.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The message is painted, not selectable: its menu copies it, an address in it among the rest.
    auto* copy = new QAction(QStringLiteral("Copy"), this);
    copy->setObjectName(QStringLiteral("copyBannerText"));
    // Copies the label's text, which for the fixed-wording kinds is that wording, not the banner's
    // own text.
    connect(copy, &QAction::triggered, this, [this] { QGuiApplication::clipboard()->setText(text()); });
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void StatusBanner::setBanner(const Banner& banner, const QString& actionTitle)
{
    // The tone is kept for paintEvent; the chip takes the same tone as its tint.
    const BannerLook look = bannerLook(banner);
    m_tone = look.tone;
    m_chip->setSymbol(look.symbol);
    m_chip->setTint(look.tone);
    m_label->setText(look.text);
    // The button is made once, on the first non-empty title, and then reused; its click runs the
    // act callback given at construction, if any.
    if (!actionTitle.isEmpty() && !m_action) {
        m_action = new QuietTextButton(actionTitle, SymbolName("folder"), BrandColor::accent, this);
        m_action->setObjectName(QStringLiteral("bannerActionButton"));
        connect(m_action, &QAbstractButton::clicked, this, [this] {
            if (m_act) {
                m_act();
            }
        });
    }
    // An empty title hides an existing button, so offersAction turns false and the card shrinks
    // back to the message alone.
    if (m_action) {
        m_action->setText(actionTitle);
        m_action->setVisible(!actionTitle.isEmpty());
    }
    place();
    update();
}

bool StatusBanner::offersAction() const
{
    // True only when the button exists and the latest setBanner gave it a title.
    return m_action && !m_action->isHidden();
}

int StatusBanner::contentHeight(int textWidth) const
{
    const int textHeight = m_label->heightForWidth(textWidth);
    return offersAction() ? textHeight + kActionGap + m_action->sizeHint().height() : textHeight;
}

QString StatusBanner::text() const
{
    return m_label->text();
}

int StatusBanner::textWidth(int width)
{
    // The row's items stand 12 apart, the spacer of at least 4 between the text and the close button among them.
    return std::max(40, width - kLeading - kChip - kSpacing - kSpacing - kMinimumGap - kSpacing - kClose - kTrailing);
}

int StatusBanner::heightForWidth(int width) const
{
    // The tallest of chip, close button and content, plus the vertical inset above and below.
    return std::max({kChip, kClose, contentHeight(StatusBanner::textWidth(width))}) + 2 * kVertical;
}

void StatusBanner::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void StatusBanner::place()
{
    // Uses the same textWidth and contentHeight as heightForWidth, so the label's height here
    // matches what the card was sized for.
    const int textWidth = StatusBanner::textWidth(width());
    const int textHeight = m_label->heightForWidth(textWidth);
    const int middle = height() / 2;
    const int textLeft = kLeading + kChip + kSpacing;
    // The message and the action under it are centred together.
    const int textTop = middle - contentHeight(textWidth) / 2;
    // The chip and close button are centred on the card's middle line, independent of how many
    // lines the message wraps to.
    m_chip->setGeometry(kLeading, middle - kChip / 2, kChip, kChip);
    m_label->setGeometry(textLeft, textTop, textWidth, textHeight);
    if (offersAction()) {
        const QSize action = m_action->sizeHint();
        // The action keeps its natural width but never runs wider than the message column.
        m_action->setGeometry(textLeft, textTop + textHeight + kActionGap, std::min(action.width(), textWidth),
                              action.height());
    }
    // The close button is pinned to the right edge, kTrailing in from it.
    m_close->move(width() - kTrailing - kClose, middle - kClose / 2);
}

void StatusBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel inset puts the hairline border on pixel centres so it stays sharp.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = preparedRoundedRect(card, style::Radius::card);
    const QColor tone = brandColor(m_tone, this);
    painter.fillPath(shape, brandColor(BrandColor::card, this));
    // The leading bar: 3 wide at x 1, inset 10 from the top and bottom, in the banner's tone.
    painter.fillPath(preparedCapsule(QRectF(1, 10, 3, height() - 20)), tone);
    // The border is the tone at 28% opacity, drawn after the fill so it stays visible.
    painter.setPen(QPen(withOpacity(tone, 0.28), style::Stroke::hairline));
    painter.drawPath(shape);
}

} // namespace quillo
