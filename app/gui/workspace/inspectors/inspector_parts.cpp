#include "app/gui/workspace/inspectors/inspector_parts.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/card_surface.h"
#include "app/gui/kit/color_scheme.h"
#include "app/gui/kit/glyph_button.h"
#include "app/gui/kit/motion.h"
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/shadow_caster.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/elevation.h"
#include "app/gui/kit/style/motion_values.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/symbols.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"
#include "app/gui/workspace/inspectors/inspector_frame.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <bit>
#include <cmath>
#include <tuple>

namespace quillo {
namespace {

const QColor kLiveGreen(52, 211, 153);
const QColor kLiveText(110, 231, 183);
// The box the status dot takes in its row: the halo at rest fills it.
constexpr int kPulseBox = style::Controls::inspector.statusPulseBox;

QColor white(qreal opacity)
{
    return withOpacity(brandColor(BrandColor::onLiveChrome, ColorScheme::dark), opacity);
}

} // namespace

CoordinateCell::CoordinateCell(const QString& label, bool dark, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_dark(dark)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(style::Tiles::coordinateCell.height);
    // Focus from a click only, as a selectable label takes it: the copy key then reaches the cell.
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::IBeamCursor);
    readPaintedTexts();
}

void CoordinateCell::setValue(double degrees)
{
    // Numbers for people are still written with a full stop: coordinates are pasted into other tools.
    const QString value = QString::asprintf("%.5f", degrees);
    if (value == m_value) {
        return; // set again on every change of the model, the clock's included
    }
    m_value = value;
    m_anchor = m_position = 0;
    update();
    announceWords(this);
}

QRectF CoordinateCell::valueRect() const
{
    const QRectF inner =
        QRectF(rect()).adjusted(style::Spacing::coordinateCellPaddingX, style::Spacing::coordinateCellPaddingY,
                                -style::Spacing::coordinateCellPaddingX, -style::Spacing::coordinateCellPaddingY);
    const QFontMetricsF metrics(monoFont(style::TypeScale::coordinateCellValue));
    return QRectF(inner.left(), inner.bottom() - metrics.height(), metrics.horizontalAdvance(m_value),
                  metrics.height());
}

QString CoordinateCell::selectedText() const
{
    const qsizetype from = std::min(m_anchor, m_position);
    return m_value.mid(from, std::max(m_anchor, m_position) - from);
}

qsizetype CoordinateCell::positionAt(QPointF point) const
{
    const QFontMetricsF metrics(monoFont(style::TypeScale::coordinateCellValue));
    const qreal x = point.x() - valueRect().left();
    for (qsizetype i = 0; i < m_value.size(); ++i) {
        const qreal middle =
            (metrics.horizontalAdvance(m_value.left(i)) + metrics.horizontalAdvance(m_value.left(i + 1))) / 2;
        if (x < middle) {
            return i;
        }
    }
    return m_value.size();
}

void CoordinateCell::select(qsizetype anchor, qsizetype position)
{
    if (anchor == m_anchor && position == m_position) {
        return;
    }
    m_anchor = anchor;
    m_position = position;
    update();
}

void CoordinateCell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const qsizetype at = positionAt(event->position());
    select(at, at);
}

void CoordinateCell::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        select(m_anchor, positionAt(event->position()));
    }
}

void CoordinateCell::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        select(0, m_value.size());
    }
}

void CoordinateCell::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy && m_anchor != m_position) {
        QGuiApplication::clipboard()->setText(selectedText());
        return;
    }
    if (event == QKeySequence::SelectAll) {
        select(0, m_value.size());
        return;
    }
    QWidget::keyPressEvent(event);
}

void CoordinateCell::focusOutEvent(QFocusEvent* event)
{
    // As a selectable label does, the selection goes when focus moves elsewhere (not to a menu of this window).
    if (event->reason() != Qt::PopupFocusReason) {
        select(0, 0);
    }
    QWidget::focusOutEvent(event);
}

void CoordinateCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(preparedRoundedRect(rect(), style::Radius::coordinateCell),
                     m_dark ? white(0.07) : ColorRef(BrandColor::surface).resolve(this));
    const QRectF inner =
        QRectF(rect()).adjusted(style::Spacing::coordinateCellPaddingX, style::Spacing::coordinateCellPaddingY,
                                -style::Spacing::coordinateCellPaddingX, -style::Spacing::coordinateCellPaddingY);
    painter.setFont(brandFont(style::TypeScale::coordinateCellLabel));
    painter.setPen(m_dark ? white(0.45) : ColorRef(BrandColor::tertiary).resolve(this));
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop, m_dark ? m_label : m_label.toUpper());
    const QFont valueFont = monoFont(style::TypeScale::coordinateCellValue);
    if (m_anchor != m_position) {
        const QFontMetricsF metrics(valueFont);
        const QRectF value = valueRect();
        const qreal from = metrics.horizontalAdvance(m_value.left(std::min(m_anchor, m_position)));
        const qreal to = metrics.horizontalAdvance(m_value.left(std::max(m_anchor, m_position)));
        painter.fillRect(QRectF(value.left() + from, value.top(), to - from, value.height()),
                         m_dark ? white(0.25) : ColorRef(BrandColor::accent, 0.18).resolve(this));
    }
    painter.setFont(valueFont);
    painter.setPen(m_dark ? white(1) : ColorRef(BrandColor::text).resolve(this));
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignBottom, m_value);
}

EmptySelectionCard::EmptySelectionCard(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(style::Spacing::emptySelectionPaddingX,
                               style::Spacing::emptySelectionPaddingY + 52 + style::Spacing::emptySelectionArtGap,
                               style::Spacing::emptySelectionPaddingX, style::Spacing::emptySelectionPaddingY);
    layout->setSpacing(style::Spacing::emptySelectionTextGap);
    auto* title = new ElidedLabel(QStringLiteral("Choose a destination"),
                                  brandFont(style::TypeScale::inspectorCardTitle), BrandColor::text, this);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    auto* detail =
        new ParagraphLabel(QStringLiteral("Search for an address, paste coordinates, or click anywhere on the map."),
                           brandFont(style::TypeScale::emptySelectionDetail), BrandColor::secondary, 0, this);
    detail->setAlignment(Qt::AlignHCenter);
    // The column's width is fixed, so the card's text width is known; reserving its lines keeps the scroll area's
    // content from clipping the last one.
    detail->setMinimumHeight(
        detail->heightForWidth(kInspectorContentWidth - 2 * style::Spacing::emptySelectionPaddingX));
    layout->addWidget(title);
    layout->addWidget(detail);
}

void EmptySelectionCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintOutlinedCard(painter, rect(), style::Radius::emptySelection, ColorRef(BrandColor::surface, 0.6).resolve(this),
                      ColorRef(BrandColor::borderStrong, 0.7).resolve(this), {5, 4});
    const QRectF circle(width() / 2.0 - 26, 26, 52, 52);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColorRef(BrandColor::surface).resolve(this));
    painter.drawEllipse(circle);
    paintSymbol(painter, circle, SymbolName("mappin.and.ellipse"), 22, ColorRef(BrandColor::text).resolve(this));
}

PulseDot::PulseDot(QColor color, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
    , m_pulse(new Pulse(
          this, style::Motion::liveDotPeriod, [this] { update(); }, Curve::easeOut(style::Motion::liveDotPeriod),
          style::Motion::livePulseFrameRate))
{
    setFixedSize(QSize(kPulseBox, kPulseBox).grownBy(overhang()));
}

QMargins PulseDot::overhang()
{
    // How far the grown halo's radius reaches past half the box, its antialiased edge included.
    const int reach = int(std::ceil(kPulseBox / 2.0 * 1.5 - kPulseBox / 2.0));
    return QMargins(reach, reach, reach, reach);
}

void PulseDot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_pulse->start();
}

void PulseDot::restart()
{
    m_pulse->stop();
    if (isVisible()) {
        m_pulse->start();
    }
}

void PulseDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_pulse->active() || !MotionSwitch::animationsEnabled()) {
        paintDot(painter, 0);
        return;
    }
    // A pulsing dot shows the same few frames every cycle: each is drawn once, into a picture of its own, and then
    // only copied (drawing the circles afresh costs several times more, more still at high pixel ratios).
    const qreal t = m_pulse->progress();
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (m_framesRatio != ratio) {
        m_frames.clear();
        m_framesRatio = ratio;
    }
    const quint64 key = std::bit_cast<quint64>(double(t));
    auto frame = m_frames.constFind(key);
    if (frame == m_frames.constEnd()) {
        QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter framePainter(&image);
        paintDot(framePainter, t);
        framePainter.end();
        frame = m_frames.insert(key, image);
    }
    painter.drawImage(QPointF(0, 0), frame.value());
}

