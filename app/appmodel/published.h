#pragma once
// A published property of the model: its value and the signal that tells the views it changed. Setting a
// different value emits the property's own signal, then the model's changed(); setting an equal value does
// nothing. A property declares its value, its signal and its initial value in one line.
#include <utility>

namespace quillo {

class AppModel;

using PropertySignal = void (AppModel::*)();

// Emits the property's signal, then changed(). Defined with the model.
void notifyPublished(AppModel& model, PropertySignal signal);

template <typename T>
class Published {
public:
    Published(AppModel* model, PropertySignal signal, T value = T())
        : m_model(model)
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
        notifyPublished(*m_model, m_signal);
    }

private:
    AppModel* m_model;
    PropertySignal m_signal;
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
