// The keyboard's ring where the window showed none or one hard to see, in both appearances at device pixel ratios 1,
// 1.5 and 2: on the selected black pills (map style, session length, pace, library tab), on the search field's card,
// on the collapsed phone tile, in a sheet (About's notices, Troubleshooting's "Done") and in the guide; and on the
// controls that drew none or an outline of their own (the duration stepper, a search result, "Switch device", a
// settings link row, a saved route's icon button, a route stop's and the stop list's bare buttons, the library
// filter, the coordinate field).
#include "app/gui/shell/root_view.h"
#include "app/gui/workspace/search_column.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "support/root_view_rig.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::uitest;

namespace {

using shelltest::RootViewRig;

struct Ring {
    const char* what;
    // Puts the window on the screen that shows the control, and names the control.
    std::function<const char*(RootViewRig&)> prepare;
    // Whole window (a sheet, the guide) or the control with some room around it.
    bool wholeWindow = false;
};

template <typename T = QWidget>
T* shown(RootViewRig& rig, const char* name)
{
    rig.settleView();
    return rig.view->findChild<T*>(QString::fromLatin1(name));
}

// The route inspector with two stops: the stop list shows its bare buttons.
void showTwoStops(RootViewRig& rig)
{
    AppModelProbe::setRouteStops(*rig.model, {rig.place(QStringLiteral("Eiffel Tower"), 48.8584, 2.2945),
                                              rig.place(QStringLiteral("Louvre"), 48.8606, 2.3376)});
    rig.model->placeChoice().setSection(AppSection::route);
}

const Ring rings[] = {
    {"map-style", [](RootViewRig&) { return "mapStyleStandard"; }},
    {"session-length", [](RootViewRig&) { return "durationPill_oneHour"; }},
    {"search-field", [](RootViewRig&) { return "searchField"; }},
    {"pace",
     [](RootViewRig& rig) {
         rig.model->placeChoice().setSection(AppSection::route);
         return "pacePill-walk";
     }},
    {"library-tab",
     [](RootViewRig& rig) {
         rig.model->placeChoice().setSection(AppSection::favorites);
         return "favoritesPlacesTab";
     }},
    {"collapsed-phone-tile",
     [](RootViewRig& rig) {
         AppModelProbe::setSidebarCollapsed(*rig.model, true);
         return "deviceCollapsedTile";
     }},
    {"about-notices",
     [](RootViewRig& rig) {
         rig.model->setShowAboutSheet(true);
         return "aboutNotices";
     },
     true},
    {"troubleshooting-done",
     [](RootViewRig& rig) {
         AppModelProbe::setTechnical(*rig.model, QStringLiteral("Developer Mode query failed"));
         rig.model->setShowTroubleshootingSheet(true);
         return "sheetDoneButton";
     },
     true},
    {"guide-primary",
     [](RootViewRig& rig) {
         rig.model->phoneSetup().setOnboardingStep(OnboardingStep::welcome);
         rig.model->phoneSetup().setShowOnboarding(true);
         return "primaryButton";
     },
     true},
    {"guide-step-chip",
     [](RootViewRig& rig) {
         rig.model->phoneSetup().setOnboardingStep(OnboardingStep::trust);
         rig.model->phoneSetup().setShowOnboarding(true);
         return "stepChip.1";
     },
     true},
    {"stepper",
     [](RootViewRig& rig) {
         rig.model->preferences().chooseSessionLength(SessionLength::custom);
         return "stepperPlus";
     }},
    {"search-result",
     [](RootViewRig& rig) {
         rig.pane()->search().setQuery(QStringLiteral("Eiffel"));
         EXPECT_TRUE(coretest::settle([&] { return rig.pane()->searchColumn()->rows().size() == 2; }));
         return "searchResultRow";
     }},
    {"switch-device",
     [](RootViewRig& rig) {
         AppModelProbe::setAvailableDevices(
             *rig.model, {coretest::iPhone(QStringLiteral("UDID-1")), coretest::iPhone(QStringLiteral("UDID-2"))});
         return "deviceSwitchButton";
     }},
    {"link-row",
     [](RootViewRig& rig) {
         rig.model->placeChoice().setSection(AppSection::settings);
         return "softwareUpdatesRow";
     }},
    {"square-icon-button",
     [](RootViewRig& rig) {
         const Place tower = rig.place(QStringLiteral("Eiffel Tower"), 48.8584, 2.2945);
         AppModelProbe::setSavedRoutes(
             *rig.model, {SavedRoute{QUuid::createUuid(), QStringLiteral("Morning walk"), {tower, tower}, rig.now}});
         rig.model->placeChoice().setSection(AppSection::favorites);
         shown<QAbstractButton>(rig, "favoritesRoutesTab")->click();
         return "savedRouteExport";
     }},
    {"stop-row-button",
     [](RootViewRig& rig) {
         showTwoStops(rig);
         return "removeStopButton";
     }},
    {"clear-stops",
     [](RootViewRig& rig) {
         showTwoStops(rig);
         return "clearStopsButton";
     }},
    {"library-filter",
     [](RootViewRig& rig) {
         AppModelProbe::setFavorites(*rig.model, {rig.place(QStringLiteral("Eiffel Tower"), 48.8584, 2.2945)});
         rig.model->placeChoice().setSection(AppSection::favorites);
         shown<QLineEdit>(rig, "libraryFilterEdit")->setText(QStringLiteral("Tower"));
         return "libraryFilterEdit";
     }},
    {"coordinate-field",
     [](RootViewRig& rig) {
         rig.model->placeChoice().select(rig.place(QStringLiteral("Eiffel Tower"), 48.8584, 2.2945), false);
         shown<QAbstractButton>(rig, "enterExactCoordinatesButton")->click();
         return "coordinateField";
     }},
};

// Whether the ring's tone (the info blue, which no other look of these controls uses) shows in the picture on or
// just round the control: a text entry's ring is its frame's, round it.
bool ringToneOn(const QImage& window, QWidget* root, QWidget* stop)
{
    QWidget* ringed = qobject_cast<QLineEdit*>(stop) || stop->inherits("QPlainTextEdit") ? stop->parentWidget() : stop;
    const qreal ratio = window.devicePixelRatio();
    const QRect area =
        QRectF(QPointF(ringed->mapTo(root, QPoint(-2, -2))) * ratio, QSizeF(ringed->size() + QSize(4, 4)) * ratio)
            .toAlignedRect()
            .intersected(window.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = window.pixel(x, y);
            // The ring's blue, not the green of a done step's badge.
            if (qBlue(pixel) - qRed(pixel) > 40 && qBlue(pixel) - qGreen(pixel) > 40) {
                return true;
            }
        }
    }
    return false;
}

