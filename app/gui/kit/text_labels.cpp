#include "app/gui/kit/text_labels.h"

#include "app/gui/kit/typography.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace quillo {

QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text)) {
        return text;
    }
    // Escaped, and laid out as the plain tooltip is: a rich tooltip wraps to a narrow width of its own, so its
    // lines break only where the text's do.
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

ElidedLabel::ElidedLabel(const QString& text, const QFont& font, const ColorRef& color, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    updateTooltip();
    readPaintedTexts();
}

void ElidedLabel::setText(const QString& text)
{
    if (text == m_text) {
        return;
    }
    const QSize before = sizeHint();
    m_text = text;
    // A ticking number keeps its width: the layouts around it need not run again.
    if (sizeHint() != before) {
        updateGeometry();
    }
    updateTooltip();
    update();
    announceWords(this);
}

void ElidedLabel::setAccessibleRole(QAccessible::Role role)
{
    m_role = role;
    announceWords(this);
}

void ElidedLabel::setColor(const ColorRef& color)
{
    m_color = color;
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void ElidedLabel::setTabularDigits(bool tabular)
{
    m_tabular = tabular;
    updateGeometry();
    update();
}

QString ElidedLabel::shownText() const
{
    const QFontMetricsF metrics(font());
    const qreal full = m_tabular ? tabularWidth(font(), m_text) : metrics.horizontalAdvance(m_text);
    if (full <= width() + 0.01) {
        return m_text;
    }
    return metrics.elidedText(m_text, Qt::ElideRight, width());
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal w = m_tabular ? tabularWidth(font(), m_text) : metrics.horizontalAdvance(m_text);
    return QSize(int(std::ceil(w)), int(std::ceil(metrics.height())));
}

QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(std::min(sizeHint().width(), int(std::ceil(QFontMetricsF(font()).horizontalAdvance(QChar(0x2026))))),
                 sizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_color.resolve(this));
    const QString shown = shownText();
    if (m_tabular && shown == m_text) {
        drawTabularText(painter, rect(), m_alignment, shown);
    } else {
        painter.drawText(rect(), int(m_alignment) | Qt::TextSingleLine, shown);
    }
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateTooltip();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        updateTooltip();
    }
    QWidget::changeEvent(event);
}

void ElidedLabel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_tooltipStale) {
        updateTooltip();
    }
}

void ElidedLabel::updateTooltip()
{
    // Only a label on screen measures its text for it: one hidden, or in a view still being made and laid out, does
    // so once it is shown, at the width it is shown at.
    if (!isVisible()) {
        m_tooltipStale = true;
        return;
    }
    m_tooltipStale = false;
    setToolTip(isElided() ? plainToolTip(m_text) : QString());
}

struct ParagraphLabel::Layout {
    std::vector<std::pair<QString, qreal>> lines; // text of each line and its top
    qreal height = 0;
};

ParagraphLabel::ParagraphLabel(const QString& text, const QFont& font, const ColorRef& color, qreal lineSpacing,
                               QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
    , m_lineSpacing(lineSpacing)
{
    setFont(font);
    // As high as its text at the width it gets. Not Fixed: layouts cap a Fixed widget at its size hint, which is
    // measured at the natural width, so a narrower place would cut the wrapped lines off.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    readPaintedTexts();
}

void ParagraphLabel::setText(const QString& text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    updateGeometry();
    update();
    announceWords(this);
}

void ParagraphLabel::setAccessibleRole(QAccessible::Role role)
{
    m_role = role;
    announceWords(this);
}

void ParagraphLabel::setColor(const ColorRef& color)
{
    m_color = color;
    update();
}

void ParagraphLabel::setLineSpacing(qreal extra)
{
    m_lineSpacing = extra;
    updateGeometry();
    update();
}

void ParagraphLabel::setMaximumLines(int lines)
{
    m_maxLines = lines;
    updateGeometry();
    update();
}

void ParagraphLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

ParagraphLabel::Layout ParagraphLabel::layoutAt(qreal width) const
{
    Layout out;
    const QFontMetricsF metrics(font());
    const qreal lineHeight = metrics.height();
    QString source = m_text;
    source.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(source, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(std::max(1.0, width));
        QString text = source.mid(line.textStart(), line.textLength());
        const bool last = m_maxLines > 0 && int(out.lines.size()) + 1 == m_maxLines;
        if (last && line.textStart() + line.textLength() < source.size()) {
            // Cut the rest of the text into this last line with an ellipsis.
            text = metrics.elidedText(source.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            out.lines.emplace_back(text, y);
            break;
        }
        while (text.endsWith(QChar::LineSeparator) || text.endsWith(QLatin1Char(' '))) {
            text.chop(1);
        }
        out.lines.emplace_back(text, y);
        y += lineHeight + m_lineSpacing;
    }
    layout.endLayout();
    // The last line carries no spacing below it.
    out.height = out.lines.empty() ? 0 : out.lines.back().second + lineHeight;
    return out;
}

int ParagraphLabel::lineCount(int width) const
{
    return int(layoutAt(width).lines.size());
}

int ParagraphLabel::heightForWidth(int width) const
{
    return int(std::ceil(layoutAt(width).height));
}

QSize ParagraphLabel::sizeHint() const
{
    const qreal natural = QFontMetricsF(font()).horizontalAdvance(m_text);
    const int width = int(std::ceil(std::min(natural, 360.0)));
    return QSize(width, heightForWidth(width));
}

QSize ParagraphLabel::minimumSizeHint() const
{
    // Layouts ask heightForWidth for the real height; the minimum is one line.
    return QSize(40, m_text.isEmpty() ? 0 : int(std::ceil(QFontMetricsF(font()).height())));
}

void ParagraphLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_color.resolve(this));
    const QFontMetricsF metrics(font());
    for (const auto& [text, top] : layoutAt(width()).lines) {
        painter.drawText(QRectF(0, top, width(), metrics.height()), int(m_alignment) | Qt::TextSingleLine, text);
    }
}

void ParagraphLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

} // namespace quillo
