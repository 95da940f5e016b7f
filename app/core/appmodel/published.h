#pragma once
// A published value: its value and the signal that tells the views it changed. Setting a different value calls
// notifyPublished() of its owner (which emits the value's signal; the model then also emits changed()); setting an
// equal value does nothing.
//
// Every published value is one line of a list (the model's own values, the stored preferences, and the values of
// the objects the model publishes as its own): a line gives the name, the name as it follows `set`, the type, the
// initial value and who writes it. The macros below make from such a line what each place needs: the owner's member,
// getter, setter and signal, and the model's property (moc expands the lists as the compiler does).
#include <type_traits>
#include <utility>

namespace quillo {

class AppModel;

using PropertySignal = void (AppModel::*)();

// Emits the property's signal, then changed(). Defined with the model.
void notifyPublished(AppModel& model, PropertySignal signal);

// Any other owner emits the value's own signal.
template <typename Owner>
void notifyPublished(Owner& owner, void (Owner::*signal)())
{
    (owner.*signal)();
}

// A published value as its getter returns it and its setter takes it: a number or flag by value, anything larger
// by reference.
template <typename T>
using PublishedRead = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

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

// ---- what follows from a line: name, Name, Type, initial value, access -------------------------------------------
//
// The access says who writes the value: `readOnly`, only its owner; `writable`, also the views, through the setter
// made from the line; `ownSetter`, also the views, through a setter the owner writes by hand.

// The text given, for a value the views write; nothing for one only its owner writes.
#define QUILLO_IF_WRITABLE(access, ...) QUILLO_IF_WRITABLE_##access(__VA_ARGS__)
#define QUILLO_IF_WRITABLE_readOnly(...)
#define QUILLO_IF_WRITABLE_writable(...) __VA_ARGS__
#define QUILLO_IF_WRITABLE_ownSetter(...) __VA_ARGS__
// The text given, for a value whose setter is made from its line.
#define QUILLO_IF_MADE_SETTER(access, ...) QUILLO_IF_MADE_SETTER_##access(__VA_ARGS__)
#define QUILLO_IF_MADE_SETTER_readOnly(...)
#define QUILLO_IF_MADE_SETTER_writable(...) __VA_ARGS__
#define QUILLO_IF_MADE_SETTER_ownSetter(...)

// In the owner, which names itself `Self`: the value, its getter, its setter and its change signal.
#define QUILLO_PUBLISHED_MEMBER(name, Name, Type, initial, access)                                                     \
    ::quillo::Published<Type, Self> m_##name{this, &Self::name##Changed, initial};
#define QUILLO_PUBLISHED_GETTER(name, Name, Type, initial, access)                                                     \
    ::quillo::PublishedRead<Type> name() const                                                                         \
    {                                                                                                                  \
        return m_##name();                                                                                             \
    }
#define QUILLO_PUBLISHED_SETTER(name, Name, Type, initial, access)                                                     \
    QUILLO_IF_MADE_SETTER(                                                                                             \
        access, void set##Name(::quillo::PublishedRead<Type> value) { m_##name.set(value); })
#define QUILLO_PUBLISHED_SIGNAL(name, ...) void name##Changed();

// In the model: the property the views read, and write when the line says so.
#define QUILLO_PUBLISHED_PROPERTY(name, Name, Type, initial, access)                                                   \
    Q_PROPERTY(Type name READ name QUILLO_IF_WRITABLE(access, WRITE set##Name) NOTIFY name##Changed)
// In the model, for a value another object owns: the getter and setter passed on to `owner`.
#define QUILLO_FORWARDED_GETTER(owner, name, Name, Type, initial, access)                                              \
    ::quillo::PublishedRead<Type> name() const                                                                         \
    {                                                                                                                  \
        return owner.name();                                                                                           \
    }
#define QUILLO_FORWARDED_SETTER(owner, name, Name, Type, initial, access)                                              \
    QUILLO_IF_MADE_SETTER(                                                                                             \
        access, void set##Name(::quillo::PublishedRead<Type> value) { owner.set##Name(value); })

// ---- the operations and readings another object offers the views through the model -------------------------------
//
// Kept, like the values, as lists beside the object that carries them out: an operation's line gives its name, its
// parameters and the arguments they pass on; a reading's line its name and the type read. In the model each line
// becomes the operation or reading passed on to `owner`.
#define QUILLO_FORWARDED_OPERATION(owner, name, parameters, arguments)                                                 \
    void name parameters                                                                                               \
    {                                                                                                                  \
        owner.name arguments;                                                                                          \
    }
#define QUILLO_FORWARDED_READING(owner, name, Type)                                                                    \
    Type name() const                                                                                                  \
    {                                                                                                                  \
        return owner.name();                                                                                           \
    }
