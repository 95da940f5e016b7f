/*
 * Small display widgets of the kit that paint themselves from brand colours: horizontal and
 * vertical hairlines, a square icon chip on a tinted ground, a status pill with a dot and text, an
 * upper-cased section eyebrow, and a callout card. Colours are kept as ColorRef and resolved
 * against the widget at paint time. Setters that change text also update the geometry and announce
 * the new words. Setters that change only a colour or a symbol just repaint. The callout card sets
 * a chip beside a column of title, detail and a wrapping row of actions, and remeasures that
 * nested column whenever its contents change.
 */
#include "app/gui/kit/display_components.h"

#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"
#include "app/gui/kit/wrapping_row_layout.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {

Hairline::Hairline(QWidget* parent)
    : QWidget(parent)
{
    // The stroke width is rounded up to whole pixels, so a fractional hairline still gets a row to
    // paint in; the fill covers that whole row.
    setFixedHeight(int(std::ceil(style::Stroke::hairline)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Hairline::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), brandColor(BrandColor::border, this));
}

VerticalHairline::VerticalHairline(QWidget* parent)
    : QWidget(parent)
{
    // The same rounding as Hairline, applied across the width instead.
    setFixedWidth(int(std::ceil(style::Stroke::hairline)));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void VerticalHairline::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), brandColor(BrandColor::border, this));
}

IconChip::IconChip(SymbolName symbol, const ColorRef& tint, qreal size, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_tint(tint)
    , m_size(size)
{
    // Rounded up so a fractional m_size fits. Painting still uses m_size, so any extra pixel at
    // the right and bottom stays empty.
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
}

void IconChip::setSymbol(SymbolName symbol)
{
    m_symbol = symbol;
    update();
}

void IconChip::setTint(const ColorRef& tint)
{
    m_tint = tint;
    update();
}

void IconChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = m_tint.resolve(this);
    const QRectF box(0, 0, m_size, m_size);
    // The ground is the tint at the kit's tinted-ground opacity; the symbol drawn over it uses the
    // full tint.
    painter.fillPath(preparedRoundedRect(box, cornerRadius()), withOpacity(tint, style::Controls::tintedGroundOpacity));
    paintSymbol(painter, box, m_symbol, symbolSize(), tint);
}

namespace {

QFont pillFont()
{
    return brandFont(style::TypeScale::statusPill);
}

QFont eyebrowFont()
{
    return brandFont(style::TypeScale::eyebrow);
}

} // namespace

StatusPill::StatusPill(const QString& text, const ColorRef& color, bool filled, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
    , m_filled(filled)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    readPaintedTexts();
}

void StatusPill::setText(const QString& text)
{
    m_text = text;
    // The width follows the text, so the layout has to ask for the size hint again.
    updateGeometry();
    update();
    announceWords(this);
}

void StatusPill::setColor(const ColorRef& color)
{
    m_color = color;
    update();
}

void StatusPill::setFilled(bool filled)
{
    m_filled = filled;
    update();
}

