#pragma once
// Changes of single published members of a model on a ready phone, as the view tests apply them to tell which
// members a view follows. Each really changes its member, from the state the harness starts in.
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "core_harness.h"
#include "published_changes.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace coretest {

struct ModelChange {
    const char* member;
    std::function<void(CoreHarness&)> apply;
};

// Lets the views' coalesced refreshes run, and the layouts they ask for settle.
inline void settleViews()
{
    for (int turn = 0; turn < 6; ++turn) {
        QCoreApplication::processEvents();
    }
}

// Applies the change, which must really change the model, and lets the views follow.
inline void applyModelChange(CoreHarness& harness, const ModelChange& change)
{
    const PublishedChanges changed(*harness.model);
    change.apply(harness);
    ASSERT_FALSE(changed.isEmpty()) << change.member << " did not change";
    settleViews();
}

// A view on a ready phone and the members it shows or not. `mark` puts something of the view out of place and
// `marked` tells whether it still is: a refresh puts it back, so the mark tells whether the view refreshed.
struct ViewCase {
    const char* view;
    std::function<std::shared_ptr<QObject>(CoreHarness&)> make;
    std::function<void(QObject&)> mark;
    std::function<bool(QObject&)> marked;
    std::vector<ModelChange> shown;
    // Applied during a live session, so the views that show one are in their busiest state.
    std::vector<ModelChange> notShown;
};

// Each shown change reaches the view, and none of the others does.
inline void expectFollowsOnlyWhatItShows(const ViewCase& viewCase)
{
    for (const bool live : {false, true}) {
        for (const ModelChange& change : live ? viewCase.notShown : viewCase.shown) {
            SCOPED_TRACE(::testing::Message() << viewCase.view << " after a change of " << change.member);
            ReadyHarness harness;
            if (live) {
                harness.goLive(harness.place(QStringLiteral("Tower"), 48.85, 2.29), harness.now.addSecs(3600));
            }
            const std::shared_ptr<QObject> view = viewCase.make(harness);
            settleViews();
            viewCase.mark(*view);
            applyModelChange(harness, change);
            EXPECT_EQ(viewCase.marked(*view), live);
        }
    }
}

namespace changes {

using quillo::AppModelProbe;

inline quillo::Place pier(const CoreHarness& h)
{
    return h.place(QStringLiteral("Pier"), 48.86, 2.30);
}

inline const ModelChange phase{
    "phase", [](CoreHarness& h) { AppModelProbe::setPhase(*h.model, quillo::DevicePhase::usbRequired()); }};
inline const ModelChange phone{"phone", [](CoreHarness& h) {
                                   quillo::ConnectedPhone renamed = *h.model->devicePoll().phone();
                                   renamed.name = QStringLiteral("Bo's iPhone");
                                   AppModelProbe::setPhone(*h.model, renamed);
                               }};
inline const ModelChange session{"session",
                                 [](CoreHarness& h) { h.goLive(h.place(QStringLiteral("Tower"), 48.85, 2.29)); }};
inline const ModelChange busy{"busy", [](CoreHarness& h) { AppModelProbe::setBusy(*h.model, quillo::Busy::changing); }};
inline const ModelChange selected{"selected", [](CoreHarness& h) { h.model->placeChoice().select(pier(h), false); }};
inline const ModelChange favorites{"favorites",
                                   [](CoreHarness& h) { AppModelProbe::setFavorites(*h.model, {pier(h)}); }};
inline const ModelChange routeStops{
    "routeStops", [](CoreHarness& h) {
        AppModelProbe::setRouteStops(*h.model, {h.place(QStringLiteral("A"), 48.85, 2.29), pier(h)});
    }};
inline const ModelChange motion{
    "motion", [](CoreHarness& h) { AppModelProbe::setMotion(*h.model, quillo::MotionMode::route()); }};
inline const ModelChange routePaused{"isRoutePaused",
                                     [](CoreHarness& h) { AppModelProbe::setIsRoutePaused(*h.model, true); }};
inline const ModelChange joystickLocked{"joystickLocked",
                                        [](CoreHarness& h) { AppModelProbe::setJoystickLocked(*h.model, true); }};
inline const ModelChange now{"now", [](CoreHarness& h) { AppModelProbe::setNow(*h.model, h.now.addSecs(1)); }};

// The clock's tick `second` seconds after the harness's start.
inline ModelChange tick(int second)
{
    return ModelChange{"now", [second](CoreHarness& h) { AppModelProbe::setNow(*h.model, h.now.addSecs(second)); }};
}

} // namespace changes
} // namespace coretest
