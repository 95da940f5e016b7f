#pragma once
// Small stateless display components: rules, a symbol chip, a status capsule, a section caption and a message
// card with an actions slot.
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/painted_text.h"
#include "app/gui/kit/symbols.h"

#include <QWidget>

class QVBoxLayout;

namespace quillo {

class ParagraphLabel;
class ElidedLabel;
class WrappingRowLayout;

// A 1-px rule in the border colour, as wide as offered.
class Hairline : public QWidget {
    Q_OBJECT
public:
    explicit Hairline(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A 1-px vertical rule in the border colour, as high as offered.
class VerticalHairline : public QWidget {
    Q_OBJECT
public:
    explicit VerticalHairline(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A symbol on a rounded square of its tint, faint (style::Controls::tintedGroundOpacity).
class IconChip : public QWidget {
    Q_OBJECT
public:
    IconChip(SymbolName symbol, const ColorRef& tint, qreal size, QWidget* parent = nullptr);

    void setSymbol(SymbolName symbol);
    void setTint(const ColorRef& tint);
    SymbolName symbol() const { return m_symbol; }
    qreal symbolSize() const { return 0.42 * m_size; }
    qreal cornerRadius() const { return 0.3 * m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SymbolName m_symbol;
    ColorRef m_tint;
    qreal m_size;
};

// A dot and a short text in one colour, optionally on a faint capsule of that colour.
class StatusPill : public QWidget, public PaintedText {
    Q_OBJECT
public:
    StatusPill(const QString& text, const ColorRef& color, bool filled, QWidget* parent = nullptr);

    void setText(const QString& text);
    void setColor(const ColorRef& color);
    void setFilled(bool filled);
    QString text() const { return m_text; }
    QString spokenText() const override { return m_text; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    ColorRef m_color;
    bool m_filled;
};

// A small caption in capitals with tracking (screen readers hear the title as written).
class SectionEyebrow : public QWidget, public PaintedText {
    Q_OBJECT
public:
    explicit SectionEyebrow(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // The text as shown (upper case).
    QString shownText() const;
    QString spokenText() const override { return m_title; }
    // A section's title: a heading to screen readers.
    QAccessible::Role spokenRole() const override { return QAccessible::Heading; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
};

// A tinted message card: an icon chip, a title, an optional detail and a row of actions. Screen readers hear it as
// a status message named by its title, with the detail said after it; a card that asks for action is an alert.
class CalloutCard : public QWidget, public PaintedText {
    Q_OBJECT
public:
    CalloutCard(SymbolName icon, const ColorRef& tint, const ColorRef& fill, const QString& title,
                const QString& detail, QWidget* parent = nullptr);

    void setContent(SymbolName icon, const ColorRef& tint, const ColorRef& fill, const QString& title,
                    const QString& detail);
    // Actions stand in a row under the text, left-aligned, a button gap apart, continuing on a second line when the
    // card is too narrow for them; the row takes no space while empty.
    void addAction(QWidget* action);
    // Removes and deletes every action.
    void clearActions();
    int actionCount() const;

    QString title() const;
    QString detail() const;
    bool detailShown() const;

    // QAccessible::StatusBar (the default) or QAccessible::AlertMessage.
    void setAccessibleRole(QAccessible::Role role);
    QString spokenText() const override { return title(); }
    QString spokenDescription() const override { return detail(); }
    QAccessible::Role spokenRole() const override { return m_role; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void remeasure();
    // An alert that shows or changes is said at once.
    void announceAlert();

    QAccessible::Role m_role = QAccessible::StatusBar;
    ColorRef m_tint;
    ColorRef m_fill;
    IconChip* m_chip;
    ParagraphLabel* m_title;
    ParagraphLabel* m_detail;
    QWidget* m_actionsRow;
    WrappingRowLayout* m_actions;
    QVBoxLayout* m_column;
};

} // namespace quillo
