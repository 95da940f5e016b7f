/*
 * Paints the Simulate Route column's statistic badges and the progress card of a live route.
 * StatBadge sizes itself from its padding, symbol, gap and the tabular width of its text, and
 * paints those pieces at the same horizontal offsets, so sizeHint() and paintEvent() have to
 * change together. RouteProgressCard stacks a status row (a coloured dot, the title and the time
 * left), a RouteProgressBar, and a row with the travelled and remaining distances. setContent()
 * changes the tone and the title, then passes the numbers to setNumbers(), which updates only the
 * labels and the bar.
 */
#include "app/gui/workspace/inspectors/route_cards.h"

#include "app/gui/kit/color_scheme.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillo {
namespace {

constexpr style::StatBadgeMetrics kBadge = style::Controls::statBadge;
constexpr qreal kBadgeSymbol = kBadge.symbolSize;
constexpr qreal kBadgeGap = kBadge.symbolGap;
constexpr qreal kBadgePaddingX = kBadge.paddingX;

QFont badgeFont()
{
    return brandFont(style::TypeScale::routeBadge);
}

} // namespace

StatBadge::StatBadge(SymbolName symbol, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    readPaintedTexts();
}

void StatBadge::setText(const QString& text)
{
    // Setting the same text returns early, with no relayout, repaint or announcement.
    if (text == m_text) {
        return;
    }
    m_text = text;
    // The badge's width depends on its text, so the layout is asked for a new size as well as a
    // repaint.
    updateGeometry();
    update();
    announceWords(this);
}

QSize StatBadge::sizeHint() const
{
    // From left to right: padding, symbol, gap, the text's tabular width, then padding again.
    // paintEvent() places the text at the same offset.
    const qreal width = kBadgePaddingX + kBadgeSymbol + kBadgeGap + tabularWidth(badgeFont(), m_text) + kBadgePaddingX;
    // The height is the font's line height rounded up, plus the vertical padding above and below.
    const qreal height = std::ceil(QFontMetricsF(badgeFont()).height()) + 2 * kBadge.paddingY;
    // The width is rounded up, so the text area is never narrower than the measured text.
    return QSize(int(std::ceil(width)), int(height));
}

void StatBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the hairline, which is stroked centred on the path, inside the
    // widget's bounds.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillPath(preparedCapsule(box), ColorRef(BrandColor::surface).resolve(this));
    painter.strokePath(preparedCapsule(box), QPen(ColorRef(BrandColor::border).resolve(this), style::Stroke::hairline));
    paintSymbol(painter, QRectF(kBadgePaddingX, 0, kBadgeSymbol, height()), m_symbol, kBadgeSymbol,
                ColorRef(BrandColor::accent).resolve(this));
    painter.setFont(badgeFont());
    painter.setPen(ColorRef(BrandColor::text).resolve(this));
    // The text starts where sizeHint() allotted it and ends one padding short of the right edge.
    const qreal x = kBadgePaddingX + kBadgeSymbol + kBadgeGap;
    drawTabularText(painter, QRectF(x, 0, width() - x - kBadgePaddingX, height()), Qt::AlignLeft | Qt::AlignVCenter,
                    m_text);
}

RouteProgressBar::RouteProgressBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("routeProgressBar"));
    setFixedHeight(style::Controls::routeProgress.barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RouteProgressBar::setValue(double value)
{
    // Out-of-range values are clamped first, so 1.4 becomes 1.0 and -0.2 becomes 0. A value equal
    // to the current one causes no repaint.
    value = std::clamp(value, 0.0, 1.0);
    if (value == m_value) {
        return;
    }
    m_value = value;
    update();
}

void RouteProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The track runs along the middle of the bar.
    const qreal trackHeight = style::Controls::routeProgress.trackHeight;
    // The track is vertically centred, so a bar taller than the track leaves equal space above and
    // below it.
    const QRectF track(0, (height() - trackHeight) / 2, width(), trackHeight);
    painter.fillPath(preparedCapsule(track), ColorRef(BrandColor::surfaceStrong).resolve(this));
    // At zero only the track is painted.
    if (m_value > 0) {
        // A sliver shorter than the capsule's height is drawn at that height so it still reads as rounded.
        const qreal filled = std::max(track.height(), track.width() * m_value);
        painter.fillPath(preparedCapsule(QRectF(track.left(), track.top(), filled, track.height())),
                         ColorRef(BrandColor::accent).resolve(this));
    }
}

