#pragma once
// A C library locale set for one scope, then put back: for the tests that machine numbers ignore the user's decimal
// comma. Plain C++, for the Qt-free suites as much as the Qt ones.
//
//   testsupport::ScopedCLocale german(LC_NUMERIC, "de_DE.UTF-8");
//   if (!german.hasDecimalComma()) {
//       GTEST_SKIP() << german.missing();
//   }
#include <clocale>
#include <cstring>
#include <string>

namespace testsupport {

class ScopedCLocale {
public:
    ScopedCLocale(int category, const char* name)
        : m_category(category)
        , m_name(name)
    {
        const char* previous = std::setlocale(category, nullptr);
        m_previous = previous ? previous : "C";
        m_active = std::setlocale(category, name) != nullptr;
    }
    ~ScopedCLocale() { std::setlocale(m_category, m_previous.c_str()); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

    // True when the locale is in force and writes numbers with a decimal comma, as the tests need.
    bool hasDecimalComma() const { return m_active && std::strcmp(std::localeconv()->decimal_point, ",") == 0; }
    // Why a test cannot make its point here (scripts/install-deps.sh generates the locales the tests use).
    std::string missing() const { return "the locale " + m_name + " is not installed"; }

private:
    int m_category;
    std::string m_name;
    std::string m_previous;
    bool m_active = false;
};

} // namespace testsupport
