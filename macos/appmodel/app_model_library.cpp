// Places, library and GPX operations.
#include "macos/appmodel/app_model.h"

namespace quillo {

// Each operation in this group has an empty body, so calling it leaves the model as it was, and
// isFavorite answers false for any place.
void AppModel::pick(const Coordinate&) {}

void AppModel::requestSearchFocus() {}

void AppModel::select(const Place&, bool) {}

void AppModel::use(const Place&) {}

bool AppModel::isFavorite(const Place&) const
{
    return false;
}

void AppModel::removeHistory(const HistoryEntry&) {}

void AppModel::copyCoordinates(const Place&) {}

void AppModel::saveCurrentRoute() {}

void AppModel::loadSavedRoute(const SavedRoute&) {}

// Both optional arguments are ignored, so a present or absent name or coordinate list gives the
// same result.
void AppModel::exportGPX(const std::optional<QString>&, const std::optional<QList<Coordinate>>&) {}

void AppModel::importGPX() {}

} // namespace quillo
