#pragma once
// The state file's JSON writer, made once per store. It writes exactly what StoreSnapshot::encode() writes, but keeps
// the text of each long list (favorites, saved routes, history) while the list stays the same: a save that changes
// only the stored session, as every tenth step of a route does, encodes little more than the session.
#include "app/core/model/store_snapshot.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillo {

class SnapshotWriter {
public:
    // None when a number is not finite.
    std::optional<QByteArray> write(const StoreSnapshot& snapshot);

private:
    template <typename List>
    struct KeptList {
        std::optional<List> list;
        QByteArray text;
    };
    // The member's text as it stands in the document, from its indent to its value's end.
    template <typename List>
    std::optional<QByteArray> listMember(KeptList<List>& kept, QLatin1StringView key, const List& list);

    KeptList<QList<Place>> m_favorites;
    KeptList<QList<SavedRoute>> m_savedRoutes;
    KeptList<QList<HistoryEntry>> m_history;
};

} // namespace quillo
