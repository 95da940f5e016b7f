/*
 * Holds the two fixed tables of sidebar rows and works out, for each row, which symbol form to
 * draw and which count badge to show. Each table is built on its first call and the same list is
 * returned after that. rowSymbol chooses between a row's outline and filled symbol names, and asks
 * the symbol font whether the two names share one glyph. sidebarBadgeCount reads list sizes from
 * the place library and the route editor, and gives no badge when the count is zero.
 */
#include "app/gui/shell/sidebar_rows.h"

#include "app/core/appmodel/place_library.h"
#include "app/core/appmodel/route_editor.h"
#include "app/gui/kit/symbols.h"

#include <QKeySequence>

namespace quillo {

namespace {

// Formats Ctrl plus the key in the desktop's own notation, so the hint matches what the menus
// show.
QString hintFor(Qt::Key key)
{
    return QKeySequence(Qt::CTRL | key).toString(QKeySequence::NativeText);
}

} // namespace

const QList<SidebarRowInfo>& simulateRows()
{
    // A function-local static, built once on the first call along with its hints. The order of
    // entries is the order of rows from top to bottom, which is why the keys run 1 to 3 here and 4
    // to 5 below.
    static const QList<SidebarRowInfo> rows{
        {AppSection::change, QStringLiteral("Change Location"), QStringLiteral("location"),
         QStringLiteral("location.fill"), hintFor(Qt::Key_1)},
        {AppSection::route, QStringLiteral("Simulate Route"),
         QStringLiteral("point.topleft.down.to.point.bottomright.curvepath"),
         QStringLiteral("point.topleft.down.to.point.bottomright.curvepath"), hintFor(Qt::Key_2)},
        {AppSection::joystick, QStringLiteral("Move Freely"), QStringLiteral("dpad"), QStringLiteral("dpad.fill"),
         hintFor(Qt::Key_3)},
    };
    return rows;
}

const QList<SidebarRowInfo>& libraryRows()
{
    // Settings carries an empty hint, so hintShown never shows one for that row.
    static const QList<SidebarRowInfo> rows{
        {AppSection::favorites, QStringLiteral("Favorites"), QStringLiteral("star"), QStringLiteral("star.fill"),
         hintFor(Qt::Key_4)},
        {AppSection::history, QStringLiteral("History"), QStringLiteral("clock"), QStringLiteral("clock.fill"),
         hintFor(Qt::Key_5)},
        {AppSection::settings, QStringLiteral("Settings"), QStringLiteral("gearshape"),
         QStringLiteral("gearshape.fill"), QString()},
    };
    return rows;
}

RowSymbol rowSymbol(const SidebarRowInfo& info, bool selected)
{
    // A selected row draws its filled name as it is. So does a row whose two names are equal: the
    // route row, for example, always draws its single name untraced.
    if (selected || info.symbol == info.selectedSymbol) {
        return RowSymbol{selected ? info.selectedSymbol : info.symbol, false};
    }
    // Tracing applies only when both names resolve and sameGlyph holds. If either name is unknown,
    // the outline name is drawn plainly.
    const std::optional<SymbolName> outline = SymbolName::find(info.symbol);
    const std::optional<SymbolName> filled = SymbolName::find(info.selectedSymbol);
    return RowSymbol{info.symbol, outline && filled && sameGlyph(*outline, *filled)};
}

std::optional<qsizetype> sidebarBadgeCount(const PlaceLibrary& library, const RouteEditor& route, AppSection section)
{
    // Sections not handled below keep 0. For favorites, 2 places plus 1 saved route give a badge
    // of 3.
    qsizetype count = 0;
    switch (section) {
    case AppSection::route:
        count = route.routeStops().size();
        break;
    case AppSection::favorites:
        count = library.favorites().size() + library.savedRoutes().size();
        break;
    case AppSection::history:
        count = library.history().size();
        break;
    default:
        break;
    }
    // A count of 0 becomes nullopt, so an empty list shows no badge at all rather than a "0".
    return count > 0 ? std::optional<qsizetype>(count) : std::nullopt;
}

} // namespace quillo
