#pragma once
// The preferences the state file keeps, published as the user chooses them. Each choice publishes the value, copies it
// into the store's field and writes the state file, in that order, so the choice survives a relaunch and views never
// touch the store themselves. What follows from a choice elsewhere (the appearance applied, the road path looked up
// again) is the model's.
#include "app/core/appmodel/published.h"
#include "app/core/model/modes.h"
#include "app/core/model/store.h"

#include <QObject>

namespace quillo {

class Preferences final : public QObject {
    Q_OBJECT
    Q_PROPERTY(SessionLength length READ length NOTIFY lengthChanged)
    Q_PROPERTY(qint64 customHours READ customHours NOTIFY customHoursChanged)
    Q_PROPERTY(qint64 customMinutes READ customMinutes NOTIFY customMinutesChanged)
    Q_PROPERTY(AppearanceMode appearance READ appearance NOTIFY appearanceChanged)
    Q_PROPERTY(RoutePathMode routePathMode READ routePathMode NOTIFY routePathModeChanged)
    Q_PROPERTY(bool naturalDrift READ naturalDrift NOTIFY naturalDriftChanged)
    Q_PROPERTY(bool sidebarCollapsed READ sidebarCollapsed NOTIFY sidebarCollapsedChanged)

public:
    // Each preference starts from the store's field.
    explicit Preferences(Store& store);

    // The session length chosen in the duration selector.
    SessionLength length() const { return m_length(); }
    // The custom session length.
    qint64 customHours() const { return m_customHours(); }
    qint64 customMinutes() const { return m_customMinutes(); }
    // Light, dark or as the system is.
    AppearanceMode appearance() const { return m_appearance(); }
    // Whether a route follows the roads or goes straight from stop to stop.
    RoutePathMode routePathMode() const { return m_routePathMode(); }
    // Whether a moving session varies its speed and position a little, as a real walk or drive does.
    bool naturalDrift() const { return m_naturalDrift(); }
    bool sidebarCollapsed() const { return m_sidebarCollapsed(); }

    // The duration selector's choice.
    void chooseSessionLength(SessionLength value);
    // The custom length, clamped to 0..72 hours and 0..59 minutes, and at least a minute.
    void setCustom(qint64 hours, qint64 minutes);
    void chooseAppearance(AppearanceMode value);
    void chooseRoutePathMode(RoutePathMode value);
    void setNaturalDrift(bool value);
    // The sidebar's collapse control and its menu command.
    void toggleSidebar();

Q_SIGNALS:
    void lengthChanged();
    void customHoursChanged();
    void customMinutesChanged();
    void appearanceChanged();
    void routePathModeChanged();
    void naturalDriftChanged();
    void sidebarCollapsedChanged();

private:
    friend class AppModelProbe; // tests force a published value to the state a view shows

    template <typename T>
    void choose(StoredPreference<T, Preferences>& preference, const T& value);

    Store& m_store;
    StoredPreference<SessionLength, Preferences> m_length{this, &Preferences::lengthChanged, m_store.length};
    StoredPreference<qint64, Preferences> m_customHours{this, &Preferences::customHoursChanged, m_store.customHours};
    StoredPreference<qint64, Preferences> m_customMinutes{this, &Preferences::customMinutesChanged,
                                                          m_store.customMinutes};
    StoredPreference<AppearanceMode, Preferences> m_appearance{this, &Preferences::appearanceChanged,
                                                               m_store.appearance};
    StoredPreference<RoutePathMode, Preferences> m_routePathMode{this, &Preferences::routePathModeChanged,
                                                                 m_store.routePathMode};
    StoredPreference<bool, Preferences> m_naturalDrift{this, &Preferences::naturalDriftChanged, m_store.naturalDrift};
    StoredPreference<bool, Preferences> m_sidebarCollapsed{this, &Preferences::sidebarCollapsedChanged,
                                                           m_store.sidebarCollapsed};
};

} // namespace quillo
