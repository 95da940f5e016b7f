#pragma once
// The preferences the state file keeps, published as the user chooses them. Each choice publishes the value, copies it
// into the store's field and writes the state file, in that order, so the choice survives a relaunch and views never
// touch the store themselves. What follows from a choice elsewhere (the appearance applied, the road path looked up
// again) is the model's.
#include "app/core/appmodel/published.h"
#include "app/core/model/modes.h"
#include "app/core/model/store.h"
#include "app/core/model/stored_preferences.h"

#include <QObject>

// The choices the model offers the views as they are, one line each (see published.h).
#define QUILLO_PREFERENCE_OPERATIONS(X)                                                                                \
    X(chooseSessionLength, (SessionLength value), (value))                                                             \
    X(setCustom, (qint64 hours, qint64 minutes), (hours, minutes))                                                     \
    X(setNaturalDrift, (bool value), (value))                                                                          \
    X(toggleSidebar, (), ())

namespace quillo {

class Preferences final : public QObject {
    Q_OBJECT

public:
    // Each preference starts from the store's field.
    explicit Preferences(Store& store);

    QUILLO_STORED_PREFERENCES(QUILLO_PUBLISHED_GETTER)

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
    QUILLO_STORED_PREFERENCES(QUILLO_PUBLISHED_SIGNAL)

private:
    friend class AppModelProbe; // tests force a published value to the state a view shows
    using Self = Preferences;

    template <typename T>
    void choose(StoredPreference<T, Self>& preference, const T& value);

    Store& m_store;
#define QUILLO_KEPT_PREFERENCE(name, Name, Type, initial, presence)                                                    \
    StoredPreference<Type, Self> m_##name{this, &Self::name##Changed, m_store.name};
    QUILLO_STORED_PREFERENCES(QUILLO_KEPT_PREFERENCE)
#undef QUILLO_KEPT_PREFERENCE
};

} // namespace quillo
