// Each look of the glyph button keeps its own pointer, focus policy and focus ring, and the help is both the
// tooltip and the accessible name.
#include "app/gui/kit/glyph_button.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QFocusEvent>
#include <gtest/gtest.h>

namespace quillo {
namespace {

TEST(GlyphButton, EachLookKeepsItsPointerFocusAndRing)
{
    struct Row {
        const char* name;
        GlyphLook look;
        Qt::CursorShape cursor;
        Qt::FocusPolicy focus;
        bool ring;
    };
    const Row rows[] = {
        {"tool", GlyphLook::tool, Qt::PointingHandCursor, Qt::StrongFocus, true},
        {"plain", GlyphLook::plain, Qt::PointingHandCursor, Qt::StrongFocus, true},
        {"inField", GlyphLook::inField, Qt::ArrowCursor, Qt::TabFocus, true},
    };
    uitest::AnimationsOff still;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget window;
        auto* button = new GlyphButton(row.look, SymbolName("star"), 12.5, BrandColor::secondary, &window);
        button->setHelp(QStringLiteral("Save to Favorites"));
        button->resize(30, 30);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_EQ(button->toolTip(), QStringLiteral("Save to Favorites"));
        EXPECT_EQ(button->accessibleName(), QStringLiteral("Save to Favorites"));
        EXPECT_EQ(button->cursor().shape(), row.cursor);
        EXPECT_EQ(button->focusPolicy(), row.focus);

        const QImage unfocused = uitest::render(button);
        QFocusEvent byTab(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(button, &byTab);
        button->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(uitest::render(button) != unfocused, row.ring);
    }
}

} // namespace
} // namespace quillo
