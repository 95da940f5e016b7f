/*
 * Tests a speed inspector section whose pace pills write the pace into the route editor held by
 * the harness model, and whose slider writes a custom speed in km/h. After a change, refresh()
 * brings the section's km/h header, its pill selection and its slider visibility up to date. The
 * fixture builds each section 280 wide against a ready harness, and keeps animations off for the
 * whole of each test. shoot() renders fresh sections in light and dark for screenshots. Every
 * section a test builds reads and writes the same editor, so a choice made through one section
 * shows in any other.
 */
#include "app/gui/workspace/inspectors/speed_control_section.h"

#include "app/gui/kit/brand_slider.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/workspace/inspectors/inspector_frame.h"
#include "app/gui/workspace/inspectors/inspector_tiles.h"
#include "core_harness.h"
#include "ui_test_support.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFile>
#include <QSlider>
#include <gtest/gtest.h>

namespace quillo {
namespace {

class SpeedControlSectionTest : public ::testing::Test {
protected:
    // Builds a section on the harness's route editor, sized to its preferred height and shown;
    // processEvents lets pending layout and show events run before the test inspects it.
    std::unique_ptr<SpeedControlSection> make()
    {
        auto section = std::make_unique<SpeedControlSection>(harness.model->routeEditor());
        section->resize(280, section->sizeHint().height());
        section->show();
        QCoreApplication::processEvents();
        return section;
    }

    // The object name is "pacePill-" plus the pace, e.g. "pacePill-walk"; findChild returns null
    // when no child has that name.
    static PacePill* pill(QWidget& section, const char* pace)
    {
        return section.findChild<PacePill*>(QStringLiteral("pacePill-") + QString::fromLatin1(pace));
    }

    static QString header(QWidget& section)
    {
        // The lookup is dereferenced directly, so this assumes the section has a label named
        // "speedKmhLabel".
        return section.findChild<ElidedLabel*>(QStringLiteral("speedKmhLabel"))->text();
    }

    // isVisibleTo asks relative to the section, so the answer follows the slider's own shown or
    // hidden state rather than whether the window is on screen.
    static bool sliderShown(SpeedControlSection& section) { return section.slider()->isVisibleTo(&section); }

