#pragma once
// The search column at the top left of the map: the field over the result card or the empty-result notice.
// It renders MapSearch's state and forwards the user's edits to it.
#include "app/workspace/map_search.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPainterPath>
#include <QWidget>

namespace quillo {

class OverlayButton;
class Spinner;

class SearchResultRow final : public QAbstractButton {
    Q_OBJECT
public:
    SearchResultRow(const Place& place, QWidget* parent = nullptr);
    const Place& place() const { return place_; }
    bool hovering() const { return hovering_; }
    // The result card's shape in the row's coordinates: the hover fill keeps to its rounded corners.
    void setCardShape(const QPainterPath& shape);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Place place_;
    bool hovering_ = false;
    QPainterPath cardShape_;
};

class SearchColumn final : public QWidget {
    Q_OBJECT
public:
    SearchColumn(AppModel& model, MapSearch& search, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    OverlayButton* clearButton() const { return clear_; }
    Spinner* progress() const { return spinner_; }
    QList<SearchResultRow*> rows() const { return rows_; }
    bool showsEmptyNotice() const { return notice_; }
    // The column's height at its width (field plus card or notice).
    int columnHeight() const;
    QRectF fieldRect() const;
    QRectF cardRect() const;

signals:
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

    AppModel& model_;
    MapSearch& search_;
    QLineEdit* field_ = nullptr;
    OverlayButton* clear_ = nullptr;
    Spinner* spinner_ = nullptr;
    QList<SearchResultRow*> rows_;
    // The result card's outline, drawn over its rows.
    QWidget* cardOutline_ = nullptr;
    bool notice_ = false;
};

} // namespace quillo
