#pragma once
// A vertical list of row widgets kept in step with a list of entries by id: rows of entries that stay are
// updated in place (keeping hover and focus), new entries get new rows, rows of vanished entries are deleted,
// and the layout follows the entries' order.
#include <QHash>
#include <QList>
#include <QUuid>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace quillo {

template <typename Row, typename Entry>
class RowList {
public:
    using Make = std::function<Row*(const Entry&)>;
    using Update = std::function<void(Row*, const Entry&)>;
    using IdOf = std::function<QUuid(const Entry&)>;

    RowList(QWidget* container, int spacing, IdOf idOf, Make make, Update update)
        : m_layout(new QVBoxLayout(container))
        , m_idOf(std::move(idOf))
        , m_make(std::move(make))
        , m_update(std::move(update))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(spacing);
    }

    void sync(const QList<Entry>& entries)
    {
        QHash<QUuid, Row*> kept;
        QList<Row*> ordered;
        for (const Entry& entry : entries) {
            const QUuid id = m_idOf(entry);
            if (kept.contains(id)) {
                continue; // one row per id, even if a list ever repeats one
            }
            Row* row = m_rows.take(id);
            if (row) {
                m_update(row, entry);
            } else {
                row = m_make(entry);
            }
            kept.insert(id, row);
            ordered.append(row);
        }
        for (Row* gone : std::as_const(m_rows)) {
            m_layout->removeWidget(gone);
            delete gone;
        }
        m_rows = kept;
        for (int i = 0; i < ordered.size(); ++i) {
            if (m_layout->indexOf(ordered[i]) != i) {
                m_layout->removeWidget(ordered[i]);
                m_layout->insertWidget(i, ordered[i]);
            }
        }
        m_order = ordered;
    }

    const QList<Row*>& rows() const { return m_order; }

private:
    QVBoxLayout* m_layout;
    IdOf m_idOf;
    Make m_make;
    Update m_update;
    QHash<QUuid, Row*> m_rows;
    QList<Row*> m_order;
};

} // namespace quillo
