#pragma once
// Which parts of the Simulate Route inspector and its stop list show, with which texts and enabled states, as a
// plain function of the model's state, so the widgets only project it and tests check it without painting.

#include "app/core/appmodel/busy.h"
#include "app/core/model/modes.h"
#include "app/core/model/place.h"

#include <QString>
#include <optional>

namespace quillo {

class AppModel;

struct RouteInputs {
    std::optional<Place> sessionPlace; // present while a session is live
    MotionMode motion;
    bool paused = false;
    Busy busy = Busy::idle;
    qsizetype stopCount = 0;
    std::optional<Place> selected;
    bool resolvingRoad = false;
    RouteShape shape = RouteShape::two;
    RoutePathMode pathMode = RoutePathMode::roads;
    RouteLoopMode loopMode = RouteLoopMode::once;
    bool canStartRoute = false;
    bool canRestore = false;
    QString activityTitle;
    QString remainingLabel;
    double routeMeters = 0;    // length of the active route path
    double paceSpeed = 1.4;    // metres per second
    double traveledMeters = 0; // along the active route path
    double progress = 0;       // 0 to 1
};

enum class SessionBlock { choices, progressCard, otherSession };
enum class CardTone { success, warning };
enum class SecondaryAction { none, pause, resume, replay };

struct RouteLayout {
    // Header.
    bool showImport = false;
    bool showSaveAndExport = false;
    bool showStats = false; // else the hint
    QString distanceText;
    QString durationText;
    bool showRoadSpinner = false;

    // The block under the attention callout, with the chosen shape and path mode.
    SessionBlock block = SessionBlock::choices;
    RouteShape selectedShape = RouteShape::two;
    RoutePathMode selectedPathMode = RoutePathMode::roads;
    QString cardTitle;
    CardTone cardTone = CardTone::success;
    QString cardRemaining;
    double cardProgress = 0;
    QString traveledText;
    QString leftText;
    QString noticeTitle;
    QString noticeDetail;

    // Stop list.
    bool stopsEditable = false;
    QString stopsCaption;
    bool showReverse = false;
    bool showClear = false;
    bool showStartFrom = false;
    QString startFromText;

    // At destination and session length.
    bool showLoopAndDuration = false;
    RouteLoopMode selectedLoopMode = RouteLoopMode::once;

    // Footer with no session.
    bool showStart = false;
    QString startText;
    bool startWorking = false;
    bool startEnabled = false; // takes clicks
    bool startLooksEnabled = false;

    // Footer with a session.
    SecondaryAction secondary = SecondaryAction::none;
    bool showRestore = false;
    QString restoreText;
    bool restoreWorking = false;
    bool restoreEnabled = false;

    friend bool operator==(const RouteLayout&, const RouteLayout&) = default;
};

// The buttons at the end of one stop row.
struct StopRowButtons {
    bool moveUp = false;
    bool moveDown = false;
    bool remove = false;
};

RouteInputs routeInputs(const AppModel& model);
RouteLayout routeLayout(const RouteInputs& in);
// The two layouts differ in nothing but the progress card's numbers (the time left, the progress and the distances),
// as after a step of a running route or a tick of the clock.
bool onlyCardNumbersDiffer(const RouteLayout& before, const RouteLayout& after);
StopRowButtons stopRowButtons(qsizetype index, qsizetype count, bool sessionLive);

// The fixed titles of the choices, in the order of their cases.
QString shapeTitle(RouteShape shape);
QString pathModeTitle(RoutePathMode mode);
QString loopModeTitle(RouteLoopMode mode);

} // namespace quillo
