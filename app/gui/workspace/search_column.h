#pragma once
// The search column at the top left of the map: the field over the result card or the empty-result notice.
// It renders MapSearch's state and forwards the user's edits to it. Screen readers read the notice's words.
#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/focusable_button.h"
#include "app/gui/kit/painted_text.h"
#include "app/gui/workspace/map_search.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPainterPath>
#include <QWidget>

namespace quillo {

class OverlayButton;
class PlaceChoice;
class Spinner;

// A result row's natural height: its two lines inset 8 above and below.
int searchResultRowHeight();
// The empty notice's natural height: its line inset 10 above and below.
qreal searchNoticeHeight();

class SearchResultRow final : public FocusableButton {
    Q_OBJECT
public:
    SearchResultRow(const Place& place, QWidget* parent = nullptr);
    const Place& place() const { return m_place; }
    bool hovering() const { return m_hovering; }
    // The result card's shape in the row's coordinates: the hover fill keeps to its rounded corners.
    void setCardShape(const QPainterPath& shape);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Place m_place;
    bool m_hovering = false;
    QPainterPath m_cardShape;
};

class SearchColumn final : public QWidget, public PaintedParts {
    Q_OBJECT
public:
    SearchColumn(PlaceChoice& choice, MapSearch& search, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    OverlayButton* clearButton() const { return m_clear; }
    Spinner* progress() const { return m_spinner; }
    QList<SearchResultRow*> rows() const { return m_rows; }
    bool showsEmptyNotice() const { return m_notice; }
    // The column's height at its width (field plus card or notice).
    int columnHeight() const;
    QRectF fieldRect() const;
    // Under the field: the result card or the notice, whichever shows; and each of the two alone (empty while it
    // does not show), as their shapes differ.
    QRectF cardRect() const;
    QRectF resultsRect() const;
    QRectF noticeRect() const;
    QList<SpokenPart> spokenParts() const override;

    // "Find a Place": the field takes the focus as a shortcut gives it, with its text selected (typing replaces it)
    // and the card's ring, also when the field had the focus already.
    void focusFromShortcut();

Q_SIGNALS:
    void heightChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void applyFieldColors();
    void place();
    qreal contentHeight() const;
    // Where the notice's line is drawn, after its symbol.
    QRectF noticeTextRect() const;

    PlaceChoice& m_choice;
    MapSearch& m_search;
    QLineEdit* m_field = nullptr;
    OverlayButton* m_clear = nullptr;
    Spinner* m_spinner = nullptr;
    QList<SearchResultRow*> m_rows;
    // The field's card rings when the keyboard brought the focus into the field.
    KeyboardFocus m_fieldFocus;
    // The result card's outline, drawn over its rows.
    QWidget* m_cardOutline = nullptr;
    bool m_notice = false;
};

} // namespace quillo
