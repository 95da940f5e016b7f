// Route editing, pace and road path.
#include "macos/appmodel/app_model.h"

namespace quillo {

// The route editing calls in this group have empty bodies and leave the stops as they were.
void AppModel::addStop(const Place&) {}

void AppModel::useSelectedAsRouteStart() {}

void AppModel::addStopFromLibrary(const Place&) {}

void AppModel::removeStop(const Place&) {}

void AppModel::moveStop(qint64, qint64) {}

void AppModel::reverseStops() {}

void AppModel::clearStops() {}

void AppModel::recalculateRoadRoute() {}

void AppModel::setPace(TravelPace) {}

// The pace and route queries give fixed values: speed 0.0, an empty label, no coordinates and
// progress 0.0.
double AppModel::paceSpeed() const
{
    return 0.0;
}

QString AppModel::paceKmhLabel() const
{
    return {};
}

QList<Coordinate> AppModel::activeRouteCoordinates() const
{
    return {};
}

double AppModel::routeProgress() const
{
    return 0.0;
}

// Both checks answer false whatever the model's state.
bool AppModel::canStartRoute() const
{
    return false;
}

bool AppModel::canUseJoystick() const
{
    return false;
}

} // namespace quillo
