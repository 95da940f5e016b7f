#pragma once
// What every test of the built app on the X display begins with: a client of the display, to find and grab the
// app's windows, and a throwaway home with the folders the app uses.
#include "app_sandbox.h"
#include "x11_client.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace windowtest {

class RealAppOnDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "no X display (run under xvfb-run)";
        ASSERT_TRUE(home.isValid());
        makeHome(root);
    }

    X11Client x11;
    QTemporaryDir home;
    const QDir root{home.path()};
};

} // namespace windowtest
