#include "support/root_view_rig.h"

#include "app/gui/map/map_view.h"

#include <QCoreApplication>
#include <QTest>

namespace shelltest {

RootViewRig::RootViewRig(const quillo::MapRegion& region)
    : CoreHarness([](quillo::Store& store) { store.onboardingDone = true; })
{
    build();
    model->placeChoice().setMapRegion(region);
    engine->listGate = std::make_shared<coretest::Gate>();
}

RootViewRig::~RootViewRig()
{
    // The waiting listing ends while the model it belongs to is still there.
    engine->listGate->open();
    settleView();
}

void RootViewRig::show(QSize size, std::optional<quillo::ColorScheme> scheme, quillo::MapWorkspaceServices services)
{
    view = std::make_unique<quillo::RootView>(*model, quillo::WindowContent::standard(std::move(services)));
    view->resize(size);
    if (scheme) {
        quillo::uitest::useScheme(view.get(), *scheme);
    }
    view->show();
    showReadyPhone();
    settleView();
    // The map asks for its tiles once it has painted, and the loopback port refuses them a moment later, sooner or
    // later with the machine's load: every picture shows the map as it stays, its offline notice up.
    ASSERT_TRUE(QTest::qWaitFor([this] { return pane()->map()->isOffline(); }, 10000));
    settleView();
}

void RootViewRig::settleView()
{
    for (int turn = 0; turn < 6; ++turn) {
        QCoreApplication::processEvents();
    }
}

} // namespace shelltest
