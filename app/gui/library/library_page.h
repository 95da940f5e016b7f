#pragma once
// The page frame the Favorites, History and Settings pages share, and its three building blocks: the header,
// the filter field and the empty-state card.
#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/symbols.h"

#include <QWidget>

class QHBoxLayout;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace quillo {

class GlyphButton;
class HoverableButton;
class ParagraphLabel;

// A scroll area over the window background holding one column inside the page's insets, no wider than the
// library's column and centred in wider windows. Elements go into column() with the page's spacing between them.
class LibraryPage : public QWidget {
    Q_OBJECT
public:
    explicit LibraryPage(int spacing, QWidget* parent = nullptr);
    QVBoxLayout* column() const { return m_column; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    QScrollArea* m_scroll;
    QWidget* m_columnWidget;
    QVBoxLayout* m_column;
};

// The page title (28 semibold), a wrapping one-sentence subtitle and an optional trailing control at the top.
class LibraryHeader : public QWidget {
    Q_OBJECT
public:
    LibraryHeader(const QString& title, const QString& subtitle, QWidget* parent = nullptr);
    // Holds the trailing control (owned by the header); none leaves the place empty.
    QHBoxLayout* trailing() const { return m_trailing; }

private:
    QHBoxLayout* m_trailing;
};

// The rounded filter field: a magnifying glass, a borderless line edit and, while there is text, a clear button.
class LibrarySearchField : public QWidget {
    Q_OBJECT
public:
    explicit LibrarySearchField(const QString& placeholder, QWidget* parent = nullptr);
    void setPlaceholder(const QString& placeholder);
    QString text() const;
    void setText(const QString& text);
    QLineEdit* edit() const { return m_edit; }
    GlyphButton* clearButton() const { return m_clear; }

Q_SIGNALS:
    void textChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColors();
    QLineEdit* m_edit;
    GlyphButton* m_clear;
    // The field rings when the keyboard brought the focus into its edit.
    KeyboardFocus m_editFocus;
};

// The dashed placeholder card of an empty list: a round icon badge, a title, a centred message and one button.
class EmptyLibraryCard : public QWidget {
    Q_OBJECT
public:
    EmptyLibraryCard(SymbolName icon, const QString& title, const QString& message, const QString& actionTitle,
                     QWidget* parent = nullptr);
    QString title() const { return m_title; }
    HoverableButton* actionButton() const { return m_button; }

Q_SIGNALS:
    void actionTriggered();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    SymbolName m_icon;
    HoverableButton* m_button;
    QWidget* m_badge = nullptr;
};

// The line shown when a filter leaves nothing, in the secondary colour, a little below the search field.
class NoMatchLine : public QWidget {
    Q_OBJECT
public:
    explicit NoMatchLine(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;

private:
    ParagraphLabel* m_label;
};

} // namespace quillo
