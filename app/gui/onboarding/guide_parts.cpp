/*
 * Four small self-painting widgets for the guide's column. Each one paints from a type-scale font
 * and palette inks. Their sizing methods use the same metrics as their paintEvent, so the room the
 * layout gives matches what is drawn. The card, the pill and the instruction row take their height
 * from their width. The instruction row animates its selected look through a Tween. It also asks
 * the enclosing GuideColumnCanvas to repaint, because that canvas draws the row's shadow.
 */
#include "app/gui/onboarding/guide_parts.h"

#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/motion.h"
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/spinner.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/elevation.h"
#include "app/gui/kit/style/motion_values.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/symbols.h"
#include "app/gui/kit/typography.h"
#include "app/gui/onboarding/guide_column_canvas.h"
#include "app/gui/onboarding/guide_painting.h"
#include "app/gui/onboarding/guide_texts.h"
#include "app/gui/onboarding/text_block.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillo {

// ---- eyebrow -----------------------------------------------------------------------------------------------

namespace {
QFont eyebrowFont()
{
    return brandFont(style::TypeScale::guideEyebrow);
}
} // namespace

StepEyebrow::StepEyebrow(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    setObjectName(QStringLiteral("guideEyebrow"));
    // The size is fixed once, from the text given at construction; the class has no way to change
    // the text afterwards.
    setFixedSize(sizeHint());
    readPaintedTexts();
}

// The 20 is 10 pixels of capsule on each side, matching the 10-pixel left inset the text is
// painted at. The extra 10 in height is split above and below the line.
QSize StepEyebrow::sizeHint() const
{
    // Letter spacing also follows the last letter; the capsule's right inset leaves it out.
    return QSize(int(textWidth(eyebrowFont(), m_text) - 1.1 + 20), int(lineHeight(eyebrowFont()) + 10));
}

void StepEyebrow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(preparedCapsule(QRectF(rect())), ink(this, BrandColor::surface));
    p.setFont(eyebrowFont());
    p.setPen(ink(this, BrandColor::secondary));
    p.drawText(QRectF(rect()).adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

// ---- instruction rows --------------------------------------------------------------------------------------

namespace {

// Padding and fonts for one row form. The clickable form is padded because it draws a card around
// itself; the plain form has no padding, so its badge and text sit at the row's edge.
struct RowMetrics {
    qreal padX;
    qreal padY;
    QFont title;
    QFont detail;
    QFont badge;
};

RowMetrics rowMetrics(bool clickable)
{
    if (clickable) {
        return {14, 12, brandFont(style::TypeScale::clickableInstructionTitle),
                brandFont(style::TypeScale::clickableInstructionDetail),
                brandFont(style::TypeScale::clickableInstructionNumber)};
    }
    return {0, 0, brandFont(style::TypeScale::instructionTitle), brandFont(style::TypeScale::instructionDetail),
            brandFont(style::TypeScale::instructionNumber)};
}

constexpr qreal badgeSide = style::Controls::guide.instructionBadge;
constexpr qreal badgeGap = style::Spacing::instructionBadgeGap;

} // namespace

// The Tween calls repaintWithShadow on every step, so the card, the badge and the column's shadow
// fade together.
InstructionRow::InstructionRow(int number, const QString& title, const QString& detail, bool clickable, QWidget* parent)
    : FocusableButton(parent)
    , m_number(number)
    , m_title(title)
    , m_detail(detail)
    , m_clickable(clickable)
    , m_selection(new Tween(this, [this] { repaintWithShadow(); }))
{
    // The title is painted, not set as the button's text: a text makes an "&" a mnemonic, which a reader's name
    // would drop ("Toggle ON & tap Restart") and which would bind Alt and the next key to the row.
    setAccessibleName(title);
    setAccessibleDescription(detail);
    // Width stretches with the column, and the height is asked for through heightForWidth.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A plain row takes no focus, and mouse events pass through it to what lies beneath; only the
    // clickable form acts as a button.
    if (clickable) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    } else {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void InstructionRow::repaintWithShadow()
{
    update();
    // The column paints the row's shadow, which reaches past the row and the block holding it: all it covers is
    // repainted, from the column down.
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* canvas = qobject_cast<GuideColumnCanvas*>(ancestor)) {
            // The extent is taken at amount 1, the selected look's full strength. The extra pixel
            // on each side covers antialiased edges after rounding to whole pixels. If no ancestor
            // is a GuideColumnCanvas, only the row itself repaints.
            const QMarginsF reach = ShadowCache::extent(style::Elevation::guideRowSelected.spec(schemeOf(this), 1));
            const QRectF row(QPointF(mapTo(canvas, QPoint())), QSizeF(size()));
            canvas->update(row.marginsAdded(reach).toAlignedRect().adjusted(-1, -1, 1, 1));
            return;
        }
    }
}

