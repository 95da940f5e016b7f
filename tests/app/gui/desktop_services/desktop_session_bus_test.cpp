// Which session bus the app asks the desktop's services on: only one the desktop runs, never one libdbus would start.
#include "app/gui/desktop_services/desktop_session_bus.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillo;

namespace {

struct BusCase {
    const char* addressVariable;
    bool runtimeFolderHasBus;
    bool named;
};

class SessionBusNamed : public testing::TestWithParam<BusCase> {};

TEST_P(SessionBusNamed, ByTheAddressOrTheRuntimeFolder)
{
    const BusCase& row = GetParam();
    EXPECT_EQ(sessionBusNamed(QString::fromLatin1(row.addressVariable), row.runtimeFolderHasBus), row.named);
}

INSTANTIATE_TEST_SUITE_P(Rows, SessionBusNamed,
                         testing::Values(BusCase{"unix:path=/run/user/1000/bus", false, true},
                                         BusCase{"unix:path=/run/user/1000/bus", true, true}, BusCase{"", true, true},
                                         BusCase{"", false, false}, BusCase{"  ", false, false}));

// Sets an environment variable for the test's length, and puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_had) {
            qputenv(m_name, m_old);
        } else {
            qunsetenv(m_name);
        }
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

TEST(DesktopSessionBus, WithoutABusNamedNoneIsAskedFor)
{
    QTemporaryDir runtimeFolder;
    ASSERT_TRUE(runtimeFolder.isValid());
    const ScopedVariable address("DBUS_SESSION_BUS_ADDRESS", QByteArray());
    const ScopedVariable runtime("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder.path()));
    const QDBusConnection bus = desktopSessionBus();
    EXPECT_FALSE(bus.isConnected());
    // Not Qt's session bus connection, which would have asked libdbus to find or start a bus.
    EXPECT_TRUE(bus.name().isEmpty());
}

} // namespace
