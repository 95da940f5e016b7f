#pragma once
// A published value: its value and the signal that tells the views it changed. Setting a different value emits its
// owner's signal; setting an equal value does nothing.
//
// Its owner writes the property, getter, setter and signal beside it by hand; the getter returns a number or flag by
// value, anything larger by reference.
#include <utility>

namespace quillo {

class AppModel;

// Emits the value's own signal.
template <typename Owner>
void notifyPublished(Owner& owner, void (Owner::*signal)())
{
    (owner.*signal)();
}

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
template <typename T, typename Owner>
class StoredPreference : public Published<T, Owner> {
public:
    StoredPreference(Owner* owner, typename Published<T, Owner>::Signal signal, T& field)
        : Published<T, Owner>(owner, signal, field)
        , m_field(field)
    {}

    void keep() { m_field = (*this)(); }

private:
    T& m_field;
};

} // namespace quillo