void InstructionRow::setSelected(bool selected)
{
    // Repeating the current value returns early, so an animation already running toward it is not
    // restarted.
    if (m_selected == selected) {
        return;
    }
    m_selected = selected;
    m_selection->animateTo(selected ? 1 : 0, style::Motion::rowSelection);
}

qreal InstructionRow::selectionAmount() const
{
    // A plain row always reports 0, so the column draws no shadow for it even if setSelected was
    // called.
    return m_clickable ? m_selection->value() : 0;
}

// Mirrors the layout in paintEvent: the text sits right of the badge, and the detail starts 3
// pixels under the title line. The text width has a floor of 40. For example, at a width of 400
// with padding 14, a badge of 24 and a gap of 12, the text width is 400 - 28 - 24 - 12 = 336. The
// result is the padding plus whichever is taller, the badge or the text.
int InstructionRow::heightForWidth(int width) const
{
    const RowMetrics m = rowMetrics(m_clickable);
    const qreal textW = width - 2 * m.padX - badgeSide - badgeGap;
    const qreal text =
        lineHeight(m.title) + 3 + textBlockHeight({m_detail, m.detail, 2, Qt::AlignLeft}, std::max<qreal>(40, textW));
    return int(std::ceil(2 * m.padY + std::max(badgeSide, text)));
}

QSize InstructionRow::sizeHint() const
{
    return QSize(style::Controls::guide.columnPartWidth, heightForWidth(style::Controls::guide.columnPartWidth));
}

QSize InstructionRow::minimumSizeHint() const
{
    // The height follows the width (heightForWidth); the minimum only bounds the width.
    return QSize(style::Controls::guide.columnPartMinimumWidth, int(badgeSide));
}

QRectF InstructionRow::shape() const
{
    return QRectF(rect());
}

bool InstructionRow::hitButton(const QPoint& pos) const
{
    // Only a clickable row presses, and only inside the rounded card, so clicks in the corners
    // outside the radius miss.
    return m_clickable && preparedRoundedRect(shape(), style::Radius::card).contains(QPointF(pos));
}

void InstructionRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const RowMetrics m = rowMetrics(m_clickable);
    const qreal t = m_clickable ? m_selection->value() : 0;
    // The card's fill and outline come in with the selection amount as their opacity; at 0 nothing
    // is drawn.
    if (t > 0) {
        const QPainterPath shape = preparedRoundedRect(this->shape(), style::Radius::card);
        p.fillPath(shape, ink(this, BrandColor::card, t));
        strokeInside(p, this->shape(), style::Radius::card, ink(this, BrandColor::borderStrong, t));
    }
    if (m_clickable) {
        paintKeyboardFocus(p, focusRingPath(this->shape(), style::Radius::card));
    }
    const QRectF badge(m.padX, m.padY, badgeSide, badgeSide);
    QColor badgeFill = ink(this, BrandColor::accent);
    QColor badgeText = ink(this, BrandColor::onAccent);
    // A clickable row's badge fades from the neutral surface and text colours to the accent pair
    // as t goes from 0 to 1; a plain row's badge is always the accent pair.
    if (m_clickable) {
        badgeFill = blendInk(ink(this, BrandColor::surfaceStrong), ink(this, BrandColor::accent), t);
        badgeText = blendInk(ink(this, BrandColor::text), ink(this, BrandColor::onAccent), t);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(badgeFill);
    p.drawEllipse(badge);
    p.setFont(m.badge);
    p.setPen(badgeText);
    drawTabularText(p, badge, Qt::AlignCenter, QString::number(m_number));

    // The same left edge and text width that heightForWidth uses, so the painted text fits the
    // measured height.
    const qreal left = badge.right() + badgeGap;
    const qreal textW = width() - m.padX - left;
    p.setFont(m.title);
    p.setPen(ink(this, BrandColor::text));
    // The title stays on one line and is elided at the right; only the detail wraps.
    p.drawText(QRectF(left, m.padY, textW, lineHeight(m.title)), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(m.title).elidedText(m_title, Qt::ElideRight, textW));
    paintTextBlock(p, {m_detail, m.detail, 2, Qt::AlignLeft}, QRectF(left, m.padY + lineHeight(m.title) + 3, textW, 0),
                   ink(this, BrandColor::secondary));
}

