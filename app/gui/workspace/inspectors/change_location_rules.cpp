/*
 * Turns a snapshot of model state into a ChangeLocationLayout. changeLocationInputs copies the
 * live session's place, the selection, the busy state and three can-flags from the model.
 * changeLocationLayout decides everything from those values alone, and whether sessionPlace is
 * present splits almost every choice in two.
 */
#include "app/gui/workspace/inspectors/change_location_rules.h"

#include "app/core/appmodel/app_model.h"
#include "app/gui/kit/style/type_scale.h"

#include <cmath>

namespace quillo {

bool sameSpot(const Place& a, const Place& b)
{
    // Each axis is checked on its own with a strict bound: a difference of 0.000005 on both axes
    // matches, while exactly 0.00001 on either does not.
    return std::abs(a.latitude - b.latitude) < 0.00001 && std::abs(a.longitude - b.longitude) < 0.00001;
}

ChangeLocationInputs changeLocationInputs(const AppModel& model)
{
    ChangeLocationInputs in;
    if (model.sessionRecord().session()) {
        in.sessionPlace = model.sessionRecord().session()->place;
    }
    in.selected = model.placeChoice().selected();
    in.busy = model.busy();
    in.canChange = model.sessionControls().canChange();
    in.canTeleportLive = model.sessionControls().canTeleportLive();
    in.canRestore = model.sessionControls().canRestore();
    return in;
}

ChangeLocationLayout changeLocationLayout(const ChangeLocationInputs& in)
{
    ChangeLocationLayout out;
    const bool live = in.sessionPlace.has_value();
    out.subtitle = live ? QStringLiteral("Your phone is using a simulated location.")
                        : QStringLiteral("Pick a place, choose how long, and start.");
    out.showLiveCard = live;
    out.showDuration = !live;

    // During a session the selection gets the card only if it lies elsewhere, and at the session's
    // own spot no place card shows. Without a session and without a selection, the empty card
    // shows instead.
    if (in.selected && !(live && sameSpot(*in.selected, *in.sessionPlace))) {
        out.placeCard = PlaceCardKind::selected;
        out.placeEyebrow = live ? QStringLiteral("New target pin") : QStringLiteral("Selected location");
        out.placeTitle = live ? style::TypeScale::livePlaceTitle : style::TypeScale::placeTitle;
    } else if (!live) {
        // A live session with no other selected spot leaves placeCard at none.
        out.placeCard = PlaceCardKind::empty;
    }

    if (live) {
        out.showTeleport = in.canTeleportLive;
        out.showRestore = true;
        out.restoreWorking = in.busy == Busy::restoring;
        out.restoreText = out.restoreWorking ? QStringLiteral("Restoring…") : QStringLiteral("Restore real location");
        // Also enabled while restoring, so the widget keeps the button active with its working
        // state.
        out.restoreEnabled = in.canRestore || out.restoreWorking;
    } else {
        out.showPrimary = true;
        out.primaryWorking = in.busy == Busy::changing;
        out.primaryText =
            out.primaryWorking ? QStringLiteral("Changing location…") : QStringLiteral("Change location here");
        out.primaryEnabled = in.canChange;
        // primaryEnabled stays just canChange, while the look also counts working; the widget
        // combines the two for setEnabled.
        out.primaryLooksEnabled = in.canChange || out.primaryWorking;
    }
    return out;
}

} // namespace quillo
