#pragma once
// The History page: the places the phone accepted, newest first, with a filter, reuse and favorite actions, and
// clearing everything after a confirmation.
#include "app/core/model/history_entry.h"

#include <QList>
#include <QWidget>

#include <memory>

namespace quillo {

class AbbreviatedDates;
class CapsuleButton;
class ConfirmationService;
class EmptyLibraryCard;
class LibrarySearchField;
class NoMatchLine;
class PlaceCardRow;
class PlaceChoice;
class PlaceLibrary;
class RefreshCoalescer;
class RouteEditor;
template <typename Row, typename Entry>
class RowList;

class HistoryView : public QWidget {
    Q_OBJECT
public:
    // Shows the library's history; a place is used through the place choice, which also opens the section the
    // empty state leads to, and added to the route being edited.
    HistoryView(PlaceLibrary& library, PlaceChoice& placeChoice, RouteEditor& routeEditor, QWidget* parent = nullptr);
    ~HistoryView() override;

    // Who asks before clearing; the window's message box unless replaced (tests answer for the user).
    void setConfirmationService(std::shared_ptr<ConfirmationService> service);

    LibrarySearchField* searchField() const { return m_search; }
    CapsuleButton* clearButton() const { return m_clear; }
    const QList<PlaceCardRow*>& rows() const;
    EmptyLibraryCard* emptyCard() const { return m_empty; }
    NoMatchLine* noMatchLine() const { return m_noMatch; }
    bool confirmingClear() const { return m_confirmClear; }
    void refreshNow();

private:
    void refresh();
    void askToClear();

    PlaceLibrary& m_library;
    PlaceChoice& m_placeChoice;
    RouteEditor& m_routeEditor;
    std::shared_ptr<ConfirmationService> m_confirm;
    bool m_confirmClear = false;
    RefreshCoalescer* m_refresh;
    std::unique_ptr<AbbreviatedDates> m_dates;
    CapsuleButton* m_clear;
    LibrarySearchField* m_search;
    EmptyLibraryCard* m_empty;
    NoMatchLine* m_noMatch;
    QWidget* m_listBox;
    RowList<PlaceCardRow, HistoryEntry>* m_list;
};

} // namespace quillo