// ---- ready card --------------------------------------------------------------------------------------------

namespace {
QFont readyLabelFont()
{
    return brandFont(style::TypeScale::readyLabel);
}
QFont readyValueFont()
{
    return brandFont(style::TypeScale::readyValue);
}
// A row is at least 17 pixels tall, even when the value font's line is shorter.
qreal readyRowHeight()
{
    return std::max<qreal>(lineHeight(readyValueFont()), 17);
}
constexpr qreal readyInset = style::Spacing::readyCardInset;
constexpr qreal readyLabelWidth = style::Controls::guide.readyLabelWidth;
constexpr qreal readyCheckSize = style::Controls::guide.readyCheck;
constexpr qreal readyGap = style::Spacing::readyCardGap;

qreal readyValueLeft()
{
    return readyInset + readyLabelWidth + readyGap;
}
qreal readyValueWidth(int width)
{
    // The value column is what is left between the label column and the check, with a floor of 40
    // pixels.
    return std::max<qreal>(40, width - readyInset - readyCheckSize - readyGap - readyValueLeft());
}
// A value wraps onto more lines (a long phone name) rather than being cut; the row grows with it.
qreal readyRowHeightFor(const GuideReadyRow& row, int width)
{
    return std::max(readyRowHeight(), textBlockHeight({row.value, readyValueFont()}, readyValueWidth(width)));
}
} // namespace

ReadySummaryCard::ReadySummaryCard(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("readySummary"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    readPaintedTexts();
}

void ReadySummaryCard::setRows(const QList<GuideReadyRow>& rows)
{
    m_rows = rows;
    // updateGeometry makes the layout ask heightForWidth again for the new rows.
    updateGeometry();
    update();
    announceWords(this);
}

QString ReadySummaryCard::spokenText() const
{
    QStringList lines;
    for (const GuideReadyRow& row : m_rows) {
        lines.append(row.label + QStringLiteral(": ") + row.value);
    }
    return lines.join(QLatin1Char('\n'));
}

// The insets, plus each row's height, plus 8 pixels between rows; with no rows only the insets
// remain, and max keeps the gap count from going to -1. For instance, with a 16-pixel inset and
// four one-line rows of 17, the height is 32 + 68 + 24 = 124.
int ReadySummaryCard::heightForWidth(int width) const
{
    qreal height = 2 * readyInset;
    for (const GuideReadyRow& row : m_rows) {
        height += readyRowHeightFor(row, width);
    }
    height += std::max<qsizetype>(0, m_rows.size() - 1) * 8;
    return int(std::ceil(height));
}

QSize ReadySummaryCard::sizeHint() const
{
    return QSize(style::Controls::guide.columnPartWidth, heightForWidth(style::Controls::guide.columnPartWidth));
}

void ReadySummaryCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card(rect());
    p.fillPath(preparedRoundedRect(card, style::Radius::summaryCard), ink(this, BrandColor::card));
    strokeInside(p, card, style::Radius::summaryCard, ink(this, BrandColor::border));
    qreal y = readyInset;
    const qreal valueWidth = readyValueWidth(width());
    for (const GuideReadyRow& row : m_rows) {
        // The label and the check are centred on the row, whatever number of lines its value takes.
        const qreal h = readyRowHeightFor(row, width());
        p.setFont(readyLabelFont());
        p.setPen(ink(this, BrandColor::secondary));
        p.drawText(QRectF(readyInset, y, readyLabelWidth, h), Qt::AlignLeft | Qt::AlignVCenter, row.label);
        const TextBlock value{row.value, readyValueFont()};
        const qreal valueHeight = textBlockHeight(value, valueWidth);
        paintTextBlock(p, value, QRectF(readyValueLeft(), y + (h - valueHeight) / 2, valueWidth, valueHeight),
                       ink(this, BrandColor::text));
        paintSymbol(p, QRectF(width() - readyInset - readyCheckSize, y, readyCheckSize, h), "checkmark.circle.fill",
                    readyCheckSize, ink(this, BrandColor::success));
        // Advances by the same 8-pixel gap that heightForWidth counts between rows.
        y += h + 8;
    }
}

// ---- status pill -------------------------------------------------------------------------------------------

namespace {
QFont pillFont()
{
    return brandFont(style::TypeScale::guideStatusPill);
}
constexpr style::GuideControlMetrics pill = style::Controls::guide;
constexpr qreal pillLead = pill.statusPillLead;
constexpr qreal pillPadX = pill.statusPillPaddingX;
constexpr qreal pillPadY = pill.statusPillPaddingY;
constexpr qreal pillGap = pill.statusPillGap;
} // namespace

