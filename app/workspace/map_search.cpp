/*
 * Holds the search field's state and runs debounced searches through the injected search function.
 * Each new text cancels the pending search and bumps a generation counter, and a run publishes
 * results only if its generation is still current after both the debounce sleep and the search
 * await. Choosing a result or typed coordinates acts on the model, sets a one-shot flag so the
 * resulting text change does not start a new search, and clears the results. Every state change
 * emits `changed()`.
 */
#include "app/workspace/map_search.h"

#include "app/appmodel/app_model.h"
#include "app/model/geocoder.h"

namespace quillo {

MapSearch::MapSearch(AppModel& model, SearchFunction search, QObject* parent)
    : QObject(parent)
    , model_(model)
    , search_(std::move(search))
{}

void MapSearch::setQuery(const QString& text)
{
    // Identical text starts no search and emits nothing.
    if (text == query_) {
        return;
    }
    applyQuery(text);
}

void MapSearch::applyQuery(const QString& text)
{
    query_ = text;
    // The flag is consumed by exactly one text change, the one `choose` makes itself.
    if (ignoreQueryChange_) {
        ignoreQueryChange_ = false;
    } else {
        scheduleSearch(text);
    }
    emit changed();
}

void MapSearch::cancelPending()
{
    if (searchTask_) {
        searchTask_->cancel();
    }
}

void MapSearch::scheduleSearch(const QString& text)
{
    cancelPending();
    // Bumping the generation before the empty check also invalidates a run that is already past
    // its cancel checks.
    const qint64 generation = ++generation_;
    const QString trimmed = text.trimmed();
    // Whitespace-only text clears the results at once without waiting for the debounce.
    if (trimmed.isEmpty()) {
        results_.clear();
        searchedEmpty_ = false;
        searching_ = false;
        return;
    }
    CancelToken token;
    searchTask_ = token;
    run(generation, trimmed, model_.mapRegion(), token);
}

QCoro::Task<> MapSearch::run(qint64 generation, QString text, MapRegion region, CancelToken token)
{
    QPointer<MapSearch> self(this);
    // The guarded pointer lets the coroutine detect that the object was destroyed during either
    // await.
    co_await cancellableSleep(token, debounce);
    // If "a" is typed and then "ab" within 250 ms, the first run wakes with a cancelled token and
    // generation 1 ≠ 2, and it returns silently.
    if (!self || token.isCancelled() || self->generation_ != generation) {
        co_return;
    }
    self->searching_ = true;
    self->searchedEmpty_ = false;
    emit self->changed();
    QList<Place> found;
    if (self->search_) {
        found = co_await self->search_(text, region);
    }
    // This recheck after the search drops results that arrive after a newer query or a choice has
    // taken over.
    if (!self || token.isCancelled() || self->generation_ != generation) {
        co_return;
    }
    self->results_ = found;
    self->searchedEmpty_ = found.isEmpty();
    self->searching_ = false;
    emit self->changed();
}

void MapSearch::choose(const Place& place)
{
    cancelPending();
    ++generation_;
    ignoreQueryChange_ = true;
    QString text;
    // In the route section without a session, the place becomes a stop and the field empties;
    // otherwise it is selected and its title fills the field.
    if (model_.section() == AppSection::route && !model_.session()) {
        model_.addStop(place);
    } else {
        model_.select(place, true);
        text = place.title;
    }
    if (text != query_) {
        applyQuery(text);
    } else {
        ignoreQueryChange_ = false; // no change of the text follows to consume it
    }
    results_.clear();
    searching_ = false;
    setFocused(false);
    emit changed();
}

void MapSearch::chooseFirst()
{
    if (!results_.isEmpty()) {
        choose(results_.front());
        return;
    }
    // With no results, the query may still parse as typed coordinates.
    const std::optional<Coordinate> coordinate = Geocoder::parseCoordinate(query_);
    if (!coordinate) {
        return;
    }
    cancelPending();
    ++generation_;
    if (model_.section() == AppSection::route && !model_.session()) {
        model_.addStop(Place::picked(*coordinate));
        // Here the flag is not set, so emptying the field goes through `scheduleSearch` and also
        // clears the empty-search flag.
        if (!query_.isEmpty()) {
            applyQuery(QString());
        }
    } else {
        model_.pick(*coordinate);
        // Bumping the focus counter asks the camera to move to the picked point, while the field
        // keeps the typed text.
        model_.setMapFocus(model_.mapFocus() + 1);
    }
    results_.clear();
    searching_ = false;
    setFocused(false);
    emit changed();
}

void MapSearch::escape()
{
    results_.clear();
    searchedEmpty_ = false;
    setFocused(false);
    emit changed();
}

void MapSearch::clear()
{
    results_.clear();
    searchedEmpty_ = false;
    // When the query is already empty, `setQuery` returns early, and only the explicit clears and
    // signal here take effect.
    setQuery(QString());
    emit changed();
}

void MapSearch::mapClicked()
{
    results_.clear();
    setFocused(false);
    emit changed();
}

// The focus request is emitted only on an actual change, so repeated calls do not resend it.
void MapSearch::setFocused(bool focused)
{
    if (focused == focused_) {
        return;
    }
    focused_ = focused;
    emit focusRequested(focused);
}

} // namespace quillo
