/*
 * Tests the instruments location-simulation service in two ways: the error text raised when the
 * hub cannot be reached, whose remedy depends on the phone's product version, and a full exchange
 * over a Unix socket pair. In the exchange, the service's open hook hands back one end of the
 * pair. A peer thread uses the Phone helper on the other end to read each DTX message and answer
 * it. In order, it checks the channel request, the set call with its two double arguments, the
 * acknowledgement of a message it sends unprompted, and the stop call.
 */
#include "tetherkit/ios/instruments/location_simulation.h"
#include "tetherkit/ios/nskeyedarchiver/archiver.h"

#include <gtest/gtest.h>

#include <future>
#include <sys/socket.h>
#include <thread>

namespace tetherkit::instruments {
namespace {

using namespace std::chrono_literals;

ios::DeviceEntry phoneEntry()
{
    ios::DeviceEntry entry;
    entry.Properties.SerialNumber = "00008110-000A";
    return entry;
}

// Wraps optional version text as a VersionReader. Null makes the reader fail as if no pair record
// were found; other text goes through SemVer::parse, so "17.5" shows in the remedy as 17.5.0.
VersionReader version(const char* text)
{
    return [text](const ios::DeviceEntry&) {
        if (!text) {
            return base::Result<ios::SemVer>{{}, base::Error::make("no pair record")};
        }
        return ios::SemVer::parse(text);
    };
}

TEST(InstrumentsUnavailable, RemedyFollowsProductVersion)
{
    const base::Error cause = base::Error::make("dial refused");
    const std::string prefix =
        "instruments service \"com.apple.instruments.dtservicehub\" unavailable on 00008110-000A: ";
    const std::string image = "the Developer Disk Image must be mounted \xE2\x80\x94 run `quillo-ios image auto`";
    struct Case {
        const char* version;
        std::string remedy;
    };
    // Only the 17.5 case gets the tunnel remedy; 16.7, an unreadable version and the pre-release
    // 17.0.0-beta all get the disk-image remedy.
    const Case cases[] = {
        {"17.5", "this device runs iOS 17.5.0 and needs an active tunnel \xE2\x80\x94 run `quillo-ios tunnel start`"},
        {"16.7", image},
        {nullptr, image},
        {"17.0.0-beta", image},
    };
    for (const auto& c : cases) {
        const base::Error err = instrumentsUnavailableErr(kServiceHub, cause, phoneEntry(), version(c.version));
        EXPECT_EQ(err.text(), prefix + c.remedy + " (cause: dial refused)");
        // is(cause) checks that the cause stays attached to the returned error, not only quoted in
        // its text.
        EXPECT_TRUE(err.is(cause));
    }
}

TEST(LocationSimulation, HubUnreachableGivesUnavailableText)
{
    ServiceOptions options;
    // Failing the open hook makes newLocationSimulationService fail before any DTX traffic, so
    // only the error text is left to check.
    options.open = [](const std::string&, const ios::DeviceEntry&) {
        return base::Result<std::unique_ptr<ios::DeviceConnectionInterface>>{nullptr, base::Error::make("refused")};
    };
    options.productVersion = version("18.1");
    auto service = newLocationSimulationService(phoneEntry(), options);
    ASSERT_TRUE(service.err);
    EXPECT_EQ(service.err.text().rfind("instruments service \"com.apple.instruments.dtservicehub\" unavailable", 0),
              0u);
    EXPECT_NE(service.err.text().find("iOS 18.1.0"), std::string::npos);
}

// Plays the phone on the socket-pair end it owns: read decodes one DTX message and fails the test
// on a decode error, and reply answers a given message.
struct Phone {
    std::unique_ptr<base::Socket> socket;

