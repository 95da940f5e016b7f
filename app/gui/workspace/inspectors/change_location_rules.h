#pragma once
// Which parts of the Change Location inspector show, with which texts and enabled states, as a plain function of
// the model's state, so the widget only projects it and tests check it without painting.

#include "app/core/appmodel/busy.h"
#include "app/core/model/place.h"
#include "app/gui/kit/style/type_scale.h"

#include <QString>
#include <optional>

namespace quillo {

class AppModel;

struct ChangeLocationInputs {
    std::optional<Place> sessionPlace; // present while a session is live
    std::optional<Place> selected;
    Busy busy = Busy::idle;
    bool canChange = false;
    bool canTeleportLive = false;
    bool canRestore = false;
};

enum class PlaceCardKind { none, selected, empty };

struct ChangeLocationLayout {
    QString subtitle;
    bool showLiveCard = false;
    PlaceCardKind placeCard = PlaceCardKind::none;
    QString placeEyebrow;
    style::TextRole placeTitle = style::TypeScale::placeTitle;
    bool showDuration = false;

    // Action bar with no session: the hint and the primary button.
    bool showPrimary = false;
    QString primaryText;
    bool primaryWorking = false;
    bool primaryEnabled = false; // takes clicks
    bool primaryLooksEnabled = false;

    // Action bar with a session.
    bool showTeleport = false;
    bool showRestore = false;
    QString restoreText;
    bool restoreWorking = false;
    bool restoreEnabled = false;

    bool operator==(const ChangeLocationLayout&) const = default;
};

// Two places share a spot when both coordinates differ by strictly less than 0.00001 degrees.
bool sameSpot(const Place& a, const Place& b);

ChangeLocationInputs changeLocationInputs(const AppModel& model);
ChangeLocationLayout changeLocationLayout(const ChangeLocationInputs& in);

} // namespace quillo
