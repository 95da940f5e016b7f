#pragma once
// Plain-text labels painted in brand colours. Outside text (place titles, phone names, error sentences) is never
// read as markup here: both labels lay out the string as it is.
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/painted_text.h"

#include <QWidget>

namespace quillo {

// A tooltip that shows the text as written. A tooltip that looks like markup is shown as rich text, so outside
// text that does is escaped; any other text is kept as it is.
QString plainToolTip(const QString& text);

// One line, cut with an ellipsis when it does not fit; the full text is then the tooltip. Screen readers hear the full
// text, as static text or in the role given (a heading).
class ElidedLabel : public QWidget, public PaintedText {
    Q_OBJECT
public:
    ElidedLabel(const QString& text, const QFont& font, const ColorRef& color, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setColor(const ColorRef& color);
    void setAlignment(Qt::Alignment alignment);
    // Digits in equal cells (for ticking numbers).
    void setTabularDigits(bool tabular);
    // The text as painted at the current width.
    QString shownText() const;
    bool isElided() const { return shownText() != m_text; }
    void setAccessibleRole(QAccessible::Role role);

    QString spokenText() const override { return m_text; }
    QAccessible::Role spokenRole() const override { return m_role; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateTooltip();

    QString m_text;
    ColorRef m_color;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_tabular = false;
    // The tooltip waits for the label to be shown.
    bool m_tooltipStale = false;
    QAccessible::Role m_role = QAccessible::StaticText;
};

// Wrapping text with extra line spacing and an optional line limit (the last shown line then ends with an
// ellipsis). Its height follows its width. Screen readers hear the whole text, as static text or in the role given.
class ParagraphLabel : public QWidget, public PaintedText {
    Q_OBJECT
public:
    ParagraphLabel(const QString& text, const QFont& font, const ColorRef& color, qreal lineSpacing = 0,
                   QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setColor(const ColorRef& color);
    void setLineSpacing(qreal extra);
    // 0 for no limit.
    void setMaximumLines(int lines);
    void setAlignment(Qt::Alignment alignment);

    // Lines the text takes at a width (after the limit).
    int lineCount(int width) const;
    void setAccessibleRole(QAccessible::Role role);

    QString spokenText() const override { return m_text; }
    QAccessible::Role spokenRole() const override { return m_role; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Layout;
    Layout layoutAt(qreal width) const;

    QString m_text;
    ColorRef m_color;
    qreal m_lineSpacing = 0;
    int m_maxLines = 0;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QAccessible::Role m_role = QAccessible::StaticText;
};

} // namespace quillo
