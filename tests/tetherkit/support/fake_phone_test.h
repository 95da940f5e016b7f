#pragma once
// Test fixture base: one fake phone per start(), with usbmuxd lookups pointed at it and no `udid` override.
#include "tests/support/scoped_env.h"
#include "tests/tetherkit/support/fake_phone.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class FakePhoneTest : public ::testing::Test {
protected:
    // Starts a fresh phone (ending the previous one); fails the test when it does not come up.
    void start(const std::string& config)
    {
        m_mux.reset();
        m_phone = std::make_unique<FakePhone>(config);
        ASSERT_TRUE(m_phone->started()) << m_phone->startupError();
        m_mux = std::make_unique<ScopedEnv>("USBMUXD_SOCKET_ADDRESS", m_phone->field("usbmux_address"));
        m_udid = m_phone->field("udid");
    }
    FakePhone::Report finish()
    {
        m_mux.reset();
        return m_phone->finish();
    }

    ScopedEnv m_noUdid{"udid", std::nullopt};
    std::unique_ptr<FakePhone> m_phone;
    std::unique_ptr<ScopedEnv> m_mux;
    std::string m_udid;
};

} // namespace testsupport