// The map search finds two places for any text.
MapWorkspaceServices searchingServices(RootViewRig& rig)
{
    MapWorkspaceServices services = shelltest::offlineMapServices();
    services.search = [&rig](QString, MapRegion) -> QCoro::Task<QList<Place>> {
        Place tower = rig.place(QStringLiteral("Eiffel Tower"), 48.8584, 2.2945);
        tower.subtitle = QStringLiteral("Avenue Anatole France, Paris, France");
        Place restaurant = rig.place(QStringLiteral("Eiffel Tower restaurant"), 48.8582, 2.2944);
        restaurant.subtitle = QStringLiteral("Paris, France");
        co_return QList<Place>{tower, restaurant};
    };
    return services;
}

// The widget that takes the focus: a text box's text, else the named control.
QWidget* stopNamed(QWidget* root, const char* name)
{
    QWidget* named = root->findChild<QWidget*>(QString::fromLatin1(name));
    if (named && named->focusPolicy() == Qt::NoFocus && named->focusProxy() == nullptr) {
        for (QWidget* child : named->findChildren<QWidget*>()) {
            if (child->focusPolicy() & Qt::TabFocus) {
                return child;
            }
        }
    }
    return named;
}

TEST(KeyboardRingScreens, TheRingOnPillsFieldsSheetsAndTheGuide)
{
    AnimationsOff still;
    for (const auto& [scheme, schemeName] : {std::pair{ColorScheme::light, "light"}, {ColorScheme::dark, "dark"}}) {
        for (const Ring& ring : rings) {
            SCOPED_TRACE(std::string(ring.what) + " " + schemeName);
            RootViewRig rig({48.8584, 2.2945, 0.02, 0.02});
            rig.show(QSize(1220, 780), scheme, searchingServices(rig));
            QApplication::setActiveWindow(rig.view.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(rig.view.get()));
            const char* name = ring.prepare(rig);
            rig.settleView();
            QWidget* stop = stopNamed(rig.view.get(), name);
            ASSERT_NE(stop, nullptr) << name;
            ASSERT_TRUE(stop->isVisible()) << name;
            // As Tab brings it (a sheet may have put the focus there already, for no key).
            stop->clearFocus();
            stop->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(testsupport::drainUntilIdle());
            ASSERT_TRUE(stop->hasFocus()) << name;
            for (const qreal ratio : {1.0, 1.5, 2.0}) {
                const QImage window = paintShown(rig.view.get(), ratio);
                EXPECT_TRUE(ringToneOn(window, rig.view.get(), stop)) << "no ring at " << ratio;
                QImage shot = window;
                if (!ring.wholeWindow) {
                    // The control and what lies round it: its neighbours, light or dark, show in the picture.
                    const QRect around = QRect(stop->mapTo(rig.view.get(), QPoint()), stop->size())
                                             .adjusted(-40, -24, 40, 24)
                                             .intersected(rig.view->rect());
                    shot = window.copy(
                        QRectF(QPointF(around.topLeft()) * ratio, QSizeF(around.size()) * ratio).toAlignedRect());
                    shot.setDevicePixelRatio(ratio);
                }
                ASSERT_TRUE(stop->hasFocus());
                saveScreenshot(
                    shot, QStringLiteral("keyboard"),
                    QStringLiteral("ring-%1-%2-dpr%3")
                        .arg(QLatin1StringView(ring.what), QLatin1StringView(schemeName), QString::number(ratio)));
            }
        }
    }
}

