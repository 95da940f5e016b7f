#pragma once
// The one owner of state.json: favorites, saved routes, history, the preferences that survive a relaunch and the
// live session that may be resumed. Callers change the fields and then call save(); the list operations save
// by themselves. No failure stops the app: it always continues, at worst with its changes in memory only. A failed
// save is logged, and told once to whoever listens (onSaveFailure), since the user's changes are then at stake.
#include "app/core/model/snapshot_writer.h"
#include "app/core/model/state_file_writer.h"
#include "app/core/model/store_snapshot.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace quillo {

class Store final {
public:
    static constexpr qsizetype historyLimit = historyEntryLimit;
    static constexpr qsizetype savedRouteLimit = 40;
    static constexpr qint64 onboardingVersionInForce = 2;

    // The per-user data folder that holds "Quillo" and the legacy "Tessel" folder.
    static QString defaultBaseFolder();
    // Where the store under `baseFolder` keeps state.json.
    static QString stateFilePath(const QString& baseFolder);

    // Loads <baseFolder>/Quillo/state.json, copying <baseFolder>/Tessel/state.json there first when only that
    // exists. `now` gives the time of new history entries, and of the name an unreadable file is set aside under.
    explicit Store(const QString& baseFolder = defaultBaseFolder(),
                   std::function<QDateTime()> now = &QDateTime::currentDateTimeUtc);
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    QList<Place> favorites;
    QList<SavedRoute> savedRoutes;
    QList<HistoryEntry> history;
    bool onboardingDone = false;
    qint64 onboardingVersion = 0;
    // The Android phones given a test location whose removal none of them has confirmed yet (adb serials), oldest
    // first: each is owed a stop, across launches, quits and crashes, until it takes one (android_stops_owed.h).
    QStringList androidStopsOwed;
    // The stored preferences, each at its initial value until a file is loaded.
    SessionLength length = InitialPreferences::length;
    qint64 customHours = InitialPreferences::customHours;
    qint64 customMinutes = InitialPreferences::customMinutes;
    AppearanceMode appearance = InitialPreferences::appearance;
    RoutePathMode routePathMode = InitialPreferences::routePathMode;
    bool naturalDrift = InitialPreferences::naturalDrift;
    bool sidebarCollapsed = InitialPreferences::sidebarCollapsed;

    // The stored live session; changed in memory only until the next save().
    std::optional<StoredSession> session() const { return m_snapshot.session; }
    void setSession(std::optional<StoredSession> session) { m_snapshot.session = std::move(session); }

    // Writes the whole document atomically.
    void save();
    // Writes the whole document as save() does, but on a thread of its own, without waiting for the disk: for the
    // frequent saves of a moving session, which must not hold up the window. A later save(), and the end of the
    // store, first wait for it, so the file always ends as the last save left it.
    void saveInBackground();

    // Newest first, one entry per spot, at most 50.
    void remember(const Place& place);
    // Adds unless a favorite lies at the same spot; saves only when something was added.
    void saveFavorite(const Place& place);
    // Removes every favorite with the same id or at the same spot.
    void removeFavorite(const Place& place);
    // Newest first, at most 40.
    void saveRoute(const SavedRoute& route);
    void removeRoute(const SavedRoute& route);
    // The phone is owed a stop from now on, the newest of at most androidStopsOwedLimit, and the file records it:
    // it is written at once unless it recorded it already. None once the file records it; otherwise why it could not
    // be written, in the system's words.
    [[nodiscard]] std::optional<QString> oweAndroidStop(const QString& serial);
    // The phone took its stop; saves when it was owed one.
    void settleAndroidStop(const QString& serial);

    // ---- failed saves -------------------------------------------------------------------------------------------
    // Calls `told`, from the event loop, the first time a save fails after the file was last written (or since the
    // store loaded), with why in the system's words; after that only once a save has succeeded and another failed.
    // Background saves count once they have ended. None stops listening.
    void onSaveFailure(std::function<void(const QString& why)> told);
    // The last save's failure has been told by other means (its caller's own message): it is not told again.
    void saveFailureShown() { m_failureTold = true; }

    // Both coordinates closer than 0.00001 degrees.
    static bool sameSpot(const Place& a, const Place& b);

    QString filePath() const { return m_path; }
    // Where an unreadable state file was moved before defaults replaced it; empty when that did not happen.
    QString setAsidePath() const { return m_setAsidePath; }
    // Why an unreadable state file could not be moved aside: it stays where it is and is never written over, so no
    // change is saved. None when the file read, or was moved aside.
    const std::optional<QString>& unmovableReason() const { return m_unwritable; }

private:
    // Each stored preference: the field, the snapshot's member and the initial value, which an optional key
    // that the file lacks loads as.
    template <typename Visit>
    static void forEachPreference(Visit&& visit)
    {
        visit(&Store::length, &StoreSnapshot::length, InitialPreferences::length);
        visit(&Store::customHours, &StoreSnapshot::customHours, InitialPreferences::customHours);
        visit(&Store::customMinutes, &StoreSnapshot::customMinutes, InitialPreferences::customMinutes);
        visit(&Store::appearance, &StoreSnapshot::appearance, InitialPreferences::appearance);
        visit(&Store::routePathMode, &StoreSnapshot::routePathMode, InitialPreferences::routePathMode);
        visit(&Store::naturalDrift, &StoreSnapshot::naturalDrift, InitialPreferences::naturalDrift);
        visit(&Store::sidebarCollapsed, &StoreSnapshot::sidebarCollapsed, InitialPreferences::sidebarCollapsed);
    }

    void load();
    // Moves an unreadable file aside before defaults replace it; the phones it still owes a stop stay owed.
    void setAsideUnreadableFile(const QByteArray& unreadable);
    bool moveUnreadableFileAside();
    void adopt(const StoreSnapshot& snapshot);
    // The document to write, with the fields copied into the snapshot; none when it cannot be written, with why in
    // `failure`.
    std::optional<QByteArray> document(QString& failure);
    // Writes now; why not, when it failed.
    WriteFailure write();
    // The outcome of the write numbered `write`, applied in the order the writes were made.
    // `owedWritten` is the list of phones owed a stop that the write held.
    void noteWrite(quint64 write, const WriteFailure& failure, const QStringList& owedWritten);
    void tellFailure();

    QString m_path;
    std::function<QDateTime()> m_now;
    StoreSnapshot m_snapshot;
    QString m_setAsidePath;
    // Set when an unreadable file could not be moved aside (it must never be written over): why.
    std::optional<QString> m_unwritable;
    SnapshotWriter m_writer;
    // Why the last write to end failed; none once one succeeded.
    std::optional<QString> m_failure;
    bool m_failureTold = false;
    quint64 m_writesMade = 0;
    quint64 m_lastWriteNoted = 0;
    // The phones owed a stop as the file lists them: as the last write that succeeded (or the load) found them.
    QStringList m_owedOnDisk;
    std::function<void(const QString&)> m_failureListener;
    // Receives the background writes' outcomes on the store's thread; outlives the writer, which reports to it.
    std::unique_ptr<QObject> m_outcomes = std::make_unique<QObject>();
    std::unique_ptr<StateFileWriter> m_file;
};

} // namespace quillo
