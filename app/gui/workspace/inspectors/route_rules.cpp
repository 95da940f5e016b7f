/*
 * Turns the app model's state into a RouteLayout in two steps: routeInputs copies the values the
 * route inspector depends on into a plain RouteInputs, and routeLayout decides from those alone
 * which parts show and with which texts. The helpers in the anonymous namespace each fill one
 * region of the layout, chosen by whether a session is live, whether the motion is a route and
 * whether there are two or more stops. onlyCardNumbersDiffer lets the inspector skip a full apply,
 * and the title functions supply the pills' labels.
 */
#include "app/gui/workspace/inspectors/route_rules.h"

#include "app/core/appmodel/app_model.h"
#include "app/core/model/geo.h"

#include <algorithm>

namespace quillo {

RouteInputs routeInputs(const AppModel& model)
{
    RouteInputs in;
    // sessionPlace is set only when a session exists, and routeLayout treats its presence as the
    // live flag.
    if (model.sessionRecord().session()) {
        in.sessionPlace = model.sessionRecord().session()->place;
    }
    in.motion = model.sessionMotion().motion();
    in.paused = model.sessionMotion().isRoutePaused();
    in.busy = model.busy();
    in.stopCount = model.routeEditor().routeStops().size();
    in.selected = model.placeChoice().selected();
    in.resolvingRoad = model.roadPathLookup().resolvingRoadRoute();
    in.shape = model.routeEditor().routeShape();
    in.pathMode = model.preferences().routePathMode();
    in.loopMode = model.routeEditor().routeLoopMode();
    in.canStartRoute = model.sessionControls().canStartRoute();
    in.canRestore = model.sessionControls().canRestore();
    in.activityTitle = model.sessionControls().activityTitle();
    in.remainingLabel = model.sessionControls().remainingLabel();
    // The length of the active route's coordinates, used both for the distance badge and for the
    // metres left on the card.
    in.routeMeters = Geo::length(model.routeEditor().activeRouteCoordinates());
    in.paceSpeed = model.routeEditor().paceSpeed();
    in.traveledMeters = model.sessionMotion().traveledMeters();
    in.progress = model.sessionControls().routeProgress();
    return in;
}

namespace {

void layOutProgressCard(const RouteInputs& in, RouteLayout& out)
{
    out.block = SessionBlock::progressCard;
    // The title priority is paused, then holding at the end, then simulating; only paused turns
    // the card to the warning tone.
    out.cardTone = in.paused ? CardTone::warning : CardTone::success;
    if (in.paused) {
        out.cardTitle = QStringLiteral("PAUSED");
    } else if (in.motion.is(MotionMode::Kind::hold)) {
        out.cardTitle = QStringLiteral("ARRIVED · HOLDING");
    } else {
        out.cardTitle = QStringLiteral("SIMULATING ROUTE");
    }
    out.cardRemaining = in.remainingLabel;
    // Clamped, so a progress of 1.2 shows a full bar and a negative one an empty bar.
    out.cardProgress = std::clamp(in.progress, 0.0, 1.0);
    out.traveledText = Geo::distanceLabel(in.traveledMeters) + QStringLiteral(" traveled");
    // Floored at zero: with a 1000 m route and 1200 m traveled, the card shows the label for zero
    // left rather than a negative distance.
    out.leftText = Geo::distanceLabel(std::max(in.routeMeters - in.traveledMeters, 0.0)) + QStringLiteral(" left");
}

void layOutOtherSession(const RouteInputs& in, RouteLayout& out)
{
    out.block = SessionBlock::otherSession;
    // Dereferences sessionPlace, so this may only run while a session is live, which routeLayout
    // ensures.
    out.noticeTitle = in.activityTitle + QStringLiteral(" is live · ") + in.remainingLabel;
    out.noticeDetail = QStringLiteral("A ") + in.activityTitle.toLower() + QStringLiteral(" session is active at ") +
                       in.sessionPlace->title +
                       QStringLiteral(". Restore your real location before starting a new route.");
}

void layOutHeader(const RouteInputs& in, bool live, bool twoOrMore, RouteLayout& out)
{
    // Import hides during a session; save and export also need two stops, and the stats' texts are
    // only computed then, otherwise they stay empty.
    out.showImport = !live;
    out.showSaveAndExport = !live && twoOrMore;
    out.showStats = twoOrMore;
    if (twoOrMore) {
        out.distanceText = Geo::distanceLabel(in.routeMeters);
        out.durationText = Geo::durationLabel(in.routeMeters, in.paceSpeed);
        out.showRoadSpinner = in.resolvingRoad;
    }
}

void layOutStopList(const RouteInputs& in, bool live, bool twoOrMore, RouteLayout& out)
{
    out.stopsEditable = !live;
    // With three stops the caption reads "Waypoints (3)".
    out.stopsCaption = QStringLiteral("Waypoints (") + QString::number(in.stopCount) + QStringLiteral(")");
    out.showReverse = !live && twoOrMore;
    out.showClear = !live && in.stopCount >= 1;
    // Start-from is offered only with no session, no stops and a selected place, whose title it
    // names.
    out.showStartFrom = !live && in.stopCount == 0 && in.selected.has_value();
    if (out.showStartFrom) {
        out.startFromText = QStringLiteral("Start from ") + in.selected->title;
    }
}

// The footer of a live session: pause, resume or replay the route, and restore.
void layOutLiveFooter(const RouteInputs& in, bool routeMotion, bool twoOrMore, RouteLayout& out)
{
    // A route in motion gets pause or resume; otherwise two or more stops offer replay, and fewer
    // leave secondary at none. Restore always shows during a session.
    if (routeMotion) {
        out.secondary = in.paused ? SecondaryAction::resume : SecondaryAction::pause;
    } else if (twoOrMore) {
        out.secondary = SecondaryAction::replay;
    }
    out.showRestore = true;
    out.restoreWorking = in.busy == Busy::restoring;
    out.restoreText = out.restoreWorking ? QStringLiteral("Restoring…") : QStringLiteral("Restore Real Location");
    // Also enabled while restoring, so the button is not disabled during its own work.
    out.restoreEnabled = in.canRestore || out.restoreWorking;
}

// The footer with no session: start the route.
void layOutStartFooter(const RouteInputs& in, RouteLayout& out)
{
    out.showStart = true;
    out.startWorking = in.busy == Busy::changing;
    if (out.startWorking) {
        out.startText = QStringLiteral("Starting…");
    } else {
        out.startText = in.shape == RouteShape::many ? QStringLiteral("Start multi-stop route")
                                                     : QStringLiteral("Start two-stop route");
    }
    out.startEnabled = in.canStartRoute;
    // startEnabled follows only canStartRoute, while the look stays enabled during the start as
    // well; applyActions combines the two.
    out.startLooksEnabled = in.canStartRoute || out.startWorking;
}

} // namespace

RouteLayout routeLayout(const RouteInputs& in)
{
    RouteLayout out;
    const bool live = in.sessionPlace.has_value();
    const bool routeMotion = in.motion.is(MotionMode::Kind::route);
    const bool twoOrMore = in.stopCount >= 2;

    layOutHeader(in, live, twoOrMore, out);

    // The selected cases are copied whether or not their pills show, so hidden pills stay current.
    out.selectedShape = in.shape;
    out.selectedPathMode = in.pathMode;
    out.selectedLoopMode = in.loopMode;
    // No session shows the choices; a session with route motion or two or more stops shows the
    // progress card; any other session shows the notice about it.
    if (!live) {
        out.block = SessionBlock::choices;
    } else if (routeMotion || twoOrMore) {
        layOutProgressCard(in, out);
    } else {
        layOutOtherSession(in, out);
    }

    layOutStopList(in, live, twoOrMore, out);

    out.showLoopAndDuration = !live;

    if (live) {
        layOutLiveFooter(in, routeMotion, twoOrMore, out);
    } else {
        layOutStartFooter(in, out);
    }
    return out;
}

bool onlyCardNumbersDiffer(const RouteLayout& before, const RouteLayout& after)
{
    // Copies the new layout, puts back the old card numbers and compares everything with the
    // defaulted ==; any other difference, such as the card title changing to PAUSED, makes the
    // result false.
    RouteLayout numbersAsBefore = after;
    numbersAsBefore.cardRemaining = before.cardRemaining;
    numbersAsBefore.cardProgress = before.cardProgress;
    numbersAsBefore.traveledText = before.traveledText;
    numbersAsBefore.leftText = before.leftText;
    return numbersAsBefore == before;
}

StopRowButtons stopRowButtons(qsizetype index, qsizetype count, bool sessionLive)
{
    if (sessionLive) {
        return {};
    }
    // With count 3, row 0 gets {false, true, true} and row 2 gets {true, false, true}; a live
    // session turns every button off.
    return {index >= 1, index < count - 1, true};
}

QString shapeTitle(RouteShape shape)
{
    // Any shape other than two is titled Multi-stop, just as any path mode other than roads gets
    // Straight line below.
    return shape == RouteShape::two ? QStringLiteral("Two stops") : QStringLiteral("Multi-stop");
}

QString pathModeTitle(RoutePathMode mode)
{
    return mode == RoutePathMode::roads ? QStringLiteral("Follow roads") : QStringLiteral("Straight line");
}

QString loopModeTitle(RouteLoopMode mode)
{
    switch (mode) {
    case RouteLoopMode::once:
        return QStringLiteral("Stop");
    case RouteLoopMode::loop:
        return QStringLiteral("Loop");
    case RouteLoopMode::roundTrip:
        return QStringLiteral("Round trip");
    }
    // An empty title for a value outside the three cases.
    return {};
}

} // namespace quillo