void PulseDot::paintDot(QPainter& painter, qreal t) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Ease-out from the resting halo (0.8×, 0.8 opaque) to the grown one (1.5×, clear); it never shrinks back.
    const qreal eased = 1 - (1 - t) * (1 - t);
    const qreal scale = 0.8 + 0.7 * eased;
    const qreal opacity = 0.8 * (1 - eased);
    const QPointF centre = QRectF(rect()).center();
    QColor halo = m_color;
    halo.setAlphaF(0.35 * opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    painter.drawEllipse(centre, kPulseBox / 2.0 * scale, kPulseBox / 2.0 * scale);
    painter.setBrush(m_color);
    painter.drawEllipse(centre, 3.5, 3.5);
}

ShadowSpec LiveSessionCard::shadow()
{
    return style::Elevation::liveCard.spec(ColorScheme::dark);
}

LiveSessionCard::LiveSessionCard(QWidget* parent)
    : QWidget(parent)
    , m_caster(new ShadowCaster(
          this,
          [this](QPainter& painter) {
              ShadowCache::shared().paint(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                                          style::Radius::liveCard, shadow());
          },
          ShadowCache::reach(shadow())))
{
    setObjectName(QStringLiteral("liveSessionCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(style::Spacing::liveCardPadding, style::Spacing::liveCardPadding,
                               style::Spacing::liveCardPadding, style::Spacing::liveCardPadding);
    layout->setSpacing(style::Spacing::liveCardSectionGap);
    addStatusRow(*layout);
    addNames(*layout);
    addTimeRow(*layout);
    addCoordinates(*layout);
}

// The pulsing dot and "LOCATION ACTIVE", with the copy button at the right.
void LiveSessionCard::addStatusRow(QVBoxLayout& layout)
{
    auto* status = new QHBoxLayout;
    status->setSpacing(style::Spacing::liveStatusGap);
    m_pulse = new PulseDot(kLiveGreen, this);
    addWithOverhang(*status, m_pulse, PulseDot::overhang());
    status->addWidget(new ElidedLabel(QStringLiteral("LOCATION ACTIVE"), brandFont(style::TypeScale::liveStatus),
                                      ColorRef::fixed(kLiveText), this));
    status->addStretch(1);
    m_copy = GlyphButton::tool(SymbolName("doc.on.doc"), QStringLiteral("Copy coordinates"),
                               ColorRef::fixed(white(0.6)), this);
    m_copy->setObjectName(QStringLiteral("liveCopyButton"));
    m_copy->setPlainFrame(26, 11.5);
    status->addWidget(m_copy);
    layout.addLayout(status);
}

void LiveSessionCard::addNames(QVBoxLayout& layout)
{
    auto* names = new QVBoxLayout;
    names->setSpacing(style::Spacing::liveNameGap);
    m_title = new ParagraphLabel(QString(), brandFont(style::TypeScale::liveTitle), ColorRef::fixed(white(1)), 0, this);
    m_title->setMaximumLines(2);
    m_subtitle =
        new ParagraphLabel(QString(), brandFont(style::TypeScale::liveSubtitle), ColorRef::fixed(white(0.62)), 0, this);
    m_subtitle->setMaximumLines(2);
    names->addWidget(m_title);
    names->addWidget(m_subtitle);
    layout.addLayout(names);
}

// The time left at the left, when the location is restored at the right.
void LiveSessionCard::addTimeRow(QVBoxLayout& layout)
{
    auto* time = new QHBoxLayout;
    m_remaining =
        new ElidedLabel(QString(), brandFont(style::TypeScale::liveRemaining), ColorRef::fixed(white(1)), this);
    m_remaining->setObjectName(QStringLiteral("remainingLabel"));
    m_remaining->setTabularDigits(true);
    // Beside a time with hours the end time wraps under "Restores at" instead of being cut.
    m_ends = new ParagraphLabel(QString(), brandFont(style::TypeScale::liveEnds), ColorRef::fixed(white(0.6)), 0, this);
    m_ends->setObjectName(QStringLiteral("endsLabel"));
    m_ends->setAlignment(Qt::AlignRight);
    m_ends->setMaximumLines(2);
    // Aligned on the last baseline: each side drops by what puts its last line on the other's.
    m_remainingDrop = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_endsDrop = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (auto [drop, label, stretch] : {std::tuple<QSpacerItem*, QWidget*, int>{m_remainingDrop, m_remaining, 0},
                                        std::tuple<QSpacerItem*, QWidget*, int>{m_endsDrop, m_ends, 1}}) {
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        column->addItem(drop);
        column->addWidget(label);
        column->addStretch(1);
        time->addLayout(column, stretch);
    }
    layout.addLayout(time);
}

void LiveSessionCard::addCoordinates(QVBoxLayout& layout)
{
    auto* coordinates = new QHBoxLayout;
    coordinates->setSpacing(style::Spacing::coordinateCellGap);
    m_latitude = new CoordinateCell(QStringLiteral("LAT"), true, this);
    m_longitude = new CoordinateCell(QStringLiteral("LON"), true, this);
    coordinates->addWidget(m_latitude);
    coordinates->addWidget(m_longitude);
    layout.addLayout(coordinates);
}

void LiveSessionCard::setContent(const LiveSession& session, const QString& remaining,
                                 const std::optional<QString>& ends)
{
    // The card stays for the next session: its dot is a new one then.
    if (session.startedAt != m_sessionStart) {
        m_sessionStart = session.startedAt;
        m_pulse->restart();
    }
    m_title->setText(session.place.title);
    m_subtitle->setText(session.place.subtitle);
    m_subtitle->setVisible(!session.place.subtitle.isEmpty());
    m_remaining->setText(remaining);
    // The time is never elided: the end time gives way first.
    m_remaining->setMinimumWidth(m_remaining->sizeHint().width());
    m_ends->setText(ends.value_or(QString()));
    m_ends->setVisible(ends.has_value());
    // The card's inner width is fixed by the column's, so the lines the end time needs are known here.
    const int endsWidth =
        std::max(kInspectorContentWidth - 2 * style::Spacing::liveCardPadding - m_remaining->minimumWidth() - 6, 40);
    m_ends->setFixedHeight(m_ends->heightForWidth(endsWidth));
    alignTimeBaselines(endsWidth);
    m_latitude->setValue(session.place.latitude);
    m_longitude->setValue(session.place.longitude);
}

void LiveSessionCard::alignTimeBaselines(int endsWidth)
{
    // The time is drawn centred in its one line, the end time's lines from the top.
    const QFontMetricsF time(m_remaining->font());
    const qreal timeBaseline = m_remaining->sizeHint().height() / 2.0 + (time.ascent() - time.descent()) / 2;
    const QFontMetricsF ends(m_ends->font());
    const int lines = m_ends->isVisibleTo(this) ? std::max(1, m_ends->lineCount(endsWidth)) : 1;
    const qreal endsBaseline = (lines - 1) * ends.height() + ends.ascent();
    const int drop = int(std::lround(timeBaseline - endsBaseline));
    const int remainingDrop = std::max(0, -drop);
    const int endsDrop = std::max(0, drop);
    if (m_remainingDrop->sizeHint().height() == remainingDrop && m_endsDrop->sizeHint().height() == endsDrop) {
        return;
    }
    m_remainingDrop->changeSize(0, remainingDrop, QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_endsDrop->changeSize(0, endsDrop, QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout()->invalidate();
}

QString LiveSessionCard::remainingText() const
{
    return m_remaining->text();
}

QString LiveSessionCard::endsText() const
{
    return m_ends->isVisible() ? m_ends->text() : QString();
}

void LiveSessionCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal ratio = painter.device()->devicePixelRatioF();
    // The same near-black in both appearances: the card is the one dark object of the column.
    const QColor top = brandColor(BrandColor::liveCardTop, this);
    const QColor bottom = brandColor(BrandColor::liveCardBottom, this);
    // The face is drawn once per size and ratio and copied: a partial repaint (the clock's time, the status dot's
    // pulse) then gives exactly the pixels of a full one, which a gradient filled under another clip does not.
    if (m_face.size() != size() * ratio || m_face.devicePixelRatio() != ratio || m_faceTop != top ||
        m_faceBottom != bottom) {
        m_face = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        m_face.setDevicePixelRatio(ratio);
        m_face.fill(Qt::transparent);
        m_faceTop = top;
        m_faceBottom = bottom;
        QPainter face(&m_face);
        face.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = preparedRoundedRect(box, style::Radius::liveCard);
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        fill.setColorAt(0, top);
        fill.setColorAt(1, bottom);
        face.fillPath(shape, fill);
        face.strokePath(shape, QPen(white(0.1), style::Stroke::hairline));
    }
    painter.drawImage(QPointF(0, 0), m_face);
}

} // namespace quillo
