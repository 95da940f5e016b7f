// "Find a Place" (Ctrl+F) in the whole window: the map search's field takes the focus as a shortcut gives it, its
// text selected so that a new place typed replaces the last one, and its card shows the keyboard's ring. So it does
// when the field had the focus already, from a click that put only a caret in it.
#include "app/gui/shell/root_view.h"
#include "app/gui/workspace/map_workspace.h"
#include "app/gui/workspace/search_column.h"

#include "support/window_rig.h"
#include "ui_test_support.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace quillo;
using namespace shelltest;

namespace {

// Whether the ring's tone (the info blue, which the field's card uses for nothing else) shows on the card's outline.
bool cardRinged(WindowRig& rig, SearchColumn* column)
{
    const QImage shot = uitest::paintShown(rig.window.get());
    const QRectF card = column->fieldRect().translated(uitest::positionIn(column, rig.window.get()));
    const qreal ratio = shot.devicePixelRatio();
    const QRect area = QRectF(card.topLeft() * ratio, card.size() * ratio).toAlignedRect().intersected(shot.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            if (qBlue(pixel) - qRed(pixel) > 40) {
                return true;
            }
        }
    }
    return false;
}

// The field holding the place last chosen with it, and the focus elsewhere (the map took it) or, clicked into, in it.
SearchColumn* searchAndChoose(WindowRig& rig)
{
    auto* pane = qobject_cast<MapWorkspace*>(rig.window->rootView().mapPane());
    rig.press(Qt::Key_F, Qt::ControlModifier);
    rig.type(QStringLiteral("eiffel"));
    EXPECT_TRUE(coretest::settle([&] { return pane->searchColumn()->rows().size() == 1; }));
    rig.press(Qt::Key_Return);
    EXPECT_EQ(pane->searchColumn()->field()->text(), QStringLiteral("Eiffel Tower"));
    EXPECT_FALSE(pane->searchColumn()->field()->hasFocus());
    return pane->searchColumn();
}

void expectFoundAsByShortcut(WindowRig& rig, SearchColumn* column)
{
    QLineEdit* field = column->field();
    rig.press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selectedText(), QStringLiteral("Eiffel Tower"));
    EXPECT_TRUE(cardRinged(rig, column));
    rig.type(QStringLiteral("louvre"));
    EXPECT_EQ(field->text(), QStringLiteral("louvre"));
}

} // namespace

TEST(FindAPlace, SelectsTheFieldsTextAndRingsItsCard)
{
    uitest::AnimationsOff still;
    for (const auto& [scheme, schemeName] : {std::pair{ColorScheme::light, "light"}, {ColorScheme::dark, "dark"}}) {
        WindowRig rig(scheme);
        SearchColumn* column = searchAndChoose(rig);
        rig.press(Qt::Key_F, Qt::ControlModifier);
        uitest::saveScreenshot(uitest::paintShown(rig.window.get()), QStringLiteral("window"),
                               QStringLiteral("search-after-find-a-place-%1").arg(schemeName));
        column->field()->clearFocus();
        expectFoundAsByShortcut(rig, column);
    }
}

TEST(FindAPlace, SelectsTheTextOfAFieldThatHadTheFocusFromAClick)
{
    uitest::AnimationsOff still;
    WindowRig rig;
    SearchColumn* column = searchAndChoose(rig);
    rig.click(column->field());
    ASSERT_TRUE(column->field()->hasFocus());
    ASSERT_FALSE(cardRinged(rig, column));
    column->field()->deselect();
    expectFoundAsByShortcut(rig, column);
}
