/*
 * Checks the enum helpers for the model's modes. Each case converts to and from its exact declared
 * name, lists in declaration order, and is stored in JSON as that name. Hashing also goes by the
 * name. The fixed session-length grid, the numbered onboarding steps, and value equality of Banner
 * and MotionMode are covered too.
 */
#include "app/core/model/modes.h"

#include "qt_printers.h"
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

using namespace quillo;

TEST(Modes, SessionLengthFromNameIsExact)
{
    EXPECT_EQ(caseFromName<SessionLength>(u"oneHour"), SessionLength::oneHour);
    // Matching is case-sensitive with no aliases, and an empty name gives nullopt.
    for (const char* bad : {"onehour", "OneHour", "1h", ""}) {
        EXPECT_FALSE(caseFromName<SessionLength>(QString::fromLatin1(bad)).has_value()) << bad;
    }
}

TEST(Modes, SessionLengthGridLeavesOutEightHours)
{
    // The grid is every session length except eightHours, in the remaining declaration order.
    const std::array<SessionLength, 6> expected{SessionLength::fifteen, SessionLength::thirty,
                                                SessionLength::oneHour, SessionLength::fourHours,
                                                SessionLength::custom,  SessionLength::unlimited};
    EXPECT_EQ(sessionLengthGridOptions(), expected);
}

TEST(Modes, AllCasesInDeclarationOrder)
{
    const auto& lengths = allCases<SessionLength>();
    // Seven lengths with eightHours at index 4, the one case the grid drops.
    ASSERT_EQ(lengths.size(), 7u);
    EXPECT_EQ(lengths.front(), SessionLength::fifteen);
    EXPECT_EQ(lengths[4], SessionLength::eightHours);
    EXPECT_EQ(lengths.back(), SessionLength::unlimited);
    const auto& sections = allCases<AppSection>();
    ASSERT_EQ(sections.size(), 6u);
    EXPECT_EQ(sections.front(), AppSection::change);
    EXPECT_EQ(allCases<TravelPace>().size(), 4u);
    EXPECT_EQ(allCases<RouteLoopMode>().size(), 3u);
    EXPECT_EQ(allCases<MapStyleOption>().size(), 3u);
}

TEST(Modes, EveryCaseNameRoundTrips)
{
    // caseName and caseFromName must be inverses for every case, which also means no two cases
    // share a name.
    for (auto value : allCases<SessionLength>()) {
        EXPECT_EQ(caseFromName<SessionLength>(caseName(value)), value);
    }
    for (auto value : allCases<AppSection>()) {
        EXPECT_EQ(caseFromName<AppSection>(caseName(value)), value);
    }
    EXPECT_EQ(caseName(RouteLoopMode::roundTrip), QStringLiteral("roundTrip"));
    EXPECT_EQ(caseName(MapStyleOption::satellite), QStringLiteral("satellite"));
    EXPECT_EQ(caseName(AppearanceMode::system), QStringLiteral("system"));
    EXPECT_EQ(caseName(RoutePathMode::direct), QStringLiteral("direct"));
    EXPECT_EQ(caseName(RouteShape::many), QStringLiteral("many"));
}

TEST(Modes, JsonFormIsTheCaseName)
{
    // The JSON form is exactly the case name. A differently cased string, a number, or an absent
    // value reads as nullopt rather than falling back to a default.
    EXPECT_EQ(enumToJson(TravelPace::cycle), QJsonValue(QStringLiteral("cycle")));
    EXPECT_EQ(enumFromJson<TravelPace>(QJsonValue(QStringLiteral("cycle"))), TravelPace::cycle);
    EXPECT_FALSE(enumFromJson<TravelPace>(QJsonValue(QStringLiteral("Cycle"))).has_value());
    EXPECT_FALSE(enumFromJson<TravelPace>(QJsonValue(2)).has_value());
    EXPECT_FALSE(enumFromJson<SessionLength>(QJsonValue()).has_value());
    EXPECT_EQ(enumFromJson<AppearanceMode>(QJsonValue(QStringLiteral("dark"))), AppearanceMode::dark);
    EXPECT_EQ(enumFromJson<RouteLoopMode>(QJsonValue(QStringLiteral("roundTrip"))), RouteLoopMode::roundTrip);
}

TEST(Modes, HashFollowsTheName)
{
    // A case hashes like its name string under the same seed, and the duplicate custom collapses,
    // leaving two members.
    EXPECT_EQ(qHash(SessionLength::custom, 7), qHash(QStringLiteral("custom"), 7));
    QSet<SessionLength> set{SessionLength::custom, SessionLength::custom, SessionLength::thirty};
    EXPECT_EQ(set.size(), 2);
}

TEST(Modes, OnboardingStepNumbers)
{
    // Steps map from raw numbers 0 to 4, and any number outside that range gives nullopt; rawValue
    // goes the other way.
    EXPECT_EQ(onboardingStepFromNumber(4), OnboardingStep::ready);
    EXPECT_EQ(onboardingStepFromNumber(0), OnboardingStep::welcome);
    EXPECT_FALSE(onboardingStepFromNumber(5).has_value());
    EXPECT_FALSE(onboardingStepFromNumber(-1).has_value());
    EXPECT_EQ(rawValue(OnboardingStep::trust), 2);
    ASSERT_EQ(allOnboardingSteps().size(), 5u);
    EXPECT_EQ(allOnboardingSteps()[3], OnboardingStep::developer);
}

TEST(Modes, BannerEquality)
{
    // Banners compare by kind and text, so the same text under two kinds differs.
    EXPECT_NE(Banner::info(QStringLiteral("Saved")), Banner::failed(QStringLiteral("Saved")));
    EXPECT_EQ(Banner::working(QStringLiteral("Busy")), Banner::working(QStringLiteral("Busy")));
    EXPECT_NE(Banner::working(QStringLiteral("Busy")), Banner::working(QStringLiteral("Other")));
    EXPECT_EQ(Banner::restored(), Banner::restored());
    EXPECT_NE(Banner::dropped(), Banner::relaunch());
    EXPECT_NE(Banner::dropped(), Banner::unconfirmed());
    EXPECT_EQ(Banner::unconfirmed(), Banner::unconfirmed());
}

TEST(Modes, MotionModeEquality)
{
    EXPECT_EQ(MotionMode::joystick(1.0, 0.5), MotionMode::joystick(1.0, 0.5));
    EXPECT_NE(MotionMode::joystick(1.0, 0.5), MotionMode::joystick(1.0, 0.6));
    EXPECT_NE(MotionMode::hold(), MotionMode::route());
    EXPECT_EQ(MotionMode::hold(), MotionMode::hold());
    // Joystick payloads compare as doubles, so a NaN payload makes a mode unequal to itself.
    const double nan = std::nan("");
    EXPECT_NE(MotionMode::joystick(nan, 0.5), MotionMode::joystick(nan, 0.5));
}
