// The window at its usual size and at its smallest, in both appearances, on the views a new user meets first:
// Change Location after picking a place and while live (also at a 150 % scale), the map with the live marker on a
// route's first stop, the search results, the phone card asking for trust, Troubleshooting and the guide's trust
// step. Each picture is checked for what it must show.
#include "app/gui/kit/glyph_button.h"
#include "app/gui/shell/device_card.h"
#include "app/gui/shell/root_view.h"
#include "app/gui/shell/sidebar_view.h"
#include "app/gui/workspace/inspectors/inspector_parts.h"
#include "app/gui/workspace/map_workspace.h"
#include "app/gui/workspace/search_column.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "core_harness.h"
#include "support/root_view_rig.h"
#include "support/shell_harness.h"
#include "ui_test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::uitest;

namespace {

struct ViewsRig : shelltest::RootViewRig {
    ViewsRig(QSize size, ColorScheme scheme)
        : RootViewRig({48.8584, 2.2945, 0.02, 0.02})
    {
        MapWorkspaceServices services = shelltest::offlineMapServices();
        services.search = [this](QString, MapRegion) -> QCoro::Task<QList<Place>> {
            Place tower = place(QStringLiteral("Eiffel Tower"), 48.8584, 2.2945);
            tower.subtitle = QStringLiteral("Avenue Anatole France, Paris, France");
            Place restaurant = place(QStringLiteral("Eiffel Tower restaurant"), 48.8582, 2.2944);
            restaurant.subtitle = QStringLiteral("Paris, France");
            co_return QList<Place>{tower, restaurant};
        };
        show(size, scheme, services);
    }
};

template <typename T = QWidget>
T* viewsNamed(const QWidget* root, const char* name)
{
    return root->findChild<T*>(QString::fromLatin1(name));
}

} // namespace

TEST(WindowViewsScreens, FirstViewsAtBothSizesInBothAppearances)
{
    AnimationsOff still;
    for (const QSize size : {QSize(1220, 780), QSize(960, 680)}) {
        for (const auto& [scheme, modeName] : {std::pair{ColorScheme::light, "light"}, {ColorScheme::dark, "dark"}}) {
            ViewsRig rig(size, scheme);
            const QString suffix = QStringLiteral("%1x%2-%3").arg(size.width()).arg(size.height()).arg(modeName);
            SCOPED_TRACE(suffix.toStdString());
            const auto shoot = [&](const QString& what, qreal ratio = screenshotRatio) {
                rig.settleView();
                const QImage shot = saveScreenshot(rig.view.get(), QStringLiteral("window"),
                                                   QStringLiteral("views-%1-%2").arg(what, suffix), ratio);
                EXPECT_EQ(shot.size(), size * ratio);
            };

            // Change Location after picking a place: the action bar is the button and its 16-pt insets.
            rig.model->placeChoice().setSection(AppSection::change);
            rig.model->placeChoice().select(rig.place(QStringLiteral("Trocadéro"), 48.8620, 2.2876), false);
            rig.settleView();
            QWidget* bar = viewsNamed(rig.view->inspector(), "actionBar");
            QWidget* primary = viewsNamed(rig.view->inspector(), "changeLocationButton");
            ASSERT_TRUE(bar && primary && primary->isVisible());
            EXPECT_FALSE(viewsNamed(rig.view->inspector(), "actionBlockedHint")->isVisible());
            EXPECT_EQ(primary->mapTo(bar, QPoint()).y(), 16);
            EXPECT_EQ(bar->height(), 74);
            shoot(QStringLiteral("change-picked"));

            // The search results over the map.
            MapWorkspace* pane = rig.pane();
            ASSERT_NE(pane, nullptr);
            pane->search().setQuery(QStringLiteral("Eiffel"));
            ASSERT_TRUE(coretest::settle([&] { return pane->searchColumn()->rows().size() == 2; }));
            EXPECT_EQ(pane->searchColumn()->rows()[0]->height(), searchResultRowHeight());
            shoot(QStringLiteral("search-results"));
            pane->search().clear();

            // Live: the live card in the column, also at a 150 % scale.
            rig.goLive(rig.place(QStringLiteral("Eiffel Tower"), 48.8584, 2.2945), rig.now.addSecs(3600));
            rig.settleView();
            auto* card = viewsNamed<LiveSessionCard>(rig.view->inspector(), "liveSessionCard");
            ASSERT_TRUE(card && card->isVisible());
            EXPECT_EQ(card->copyButton()->size(), QSize(26, 26));
            shoot(QStringLiteral("change-live"));
            shoot(QStringLiteral("change-live-dpr1.5"), 1.5);

            // The map with the live marker on the route's first stop: its title stays, the stop's gives way.
            const Place start = rig.place(QStringLiteral("Champ de Mars"), 48.8556, 2.2986);
            AppModelProbe::setRoutePathMode(*rig.model, RoutePathMode::direct);
            AppModelProbe::setRouteStops(*rig.model, {start, rig.place(QStringLiteral("Trocadéro"), 48.8620, 2.2876)});
            rig.goLive(rig.place(QStringLiteral("To Trocadéro"), start.latitude, start.longitude));
            AppModelProbe::setMotion(*rig.model, MotionMode{MotionMode::Kind::route});
            rig.model->placeChoice().setSection(AppSection::route);
            rig.settleView();
            EXPECT_TRUE(pane->map()->labelShown(QStringLiteral("live")));
            EXPECT_FALSE(pane->map()->labelShown(start.id.toString()));
            shoot(QStringLiteral("map-live-on-stop"));
            AppModelProbe::setSession(*rig.model, std::nullopt);

            // The phone card asking for trust reads its instruction in full.
            AppModelProbe::setPhase(*rig.model, DevicePhase::needsTrust());
            rig.model->placeChoice().setSection(AppSection::change);
            rig.settleView();
            auto* sidebar = qobject_cast<SidebarView*>(rig.view->sidebar());
            ASSERT_NE(sidebar, nullptr);
            DeviceCard* phoneCard = sidebar->deviceCard();
            EXPECT_EQ(phoneCard->shownDetail(phoneCard->width()), QStringLiteral("Trust this computer on phone"));
            shoot(QStringLiteral("phone-card-trust"));

            // Troubleshooting, its two actions sharing their row.
            rig.model->setShowTroubleshootingSheet(true);
            rig.settleView();
            QWidget* retry = viewsNamed(rig.view.get(), "retryConnectionButton");
            QWidget* guide = viewsNamed(rig.view.get(), "setupGuideButton");
            ASSERT_TRUE(retry && guide && retry->isVisible());
            EXPECT_LE(std::abs(retry->width() - guide->width()), 1);
            shoot(QStringLiteral("troubleshooting"));
            rig.model->setShowTroubleshootingSheet(false);

            // The guide's trust step, its prompt filling up to 250.
            rig.model->phoneSetup().setOnboardingStep(OnboardingStep::trust);
            rig.model->phoneSetup().setShowOnboarding(true);
            rig.settleView();
            QWidget* prompt = viewsNamed(rig.view.get(), "trustPromptButton");
            ASSERT_TRUE(prompt && prompt->isVisible());
            EXPECT_EQ(prompt->width(), 250);
            shoot(QStringLiteral("guide-trust"));
            rig.model->phoneSetup().setShowOnboarding(false);
        }
    }
}
