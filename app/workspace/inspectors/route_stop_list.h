#pragma once
// The route's stops in travel order, with reorder, reverse, remove and clear while no session is live, or the
// dashed empty card that can start the route from the selected place. Rows are matched to the stops by id and
// reused, so a row keeps its keyboard focus and hover through edits of the list.

#include "app/model/place.h"
#include "app/ui/brand_color.h"
#include "app/ui/kit_button.h"
#include "app/ui/symbols.h"

#include <QList>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace quillo {

class AppModel;
class ElidedLabel;
class SectionEyebrow;
struct RouteLayout;

// A frameless button of a symbol and/or a short text in one tint that dims under the pointer.
class PlainGlyphButton : public KitButton {
    Q_OBJECT
public:
    PlainGlyphButton(std::optional<SymbolName> symbol, qreal symbolSize, const QString& text, const QFont& font,
                     const ColorRef& tint, QWidget* parent = nullptr);

    std::optional<SymbolName> symbol() const { return m_symbol; }
    // Room before the label inside the button, which takes the pointer too.
    void setLeadingInset(qreal inset);
    // Where the label starts inside the button.
    qreal labelLeft() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal labelWidth() const;

    std::optional<SymbolName> m_symbol;
    qreal m_symbolSize;
    qreal m_leadingInset = 0;
    QFont m_font;
    ColorRef m_tint;
};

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
    PlainGlyphButton* moveUpButton() const { return m_up; }
    PlainGlyphButton* moveDownButton() const { return m_down; }
    PlainGlyphButton* removeButton() const { return m_remove; }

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
    PlainGlyphButton* m_up;
    PlainGlyphButton* m_down;
    PlainGlyphButton* m_remove;
};

class RouteStopList : public QWidget {
    Q_OBJECT
public:
    explicit RouteStopList(AppModel& model, QWidget* parent = nullptr);

    // Follows the model's stops, session and selection as the layout says.
    void apply(const RouteLayout& layout);

    QList<StopRow*> rows() const { return m_rows; }
    SectionEyebrow* caption() const { return m_caption; }
    QWidget* emptyCard() const { return m_emptyCard; }

private:
    void applyRows(bool sessionLive);

    AppModel& m_model;
    SectionEyebrow* m_caption;
    PlainGlyphButton* m_reverse;
    PlainGlyphButton* m_clear;
    QWidget* m_listCard;
    QVBoxLayout* m_rowsLayout;
    QList<StopRow*> m_rows;
    QWidget* m_emptyCard;
    QAbstractButton* m_startFrom;
};

} // namespace quillo
