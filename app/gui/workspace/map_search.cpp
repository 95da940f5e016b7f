/*
 * Holds the map pane's search: the field's text, the results and the searching and found-nothing
 * flags, announced through changed(). Each text change cancels the pending search and bumps a
 * generation; run() waits out the debounce, queries, and publishes only while its generation is
 * still newest. Choosing adds a route stop or selects the place, then closes the results and the
 * field's focus.
 */
#include "app/gui/workspace/map_search.h"

#include "app/core/appmodel/app_model.h"
#include "app/core/model/geocoder.h"

namespace quillo {

MapSearch::MapSearch(AppModel& model, SearchFunction search, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_search(std::move(search))
{}

void MapSearch::setQuery(const QString& text)
{
    if (text == m_query) {
        return;
    }
    applyQuery(text);
}

void MapSearch::applyQuery(const QString& text)
{
    m_query = text;
    if (m_ignoreQueryChange) {
        m_ignoreQueryChange = false;
    } else {
        scheduleSearch(text);
    }
    Q_EMIT changed();
}

void MapSearch::cancelPending()
{
    if (m_searchTask) {
        m_searchTask->cancel();
    }
}

void MapSearch::scheduleSearch(const QString& text)
{
    cancelPending();
    // Bumped even for empty text, so a search still sleeping or awaiting older text cannot publish
    // over the cleared list.
    const qint64 generation = ++m_generation;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        m_results.clear();
        m_searchedEmpty = false;
        m_searching = false;
        return;
    }
    CancelToken token;
    m_searchTask = token;
    run(generation, trimmed, m_model.placeChoice().mapRegion(), token);
}

QCoro::Task<> MapSearch::run(qint64 generation, QString text, MapRegion region, CancelToken token)
{
    // The search can be destroyed while the coroutine is suspended, so the guard is checked after
    // each co_await before any member is touched.
    QPointer<MapSearch> self(this);
    co_await cancellableSleep(token, debounce);
    if (!self || token.isCancelled() || self->m_generation != generation) {
        co_return;
    }
    self->m_searching = true;
    self->m_searchedEmpty = false;
    Q_EMIT self->changed();
    QList<Place> found;
    if (self->m_search) {
        found = co_await self->m_search(text, region);
    }
    if (!self || token.isCancelled() || self->m_generation != generation) {
        co_return;
    }
    self->m_results = found;
    self->m_searchedEmpty = found.isEmpty();
    self->m_searching = false;
    Q_EMIT self->changed();
}

void MapSearch::choose(const Place& place)
{
    cancelPending();
    ++m_generation;
    // Swallows the one text change made below, so putting the chosen title in the field starts no
    // new search.
    m_ignoreQueryChange = true;
    QString text;
    // In the route section with no live session the place becomes a stop and the field empties;
    // otherwise it is selected and the field shows its title.
    if (m_model.placeChoice().section() == AppSection::route && !m_model.sessionRecord().session()) {
        m_model.routeEditor().addStop(place);
    } else {
        m_model.placeChoice().select(place, true);
        text = place.title;
    }
    if (text != m_query) {
        applyQuery(text);
    } else {
        m_ignoreQueryChange = false; // no change of the text follows to consume it
    }
    m_results.clear();
    m_searching = false;
    setFocused(false);
    Q_EMIT changed();
}

void MapSearch::chooseFirst()
{
    if (!m_results.isEmpty()) {
        choose(m_results.front());
        return;
    }
    // With no results, Return falls back to reading the text as coordinates; any other text does
    // nothing.
    const std::optional<Coordinate> coordinate = Geocoder::parseCoordinate(m_query);
    if (!coordinate) {
        return;
    }
    cancelPending();
    ++m_generation;
    if (m_model.placeChoice().section() == AppSection::route && !m_model.sessionRecord().session()) {
        m_model.routeEditor().addStop(Place::picked(*coordinate));
        if (!m_query.isEmpty()) {
            applyQuery(QString());
        }
    } else {
        m_model.placeChoice().pick(*coordinate);
        m_model.placeChoice().setMapFocus(m_model.placeChoice().mapFocus() + 1);
    }
    m_results.clear();
    m_searching = false;
    setFocused(false);
    Q_EMIT changed();
}

void MapSearch::escape()
{
    m_results.clear();
    m_searchedEmpty = false;
    setFocused(false);
    Q_EMIT changed();
}

void MapSearch::clear()
{
    m_results.clear();
    m_searchedEmpty = false;
    // When the text is already empty setQuery returns at once, so the results and flag are cleared
    // here too.
    setQuery(QString());
    Q_EMIT changed();
}

void MapSearch::mapClicked()
{
    m_results.clear();
    setFocused(false);
    Q_EMIT changed();
}

void MapSearch::setFocused(bool focused)
{
    if (focused == m_focused) {
        return;
    }
    m_focused = focused;
    Q_EMIT focusRequested(focused);
}

} // namespace quillo
