#pragma once
// The pane's search: the text, the results and the flags the search column shows, the 250 ms debounce and the
// generation counter that lets only the newest search publish. The column widget renders this state and
// forwards the user's edits here; tests drive it directly.
#include "app/core/appmodel/cancel_token.h"
#include "app/core/appmodel/map_region.h"
#include "app/core/model/place.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace quillo {

class AppModel;

class MapSearch final : public QObject {
    Q_OBJECT
public:
    // Places for the trimmed text near a region; never fails (an empty list for nothing found).
    using SearchFunction = std::function<QCoro::Task<QList<Place>>(QString text, MapRegion near)>;

    MapSearch(AppModel& model, SearchFunction search, QObject* parent = nullptr);

    const QString& query() const { return m_query; }
    const QList<Place>& results() const { return m_results; }
    bool searchedEmpty() const { return m_searchedEmpty; }
    bool searching() const { return m_searching; }
    qint64 generation() const { return m_generation; }
    bool focused() const { return m_focused; }
    // The notice under the field: the last search found nothing and the field is not empty.
    bool showsEmptyNotice() const { return m_results.isEmpty() && m_searchedEmpty && !m_query.isEmpty(); }

    // The field's text changed (typing, pasting, the clear button).
    void setQuery(const QString& text);
    void choose(const Place& place);
    // Return in the field: the first result, or the typed coordinates.
    void chooseFirst();
    // Escape: close the card and leave the field; the text and a pending search stay.
    void escape();
    void clear();
    // A click on the map closes the card and takes the focus from the field.
    void mapClicked();
    void setFocused(bool focused);

    std::chrono::milliseconds debounce{250};

Q_SIGNALS:
    void changed();
    // The field should take (true) or give up (false) the keyboard focus.
    void focusRequested(bool focused);

private:
    void scheduleSearch(const QString& text);
    void cancelPending();
    void applyQuery(const QString& text);
    QCoro::Task<> run(qint64 generation, QString text, MapRegion region, CancelToken token);

    AppModel& m_model;
    SearchFunction m_search;
    QString m_query;
    QList<Place> m_results;
    bool m_searchedEmpty = false;
    bool m_searching = false;
    std::optional<CancelToken> m_searchTask;
    qint64 m_generation = 0;
    bool m_ignoreQueryChange = false;
    bool m_focused = false;
};

} // namespace quillo