    dtx::Message read()
    {
        auto message = dtx::readMessage(*socket);
        EXPECT_FALSE(message.err) << message.err.text();
        return message.value;
    }
    void reply(const dtx::Message& to)
    {
        // The reply reuses the request's identifier and channel code so that it answers that
        // message; its payload is an archived empty value.
        auto bytes = dtx::encode(to.identifier, 1, to.channelCode, false, dtx::ResponseWithReturnValueInPayload,
                                 nskeyedarchiver::archiveBin(nskeyedarchiver::Value()).value, {});
        ASSERT_FALSE(socket->write(bytes.value).err);
    }
};

// Unarchives auxiliary value i of a message and returns the first element of the result as a
// double.
double argument(const dtx::Message& message, std::size_t i)
{
    auto value = nskeyedarchiver::unarchive(*message.auxiliary.values.at(i).get<base::Bytes>());
    return *value.value.at(0).get<double>();
}

TEST(LocationSimulation, SetsAndStops)
{
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    Phone phone{base::Socket::adopt(fds[1], "unix", "phone")};
    ServiceOptions options;
    options.open = [&](const std::string& service, const ios::DeviceEntry&) {
        EXPECT_EQ(service, kServiceHub);
        return base::Result<std::unique_ptr<ios::DeviceConnectionInterface>>{
            std::make_unique<ios::DeviceConnectionRWC>(base::Socket::adopt(fds[0], "unix", "mover")), {}};
    };
    options.connection.timeout = 500ms;

    // The peer fulfils this once it has read the acknowledgement, so the main thread can hold back
    // the stop call until then.
    std::promise<void> acknowledged;
    std::thread peer([&] {
        dtx::Message request = phone.read();
        auto identifier = nskeyedarchiver::unarchive(*request.auxiliary.values.at(1).get<base::Bytes>());
        EXPECT_EQ(*identifier.value.at(0).get<std::string>(), kLocationChannel);
        phone.reply(request);

        dtx::Message set = phone.read();
        EXPECT_EQ(*set.payload.at(0).get<std::string>(), "simulateLocationWithLatitude:longitude:");
        EXPECT_EQ(argument(set, 0), 48.85837);
        EXPECT_EQ(argument(set, 1), 2.29448);
        // The set call must use channel 1, the channel requested by the message answered above.
        EXPECT_EQ(set.channelCode, 1u);
        phone.reply(set);

        // A message the phone sends by itself with the expect-reply flag gets the 48-byte acknowledgement.
        auto note = dtx::encode(40, 0, 1, true, dtx::Methodinvocation, nskeyedarchiver::archiveBin("note").value, {});
        ASSERT_FALSE(phone.socket->write(note.value).err);
        base::Bytes ack(48);
        ASSERT_FALSE(base::readFull(*phone.socket, ack).err);
        // In the 48-byte acknowledgement, the note's identifier 40 sits at byte 16 and its channel
        // 1 at byte 20, both little-endian.
        EXPECT_EQ(base::loadU32LE(&ack[16]), 40u);
        EXPECT_EQ(base::loadU32LE(&ack[20]), 1u);
        acknowledged.set_value();

        dtx::Message stop = phone.read();
        EXPECT_EQ(*stop.payload.at(0).get<std::string>(), "stopLocationSimulation");
        // stopLocationSimulation takes no arguments, so its message carries no auxiliary section.
        EXPECT_EQ(stop.payloadHeader.auxiliaryLength, 0u);
        phone.reply(stop);
    });
    auto service = newLocationSimulationService(phoneEntry(), options);
    ASSERT_FALSE(service.err) << service.err.text();
    // The service methods return an error that is empty on success, hence EXPECT_FALSE.
    EXPECT_FALSE(service.value->startSimulateLocation(48.85837, 2.29448));
    // The stop call follows the acknowledgement, not the other way round.
    EXPECT_EQ(acknowledged.get_future().wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(service.value->stopSimulateLocation());
    peer.join();
    // Once stopSimulateLocation has returned, the service's connection reports itself closed.
    EXPECT_TRUE(service.value->connection().closed());
}

} // namespace
} // namespace tetherkit::instruments
