#include "app/core/model/snapshot_writer.h"

#include "app/core/model/json_fields.h"

#include <QJsonDocument>

namespace quillo {

namespace {

// One member of the top-level object as the indented document holds it: the document of that member alone, less
// its braces. The writer indents a value by its depth alone, so the text is the same in the whole document.
QByteArray memberText(const QString& key, const QJsonValue& value)
{
    const QByteArray alone = QJsonDocument(QJsonObject{{key, value}}).toJson(QJsonDocument::Indented);
    constexpr qsizetype kOpening = 2; // "{\n"
    constexpr qsizetype kClosing = 3; // "\n}\n"
    return alone.mid(kOpening, alone.size() - kOpening - kClosing);
}

} // namespace

template <typename List>
std::optional<QByteArray> SnapshotWriter::listMember(KeptList<List>& kept, QLatin1StringView key, const List& list)
{
    if (!kept.list || *kept.list != list) {
        const std::optional<QJsonArray> array = JsonFields::writeRecords(list);
        if (!array) {
            return std::nullopt;
        }
        kept.text = memberText(key, *array);
        kept.list = list;
    }
    return kept.text;
}

std::optional<QByteArray> SnapshotWriter::write(const StoreSnapshot& snapshot)
{
    // Everything but the long lists, whose members are then put in from what was kept.
    StoreSnapshot rest = snapshot;
    rest.favorites.clear();
    rest.history.clear();
    if (rest.savedRoutes) {
        rest.savedRoutes->clear();
    }
    const std::optional<QJsonObject> root = rest.toJson();
    if (!root) {
        return std::nullopt;
    }
    QByteArray document = "{\n";
    bool first = true;
    for (auto member = root->constBegin(); member != root->constEnd(); ++member) {
        std::optional<QByteArray> text;
        if (member.key() == QLatin1StringView("favorites")) {
            text = listMember(m_favorites, QLatin1StringView("favorites"), snapshot.favorites);
        } else if (member.key() == QLatin1StringView("history")) {
            text = listMember(m_history, QLatin1StringView("history"), snapshot.history);
        } else if (member.key() == QLatin1StringView("savedRoutes")) {
            text = listMember(m_savedRoutes, QLatin1StringView("savedRoutes"), *snapshot.savedRoutes);
        } else {
            text = memberText(member.key(), member.value());
        }
        if (!text) {
            return std::nullopt;
        }
        if (!first) {
            document += ",\n";
        }
        first = false;
        document += *text;
    }
    document += "\n}\n";
    return document;
}

} // namespace quillo
