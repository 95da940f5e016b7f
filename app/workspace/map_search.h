#pragma once
// The pane's search: the text, the results and the flags the search column shows, the 250 ms debounce and the
// generation counter that lets only the newest search publish. The column widget renders this state and
// forwards the user's edits here; tests drive it directly.
#include "app/appmodel/cancel_token.h"
#include "app/appmodel/map_region.h"
#include "app/model/place.h"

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

    const QString& query() const { return query_; }
    const QList<Place>& results() const { return results_; }
    bool searchedEmpty() const { return searchedEmpty_; }
    bool searching() const { return searching_; }
    qint64 generation() const { return generation_; }
    bool focused() const { return focused_; }
    // The notice under the field: the last search found nothing and the field is not empty.
    bool showsEmptyNotice() const { return results_.isEmpty() && searchedEmpty_ && !query_.isEmpty(); }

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

signals:
    void changed();
    // The field should take (true) or give up (false) the keyboard focus.
    void focusRequested(bool focused);

private:
    void scheduleSearch(const QString& text);
    void cancelPending();
    void applyQuery(const QString& text);
    QCoro::Task<> run(qint64 generation, QString text, MapRegion region, CancelToken token);

    AppModel& model_;
    SearchFunction search_;
    QString query_;
    QList<Place> results_;
    bool searchedEmpty_ = false;
    bool searching_ = false;
    std::optional<CancelToken> searchTask_;
    qint64 generation_ = 0;
    bool ignoreQueryChange_ = false;
    bool focused_ = false;
};

} // namespace quillo