// "Get Started" clicked with no phone: the guide moves to its connect step, whose "Continue" is disabled under the
// pointer. The focus the click gave the button moves on, but no key was pressed: no control shows the ring.
TEST(KeyboardRingScreens, NoRingInTheGuideAfterGetStartedByMouseWithoutAPhone)
{
    AnimationsOff still;
    for (const auto& [scheme, schemeName] : {std::pair{ColorScheme::light, "light"}, {ColorScheme::dark, "dark"}}) {
        SCOPED_TRACE(schemeName);
        RootViewRig rig({48.8584, 2.2945, 0.02, 0.02});
        rig.show(QSize(1220, 780), scheme);
        QApplication::setActiveWindow(rig.view.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(rig.view.get()));
        AppModelProbe::setPhone(*rig.model, std::nullopt);
        AppModelProbe::setPhase(*rig.model, DevicePhase::noDevice());
        rig.model->phoneSetup().setOnboardingStep(OnboardingStep::welcome);
        rig.model->phoneSetup().setShowOnboarding(true);
        rig.settleView();
        QWidget* primary = stopNamed(rig.view.get(), "primaryButton");
        ASSERT_TRUE(primary && primary->isVisible());
        QTest::mouseClick(primary, Qt::LeftButton, Qt::NoModifier, primary->rect().center());
        ASSERT_TRUE(testsupport::drainUntilIdle());
        ASSERT_EQ(rig.model->phoneSetup().onboardingStep(), OnboardingStep::connect);
        ASSERT_FALSE(primary->isEnabled());
        const QImage shot = paintShown(rig.view.get());
        if (QWidget* focused = QApplication::focusWidget()) {
            EXPECT_FALSE(ringToneOn(shot, rig.view.get(), focused)) << focused->objectName().toStdString();
        }
        saveScreenshot(shot, QStringLiteral("keyboard"),
                       QStringLiteral("guide-get-started-by-mouse-%1").arg(QLatin1StringView(schemeName)));
    }
}

} // namespace
