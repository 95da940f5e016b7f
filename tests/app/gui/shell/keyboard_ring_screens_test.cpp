// The keyboard's ring where the window showed none or one hard to see, in both appearances at device pixel ratios 1,
// 1.5 and 2: on the selected black pills (map style, session length, pace, library tab), on the search field's card,
// on the collapsed phone tile, in a sheet (About's notices, Troubleshooting's "Done") and in the guide.
#include "app/gui/shell/root_view.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "support/root_view_rig.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::uitest;

namespace {

struct Ring {
    const char* what;
    // Puts the window on the screen that shows the control, and names the control.
    std::function<const char*(AppModel&)> prepare;
    // Whole window (a sheet, the guide) or the control with some room around it.
    bool wholeWindow = false;
};

const Ring rings[] = {
    {"map-style", [](AppModel&) { return "mapStyleStandard"; }},
    {"session-length", [](AppModel&) { return "durationPill_oneHour"; }},
    {"search-field", [](AppModel&) { return "searchField"; }},
    {"pace",
     [](AppModel& model) {
         model.setSection(AppSection::route);
         return "pacePill-walk";
     }},
    {"library-tab",
     [](AppModel& model) {
         model.setSection(AppSection::favorites);
         return "favoritesPlacesTab";
     }},
    {"collapsed-phone-tile",
     [](AppModel& model) {
         AppModelProbe::setSidebarCollapsed(model, true);
         return "deviceCollapsedTile";
     }},
    {"about-notices",
     [](AppModel& model) {
         model.setShowAboutSheet(true);
         return "aboutNotices";
     },
     true},
    {"troubleshooting-done",
     [](AppModel& model) {
         AppModelProbe::setTechnical(model, QStringLiteral("Developer Mode query failed"));
         model.setShowTroubleshootingSheet(true);
         return "sheetDoneButton";
     },
     true},
    {"guide-primary",
     [](AppModel& model) {
         model.setOnboardingStep(OnboardingStep::welcome);
         model.setShowOnboarding(true);
         return "primaryButton";
     },
     true},
    {"guide-step-chip",
     [](AppModel& model) {
         model.setOnboardingStep(OnboardingStep::trust);
         model.setShowOnboarding(true);
         return "stepChip.1";
     },
     true},
};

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
            shelltest::RootViewRig rig({48.8584, 2.2945, 0.02, 0.02});
            rig.show(QSize(1220, 780), scheme);
            QApplication::setActiveWindow(rig.view.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(rig.view.get()));
            const char* name = ring.prepare(*rig.model);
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
                // Painted as it stands: the window keeps its focus.
                QImage window(rig.view->size() * ratio, QImage::Format_ARGB32_Premultiplied);
                window.setDevicePixelRatio(ratio);
                rig.view->render(&window);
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

} // namespace
