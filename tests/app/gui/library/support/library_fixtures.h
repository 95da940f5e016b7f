#pragma once
// Stored lists for the library pages: places with outside-looking titles, routes and history entries, and a
// confirmation service that answers for the user.
#include "app/core/model/history_entry.h"
#include "app/core/model/place.h"
#include "app/core/model/saved_route.h"
#include "app/gui/kit/confirmation_service.h"

#include <QJsonDocument>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quillo::librarytest {

Place place(const QString& title, const QString& subtitle, double latitude, double longitude);
// n places spread over Europe, titles numbered.
QList<Place> manyPlaces(int n);
QList<SavedRoute> manyRoutes(int n);
QList<HistoryEntry> manyEntries(int n);
SavedRoute route(const QString& name, QList<Place> stops);
HistoryEntry entry(const Place& place, const QDateTime& usedAt);

// The state file as JSON (what the disk holds now).
QJsonObject stateOnDisk(const QString& path);

// Records each question and answers with the queued answer (or keeps it pending when none is queued).
class ScriptedConfirmation final : public ConfirmationService {
public:
    void ask(QWidget* window, const ConfirmationRequest& request, std::function<void(bool)> answer) override;
    std::optional<bool> nextAnswer;
    QList<ConfirmationRequest> asked;
    std::function<void(bool)> pending;
};

} // namespace quillo::librarytest
