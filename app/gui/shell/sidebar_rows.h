#pragma once
// The sidebar's rows: which section each selects, its title, its symbols, its shortcut hint, and the count it
// carries.
#include "app/core/model/modes.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillo {

class PlaceLibrary;
class RouteEditor;

struct SidebarRowInfo {
    AppSection section;
    QString title;
    QString symbol;
    QString selectedSymbol;
    QString hint; // the menu shortcut as the desktop writes it; empty for none
};

// How a row draws its symbol: a selected row its filled variant, any other row the outline form. Where the icon
// font has a single glyph for both forms, the outline is traced from it.
struct RowSymbol {
    QString name;
    bool traced = false;
};
RowSymbol rowSymbol(const SidebarRowInfo& info, bool selected);

// The "Simulate" group and the "Library" group, in order.
const QList<SidebarRowInfo>& simulateRows();
const QList<SidebarRowInfo>& libraryRows();

// Route stops, favourites with saved routes, history entries; none for the other sections and for 0.
std::optional<qsizetype> sidebarBadgeCount(const PlaceLibrary& library, const RouteEditor& route, AppSection section);

} // namespace quillo