// Maximum width means the pill never grows wider than its sizeHint, but it may shrink and wrap its
// text, taking more height.
GuideStatusPill::GuideStatusPill(QWidget* parent)
    : QWidget(parent)
    , m_spinner(new Spinner(pill.statusPillSpinner, BrandColor::secondary, this))
{
    setObjectName(QStringLiteral("guideStatusPill"));
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    readPaintedTexts();
}

void GuideStatusPill::setState(GuidePill state, const QString& text)
{
    // Spinner visibility is set on every call; the geometry update, repaint and announcement
    // happen only when the state or the text actually changes.
    m_spinner->setVisible(state == GuidePill::waiting || state == GuidePill::warning);
    if (state != m_state || text != m_text) {
        m_state = state;
        m_text = text;
        updateGeometry();
        update();
        announceWords(this);
    }
}

qreal GuideStatusPill::textWidthFor(int width) const
{
    // The text's share of a width, never below the pill's text minimum, so a narrow pill still
    // reports a usable wrapped height.
    return std::max<qreal>(pill.statusPillTextMinimum, width - 2 * pillPadX - pillLead - pillGap);
}

int GuideStatusPill::heightForWidth(int width) const
{
    const qreal text = textBlockHeight({m_text, pillFont(), 0, Qt::AlignLeft}, textWidthFor(width));
    return int(std::ceil(2 * pillPadY + std::max(pillLead, text)));
}

QSize GuideStatusPill::sizeHint() const
{
    // The width at which the whole sentence fits on one line, beside the lead area; the height
    // then comes from heightForWidth at that width.
    const int width =
        int(2 * pillPadX + pillLead + pillGap + textBlockNaturalWidth({m_text, pillFont(), 0, Qt::AlignLeft}) + 1);
    return QSize(width, heightForWidth(width));
}

QSize GuideStatusPill::minimumSizeHint() const
{
    // At its narrowest the pill is still one lead area tall plus the vertical padding.
    return QSize(style::Controls::guide.statusPillMinimumWidth, int(2 * pillPadY + pillLead));
}

void GuideStatusPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF shape(rect());
    BrandColor fill = BrandColor::surface;
    QColor outline = ink(this, BrandColor::border);
    // Only the passed and warning states are tinted; waiting and idle keep the neutral surface and
    // border.
    if (m_state == GuidePill::passed) {
        fill = BrandColor::successBg;
        outline = ink(this, BrandColor::success, 0.28);
    } else if (m_state == GuidePill::warning) {
        fill = BrandColor::warningBg;
        outline = ink(this, BrandColor::warning, 0.30);
    }
    p.fillPath(preparedRoundedRect(shape, style::Radius::card), ink(this, fill));
    strokeInside(p, shape, style::Radius::card, outline);

    // The lead area spans the full height, so the check or dot is centred vertically whatever
    // number of lines the text wraps to.
    const QRectF lead(pillPadX, 0, pillLead, height());
    switch (m_state) {
    case GuidePill::passed:
        paintSymbol(p, lead, "checkmark.circle.fill", pill.statusPillCheck, ink(this, BrandColor::success));
        break;
    case GuidePill::warning:
    case GuidePill::waiting:
        break; // the spinner child
    case GuidePill::idle: {
        p.setPen(Qt::NoPen);
        p.setBrush(ink(this, BrandColor::dotIdle));
        constexpr qreal dot = pill.statusPillDot;
        p.drawEllipse(QRectF(lead.center().x() - dot / 2, lead.center().y() - dot / 2, dot, dot));
        break;
    }
    }
    const qreal textW = textWidthFor(width());
    const qreal textH = textBlockHeight({m_text, pillFont(), 0, Qt::AlignLeft}, textW);
    paintTextBlock(p, {m_text, pillFont(), 0, Qt::AlignLeft},
                   QRectF(lead.right() + pillGap, (height() - textH) / 2, textW, textH), ink(this, BrandColor::text));
}

void GuideStatusPill::resizeEvent(QResizeEvent*)
{
    // Centres the spinner on the same lead area that paintEvent uses, and runs on every resize so
    // the spinner follows the pill's height.
    m_spinner->move(int(std::round(pillPadX + pillLead / 2 - m_spinner->width() / 2.0)),
                    int(std::round(height() / 2.0 - m_spinner->height() / 2.0)));
}

} // namespace quillo
