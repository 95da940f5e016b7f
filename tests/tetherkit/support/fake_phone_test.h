#pragma once
// Test fixture base: one fake phone per start(), with usbmuxd lookups pointed at it and no `udid` override.
#include "tests/tetherkit/support/fake_phone.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class FakePhoneTest : public ::testing::Test {
protected:
    // Starts a fresh phone (ending the previous one); fails the test when it does not come up.
    void start(const std::string& config)
    {
        mux_.reset();
        phone_ = std::make_unique<FakePhone>(config);
        ASSERT_TRUE(phone_->started()) << phone_->startupError();
        mux_ = std::make_unique<ScopedEnv>("USBMUXD_SOCKET_ADDRESS", phone_->field("usbmux_address"));
        udid_ = phone_->field("udid");
    }
    FakePhone::Report finish()
    {
        mux_.reset();
        return phone_->finish();
    }

    ScopedEnv noUdid_{"udid", std::nullopt};
    std::unique_ptr<FakePhone> phone_;
    std::unique_ptr<ScopedEnv> mux_;
    std::string udid_;
};

} // namespace testsupport