class RouteProgressCard::Dot final : public QWidget {
public:
    explicit Dot(QWidget* parent)
        : QWidget(parent)
    {
        // The dot is a fixed square, so drawEllipse() paints a circle.
        setFixedSize(style::Controls::routeProgress.statusDot, style::Controls::routeProgress.statusDot);
    }
    void setTone(const ColorRef& tone)
    {
        // An unchanged tone causes no repaint.
        if (tone == m_tone) {
            return;
        }
        m_tone = tone;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_tone.resolve(this));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    // This default matches the card's initial m_tone, so the dot and the title start in the same
    // colour.
    ColorRef m_tone = BrandColor::success;
};

RouteProgressCard::RouteProgressCard(QWidget* parent)
    : CardSurface(CardStyle{style::Spacing::prominentCardPadding, style::Radius::featureCard, BrandColor::card, true},
                  parent)
{
    setObjectName(QStringLiteral("routeProgressCard"));
    QVBoxLayout* stack = contentLayout();
    stack->setSpacing(style::Spacing::routeCardGap);

    auto* status = new QHBoxLayout;
    status->setSpacing(style::Spacing::routeStatusGap);
    m_dot = new Dot(this);
    status->addWidget(m_dot, 0, Qt::AlignVCenter);
    // The title is drawn in the card's tone, and setContent() recolours it together with the dot.
    m_title = new ElidedLabel(QString(), brandFont(style::TypeScale::routeStatus), m_tone, this);
    m_title->setObjectName(QStringLiteral("routeCardTitle"));
    status->addWidget(m_title, 1);
    m_remaining = new ElidedLabel(QString(), brandFont(style::TypeScale::routeRemaining), BrandColor::secondary, this);
    m_remaining->setObjectName(QStringLiteral("routeCardRemaining"));
    m_remaining->setTabularDigits(true);
    m_remaining->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status->addWidget(m_remaining);
    stack->addLayout(status);

    m_bar = new RouteProgressBar(this);
    stack->addWidget(m_bar);

    auto* distances = new QHBoxLayout;
    distances->setSpacing(style::Spacing::routeDistanceGap);
    m_traveled = new ElidedLabel(QString(), brandFont(style::TypeScale::routeDistance), BrandColor::text, this);
    m_traveled->setObjectName(QStringLiteral("routeCardTraveled"));
    m_traveled->setTabularDigits(true);
    m_left = new ElidedLabel(QString(), brandFont(style::TypeScale::routeDistance), BrandColor::secondary, this);
    m_left->setObjectName(QStringLiteral("routeCardLeft"));
    m_left->setTabularDigits(true);
    m_left->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    distances->addWidget(m_traveled);
    distances->addStretch(1);
    distances->addWidget(m_left);
    stack->addLayout(distances);
}

void RouteProgressCard::setContent(const QString& title, const ColorRef& tone, const QString& remaining,
                                   double progress, const QString& traveled, const QString& left)
{
    // The dot and the title are recoloured only when the tone actually changes.
    if (tone != m_tone) {
        m_tone = tone;
        m_dot->setTone(tone);
        m_title->setColor(tone);
    }
    m_title->setText(title);
    setNumbers(remaining, progress, traveled, left);
}

void RouteProgressCard::setNumbers(const QString& remaining, double progress, const QString& traveled,
                                   const QString& left)
{
    m_remaining->setText(remaining);
    // The time never gives way to the title: it is short and ticks.
    m_remaining->setMinimumWidth(m_remaining->sizeHint().width());
    m_bar->setValue(progress);
    m_traveled->setText(traveled);
    // The distances get the same floor, so the stretch between them gives way before either of
    // them is elided.
    m_traveled->setMinimumWidth(m_traveled->sizeHint().width());
    m_left->setText(left);
    m_left->setMinimumWidth(m_left->sizeHint().width());
}

// The getters read their values back from the child widgets, so they report exactly what is shown.
QString RouteProgressCard::title() const
{
    return m_title->text();
}

QString RouteProgressCard::remaining() const
{
    return m_remaining->text();
}

QString RouteProgressCard::traveled() const
{
    return m_traveled->text();
}

QString RouteProgressCard::left() const
{
    return m_left->text();
}

double RouteProgressCard::progress() const
{
    // The bar stores the clamped value, so this is always between 0 and 1.
    return m_bar->value();
}

} // namespace quillo
