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

// The ring lies wholly on the button, at every device pixel ratio: along the middle of its top edge the ring's two
// pixels are of one colour. A ring drawn on the edge itself loses its outer half pixel to the button's bounds, and its
// inner pixel row is then only partly covered.
TEST(GlyphButton, TheRingLiesWhollyOnTheButton)
{
    uitest::AnimationsOff still;
    for (const GlyphLook look : {GlyphLook::tool, GlyphLook::plain, GlyphLook::inField}) {
        for (const qreal ratio : {1.0, 1.5, 2.0}) {
            SCOPED_TRACE(testing::Message() << int(look) << " at " << ratio);
            QWidget window;
            auto* button = new GlyphButton(look, SymbolName("star"), 12.5, BrandColor::secondary, &window);
            button->resize(30, 30);
            window.show();
            const QColor ground = uitest::probe(uitest::render(button, ratio), QPointF(15, 0.25));
            QFocusEvent byTab(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(button, &byTab);
            const QImage image = uitest::render(button, ratio);
            const QColor outer = uitest::probe(image, QPointF(15, 0.25));
            const QColor inner = uitest::probe(image, QPointF(15, 1.75));
            EXPECT_FALSE(uitest::near(outer, ground, 8)) << "no ring";
            EXPECT_TRUE(uitest::near(outer, inner, 8))
                << "outer " << outer.name().toStdString() << ", inner " << inner.name().toStdString();
        }
    }
}

} // namespace
} // namespace quillo