QSize StatusPill::sizeHint() const
{
    const QFontMetricsF metrics(pillFont());
    const style::StatusPillMetrics& m = style::Controls::statusPill;
    // For example, with paddings of 8, a dot of 6, a gap of 5 and text 40 wide, the width is 8 + 6
    // + 5 + 40 + 8 = 67. The height is the taller of the dot and the text line, plus the two
    // vertical paddings.
    const qreal width = m.paddingX + m.dot + m.dotGap + metrics.horizontalAdvance(m_text) + m.paddingX;
    const qreal height = m.paddingY + std::max(m.dot.value(), metrics.height()) + m.paddingY;
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void StatusPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_color.resolve(this);
    const QRectF box = QRectF(rect());
    // When the pill is not filled, only the dot and the text are drawn, over whatever lies
    // beneath.
    if (m_filled) {
        painter.fillPath(preparedCapsule(box), withOpacity(color, style::Controls::tintedGroundOpacity));
    }
    // With no pen, the dot is a solid fill with no outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const style::StatusPillMetrics& m = style::Controls::statusPill;
    // The dot sits after the left padding and is centred on the box's vertical middle.
    painter.drawEllipse(QRectF(m.paddingX, box.center().y() - m.dot / 2, m.dot, m.dot));
    painter.setFont(pillFont());
    painter.setPen(color);
    // The text starts where sizeHint placed it, after the padding, dot and gap; the right padding
    // is whatever width is left over.
    painter.drawText(box.adjusted(m.paddingX + m.dot + m.dotGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

SectionEyebrow::SectionEyebrow(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    readPaintedTexts();
}

void SectionEyebrow::setTitle(const QString& title)
{
    m_title = title;
    updateGeometry();
    update();
    announceWords(this);
}

QString SectionEyebrow::shownText() const
{
    // The title is stored as given and upper-cased only for measuring and drawing, so sizeHint
    // measures exactly what paintEvent draws.
    return m_title.toUpper();
}

QSize SectionEyebrow::sizeHint() const
{
    const QFontMetricsF metrics(eyebrowFont());
    return QSize(int(std::ceil(metrics.horizontalAdvance(shownText()))), int(std::ceil(metrics.height())));
}

void SectionEyebrow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(eyebrowFont());
    painter.setPen(brandColor(BrandColor::tertiary, this));
    // Drawn on a single line: a title wider than the widget is not wrapped.
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

CalloutCard::CalloutCard(SymbolName icon, const ColorRef& tint, const ColorRef& fill, const QString& title,
                         const QString& detail, QWidget* parent)
    : QWidget(parent)
    , m_tint(tint)
    , m_fill(fill)
    , m_chip(new IconChip(icon, tint, 34, this))
    , m_title(new ParagraphLabel(title, brandFont(style::TypeScale::calloutTitle), BrandColor::text, 0, this))
    , m_detail(new ParagraphLabel(detail, brandFont(style::TypeScale::calloutDetail), BrandColor::secondary, 2, this))
    , m_actionsRow(new QWidget(this))
    , m_actions(
          new WrappingRowLayout(style::Spacing::calloutActionGap, style::Spacing::calloutActionLineGap, m_actionsRow))
    , m_column(new QVBoxLayout)
{
    m_chip->setObjectName(QStringLiteral("calloutIcon"));
    m_title->setObjectName(QStringLiteral("calloutTitle"));
    m_detail->setObjectName(QStringLiteral("calloutDetail"));
    m_actionsRow->setObjectName(QStringLiteral("calloutActions"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(style::Spacing::calloutPadding, style::Spacing::calloutPadding,
                            style::Spacing::calloutPadding, style::Spacing::calloutPadding);
    row->setSpacing(style::Spacing::calloutIconGap);
    row->addWidget(m_chip, 0, Qt::AlignTop);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(style::Spacing::calloutTextGap);
    m_column->addWidget(m_title);
    m_column->addWidget(m_detail);
    m_actions->setContentsMargins(0, style::Spacing::calloutActionsTop, 0, 0);
    m_column->addWidget(m_actionsRow);
    // Aligned to the top: a lone title sits level with the top of the chip, not centred beside it.
    m_column->addStretch(1);
    row->addLayout(m_column, 1);
    // An empty detail hides its label, so the column spacing leaves no gap for it.
    m_detail->setVisible(!detail.isEmpty());
    // The actions row starts hidden; the first addAction shows it.
    m_actionsRow->setVisible(false);
    // Its height follows its width through the wrapped text; a Fixed policy would cap it at the size hint's
    // height, measured at the text's natural width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    readPaintedTexts();
}

void CalloutCard::setContent(SymbolName icon, const ColorRef& tint, const ColorRef& fill, const QString& title,
                             const QString& detail)
{
    m_tint = tint;
    m_fill = fill;
    m_chip->setSymbol(icon);
    m_chip->setTint(tint);
    // The texts are compared before the labels take the new ones, because afterwards they would
    // always match.
    const bool changed = title != m_title->text() || detail != m_detail->text();
    m_title->setText(title);
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
    remeasure();
    update();
    // Only a change of text is announced; a change of colour or icon alone just repaints.
    if (changed) {
        announceWords(this);
        announceAlert();
    }
}

void CalloutCard::setAccessibleRole(QAccessible::Role role)
{
    m_role = role;
    announceWords(this);
}

void CalloutCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Showing an alert card announces it, because setContent on a hidden card raised no alert.
    announceAlert();
}

void CalloutCard::announceAlert()
{
    // Only a visible card with the alert role raises an alert.
    if (m_role == QAccessible::AlertMessage && isVisible()) {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

void CalloutCard::addAction(QWidget* action)
{
    m_actions->addWidget(action);
    // Showing the row and remeasuring let the card grow to hold the new action.
    m_actionsRow->setVisible(true);
    remeasure();
}

void CalloutCard::clearActions()
{
    // Takes items from the front until the layout is empty. Each layout item and its widget are
    // deleted, so a widget given to addAction must not be deleted anywhere else.
    while (m_actions->count() > 0) {
        QLayoutItem* item = m_actions->takeAt(0);
        delete item->widget();
        delete item;
    }
    m_actionsRow->setVisible(false);
    remeasure();
}

// The texts and actions stand in a layout nested in the card's. A change in them marks only the outer layout stale:
// until the card is next laid out, the column and whoever asked the card for its height would go on with the old
// figures (a window shown for the first time would lay the card out a title's line short, then again a frame later).
void CalloutCard::remeasure()
{
    m_column->invalidate();
    updateGeometry();
}

int CalloutCard::actionCount() const
{
    return m_actions->count();
}

QString CalloutCard::title() const
{
    return m_title->text();
}

QString CalloutCard::detail() const
{
    return m_detail->text();
}

bool CalloutCard::detailShown() const
{
    // Uses isHidden rather than isVisible: the detail counts as shown by its own flag, even while
    // the card itself is not on screen.
    return !m_detail->isHidden();
}

void CalloutCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    painter.fillPath(preparedRoundedRect(box, style::Radius::card), m_fill.resolve(this));
    // The border is the tint at 0.18 opacity.
    painter.setPen(QPen(withOpacity(m_tint.resolve(this), 0.18), style::Stroke::hairline));
    // Inset by half a pixel, with the radius reduced by the same half. This pulls the stroke's
    // centre line in from the edge, and the stroke follows the fill's curve.
    painter.drawPath(preparedRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), style::Radius::card - 0.5));
}

} // namespace quillo
