#pragma once
// A desktop whose light or dark preference the test sets, in place of the settings portal.
#include "app/gui/desktop_services/desktop_appearance.h"

namespace shelltest {

class FakeDesktopAppearance final : public quillo::DesktopAppearance {
public:
    explicit FakeDesktopAppearance(quillo::DesktopColorPreference initial = quillo::DesktopColorPreference::none)
        : m_preference(initial)
    {}

    quillo::DesktopColorPreference colorPreference() override { return m_preference; }
    // As the portal reports a change.
    void change(quillo::DesktopColorPreference preference)
    {
        m_preference = preference;
        Q_EMIT colorPreferenceChanged();
    }

private:
    quillo::DesktopColorPreference m_preference;
};

} // namespace shelltest
