#pragma once
// A published property: its value and the signal that tells the views it changed. Setting a different value
// calls notifyPublished() of its owner (the model emits the property's own signal, then changed()); setting an
// equal value does nothing. A property declares its value, its signal and its initial value in one line.
#include <utility>

namespace quillo {

class AppModel;

using PropertySignal = void (AppModel::*)();

// Emits the property's signal, then changed(). Defined with the model.
void notifyPublished(AppModel& model, PropertySignal signal);

template <typename T, typename Owner = AppModel>
class Published {
public:
    using Signal = void (Owner::*)();

    Published(Owner* owner, Signal signal, T value = T())
        : m_owner(owner)
        , m_signal(signal)
        , m_value(std::move(value))
    {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& operator()() const { return m_value; }

    void set(const T& value)
    {
        if (m_value == value) {
            return;
        }
        m_value = value;
        notifyPublished(*m_owner, m_signal);
    }

private:
    Owner* m_owner;
    Signal m_signal;
    T m_value;
};

// A published preference that the store keeps in the state file. It starts from the store's field; the views
// see a new value before the store holds it, and keep() then copies it into the store's field (the caller saves).
template <typename T>
class StoredPreference : public Published<T> {
public:
    StoredPreference(AppModel* model, PropertySignal signal, T& field)
        : Published<T>(model, signal, field)
        , m_field(field)
    {}

    void keep() { m_field = (*this)(); }

private:
    T& m_field;
};

} // namespace quillo