    void shoot(const QString& name)
    {
        for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            // A new section per scheme, so each screenshot reflects the editor's current pace; the
            // raw pointer is handed to uitest::stage and not deleted here.
            auto* section = new SpeedControlSection(harness.model->routeEditor());
            auto stage = uitest::stage(section, scheme, 320, 20);
            // Laid out as a column lays it out: by its content, its pills' shadows reaching past it.
            auto* box = static_cast<QBoxLayout*>(stage->layout());
            // Removed first so the re-add with the overhang does not put the same widget in the
            // box twice.
            box->removeWidget(section);
            addWithShadowOverhang(*box, section, SpeedControlSection::shadowOverhang());
            uitest::saveScreenshot(
                stage.get(), QStringLiteral("inspectors"),
                name + (scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
        }
    }

    QByteArray stateFile() const
    {
        QFile file(harness.statePath());
        // A missing or unreadable state file reads as an empty array, so a file that stays absent
        // compares equal before and after.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Members are built in declaration order, so animations are already off when the harness is
    // built, and they are destroyed in reverse.
    uitest::AnimationsOff animationsOff;
    coretest::ReadyHarness harness;
};

TEST_F(SpeedControlSectionTest, FixedPacesShowTheirSpeedWithoutTheSlider)
{
    struct Row {
        const char* pace;
        TravelPace value;
        const char* header;
    };
    // The header each fixed pace must show: walk 5, cycle 15, drive 50 km/h.
    const Row rows[] = {{"walk", TravelPace::walk, "5 km/h"},
                        {"cycle", TravelPace::cycle, "15 km/h"},
                        {"drive", TravelPace::drive, "50 km/h"}};
    auto section = make();
    for (const Row& row : rows) {
        pill(*section, row.pace)->click();
        EXPECT_EQ(harness.model->routeEditor().pace(), row.value);
        section->refresh();
        EXPECT_EQ(header(*section), QString::fromLatin1(row.header));
        // All four pills, custom included, are checked, so exactly the clicked one reads as
        // selected; the failing pill's name is streamed.
        for (const char* other : {"walk", "cycle", "drive", "custom"}) {
            // QByteArray(other) == row.pace compares contents, not the two char pointers.
            EXPECT_EQ(pill(*section, other)->isSelected(), QByteArray(other) == row.pace) << other;
        }
        EXPECT_FALSE(sliderShown(*section));
        shoot(QStringLiteral("speed-") + QString::fromLatin1(row.pace));
    }
}

TEST_F(SpeedControlSectionTest, CustomShowsTheSliderAtTheCustomSpeed)
{
    auto section = make();
    pill(*section, "custom")->click();
    section->refresh();
    EXPECT_TRUE(sliderShown(*section));
    // With the harness's default custom speed the thumb sits at 18 and the header reads "18 km/h".
    EXPECT_EQ(section->slider()->value(), 18);
    EXPECT_EQ(header(*section), QStringLiteral("18 km/h"));
    // Painted in the app's look, with no style sheet.
    EXPECT_TRUE(qobject_cast<BrandSlider*>(section->slider()));
    EXPECT_TRUE(section->slider()->styleSheet().isEmpty());
    shoot(QStringLiteral("speed-custom"));

    // To the minimum and the maximum the editor's speed becomes 1 and 120, so the slider spans 1
    // to 120 km/h and writes each move through.
    section->slider()->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(harness.model->routeEditor().customKmh(), 1.0);
    section->refresh();
    EXPECT_EQ(header(*section), QStringLiteral("1 km/h"));
    section->slider()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(harness.model->routeEditor().customKmh(), 120.0);
    section->refresh();
    EXPECT_EQ(header(*section), QStringLiteral("120 km/h"));
    // One step down from 120 gives 119: a single step is 1 km/h.
    section->slider()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(harness.model->routeEditor().customKmh(), 119.0);
}

// A custom speed of 150 lies above the slider's range: the thumb is held at 120 while the editor
// and header keep 150, and only a slider action writes, here 120 - 1 = 119.
TEST_F(SpeedControlSectionTest, SpeedAboveTheRangeStaysUntilTheSliderMoves)
{
    harness.model->routeEditor().setPace(TravelPace::custom);
    harness.model->routeEditor().setCustomKmh(150);
    auto section = make();
    // Read right after make(), with no refresh call, the header already shows the editor's speed.
    EXPECT_EQ(header(*section), QStringLiteral("150 km/h"));
    EXPECT_EQ(section->slider()->value(), 120);
    EXPECT_EQ(harness.model->routeEditor().customKmh(), 150.0);
    section->slider()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(harness.model->routeEditor().customKmh(), 119.0);
}

TEST_F(SpeedControlSectionTest, PillsWorkWithoutAPhoneAndDuringASession)
{
    auto section = make();
    // With no device the pill still writes the pace.
    AppModelProbe::setPhase(*harness.model, DevicePhase::noDevice());
    pill(*section, "drive")->click();
    EXPECT_EQ(harness.model->routeEditor().pace(), TravelPace::drive);
    // Going live starts a session; pills keep writing the pace during it.
    harness.goLive(harness.place(QStringLiteral("Tokyo Tower"), 35.6586, 139.7454));
    pill(*section, "cycle")->click();
    EXPECT_EQ(harness.model->routeEditor().pace(), TravelPace::cycle);
    // The chosen pill again: the same call, nothing changes.
    pill(*section, "cycle")->click();
    EXPECT_EQ(harness.model->routeEditor().pace(), TravelPace::cycle);
}

TEST_F(SpeedControlSectionTest, TwoSectionsShowTheSameChoice)
{
    // Both sections share one editor; the second gets no refresh call and must follow through
    // processed events alone.
    auto first = make();
    auto second = make();
    pill(*first, "custom")->click();
    // Custom starts at 18, so one step up gives 19, which the second section must show.
    first->slider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCoreApplication::processEvents();
    EXPECT_TRUE(pill(*second, "custom")->isSelected());
    EXPECT_TRUE(sliderShown(*second));
    EXPECT_EQ(second->slider()->value(), 19);
    EXPECT_EQ(header(*second), QStringLiteral("19 km/h"));
}

TEST_F(SpeedControlSectionTest, NeitherPillsNorSliderWriteTheStateFile)
{
    auto section = make();
    const QByteArray before = stateFile();
    pill(*section, "custom")->click();
    section->refresh();
    section->slider()->triggerAction(QAbstractSlider::SliderToMaximum);
    pill(*section, "walk")->click();
    // Lets any queued work run before the file is compared, so a delayed write would also be
    // caught.
    QCoreApplication::processEvents();
    EXPECT_EQ(stateFile(), before);
}

} // namespace
} // namespace quillo
