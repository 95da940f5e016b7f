#pragma once
// The route's stops in travel order, with reorder, reverse, remove and clear while no session is live, or the
// dashed empty card that can start the route from the selected place. Rows are matched to the stops by id and
// reused, so a row keeps its keyboard focus and hover through edits of the list.

#include "app/core/model/place.h"

#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace quillo {

class ElidedLabel;
class GlyphButton;
class RouteEditor;
class SectionEyebrow;
struct RouteLayout;

// One stop: number badge, title and subtitle, and the reorder and remove buttons while the list is editable. It
// paints the separator under itself unless it is the last row.
class StopRow : public QWidget {
    Q_OBJECT
public:
    explicit StopRow(QWidget* parent = nullptr);

    void setStop(const Place& place, qsizetype index, qsizetype count, bool sessionLive);
    const Place& place() const { return m_place; }
    qsizetype index() const { return m_index; }
    QString numberText() const;
    GlyphButton* moveUpButton() const { return m_up; }
    GlyphButton* moveDownButton() const { return m_down; }
    GlyphButton* removeButton() const { return m_remove; }

Q_SIGNALS:
    void moveRequested(qsizetype index, qsizetype delta);
    void removeRequested(const Place& place);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Place m_place;
    qsizetype m_index = 0;
    bool m_last = true;
    ElidedLabel* m_title;
    ElidedLabel* m_subtitle;
    GlyphButton* m_up;
    GlyphButton* m_down;
    GlyphButton* m_remove;
};

class RouteStopList : public QWidget {
    Q_OBJECT
public:
    explicit RouteStopList(RouteEditor& route, QWidget* parent = nullptr);

    // Follows the route's stops, and the session and selection as the layout says.
    void apply(const RouteLayout& layout);

    QList<StopRow*> rows() const { return m_rows; }
    SectionEyebrow* caption() const { return m_caption; }
    QWidget* emptyCard() const { return m_emptyCard; }

private:
    void applyRows(bool sessionLive);

    RouteEditor& m_route;
    SectionEyebrow* m_caption;
    GlyphButton* m_reverse;
    GlyphButton* m_clear;
    QWidget* m_listCard;
    QVBoxLayout* m_rowsLayout;
    QList<StopRow*> m_rows;
    QWidget* m_emptyCard;
    QAbstractButton* m_startFrom;
};

} // namespace quillo
