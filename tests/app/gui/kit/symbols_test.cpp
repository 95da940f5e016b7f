// Every symbol name the window uses resolves to a glyph the symbol font really has.
#include "app/gui/kit/symbols.h"

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace quillo {
namespace {

// Every symbol name that the window's screens ask for, including names that arrive at run time from tables.
const char* const screenSymbols[] = {
    "apps.iphone",
    "arrow.clockwise",
    "arrow.counterclockwise",
    "arrow.down",
    "arrow.down.circle",
    "arrow.left",
    "arrow.left.arrow.right",
    "arrow.right",
    "arrow.triangle.2.circlepath",
    "arrow.up",
    "arrow.up.arrow.down",
    "arrow.uturn.backward",
    "battery.100",
    "bell.badge.fill",
    "bicycle",
    "cable.connector",
    "car.fill",
    "checkmark",
    "checkmark.circle",
    "checkmark.circle.fill",
    "checkmark.shield",
    "chevron.down",
    "chevron.left",
    "chevron.right",
    "chevron.up",
    "chevron.up.chevron.down",
    "circle.lefthalf.filled",
    "clock",
    "clock.fill",
    "doc.on.doc",
    "dot.radiowaves.left.and.right",
    "dpad",
    "dpad.fill",
    "ellipsis.circle.fill",
    "exclamationmark.circle",
    "exclamationmark.circle.fill",
    "exclamationmark.triangle",
    "figure.walk",
    "gear",
    "gearshape",
    "gearshape.2",
    "gearshape.fill",
    "hammer.fill",
    "hand.raised.fill",
    "hand.raised.slash.fill",
    "hand.tap",
    "hand.tap.fill",
    "hourglass",
    "info.circle",
    "info.circle.fill",
    "iphone",
    "laptopcomputer",
    "line.diagonal",
    "list.bullet.rectangle",
    "list.number",
    "location",
    "location.fill",
    "location.north.fill",
    "lock.fill",
    "lock.open",
    "lock.shield",
    "lock.shield.fill",
    "magnifyingglass",
    "mappin.and.ellipse",
    "mappin.circle.fill",
    "minus",
    "moon.fill",
    "pause.fill",
    "play.fill",
    "plus",
    "plus.circle.fill",
    "point.topleft.down.to.point.bottomright.curvepath",
    "questionmark.circle",
    "repeat",
    "road.lanes",
    "scope",
    "shippingbox",
    "sidebar.left",
    "slider.horizontal.3",
    "smartphone",
    "square.and.arrow.down",
    "square.and.arrow.up",
    "star",
    "star.fill",
    "stethoscope",
    "sun.max.fill",
    "trash",
    "wifi",
    "wifi.exclamationmark",
    "xmark",
    "xmark.circle.fill",
};

TEST(Symbols, EveryNameTheScreensUseResolves)
{
    for (const char* name : screenSymbols) {
        EXPECT_TRUE(SymbolName::find(QString::fromLatin1(name)).has_value()) << name;
    }
    EXPECT_FALSE(SymbolName::find(u"no.such.symbol").has_value());
    // A name from a table of texts falls back to the caller's symbol only where it is unknown.
    EXPECT_TRUE(SymbolName::findOr(u"trash", SymbolName("iphone")) == SymbolName("trash"));
    EXPECT_TRUE(SymbolName::findOr(u"no.such.symbol", SymbolName("iphone")) == SymbolName("iphone"));
}

TEST(Symbols, EveryNameTheAppsSourcesAskForResolves)
{
    // Literal names are checked while compiling; this also covers names kept as text for SymbolName::find and
    // tables of names, so a typo fails here rather than painting nothing.
    const QRegularExpression asked(QStringLiteral(
        R"re((?:SymbolName(?:::find)?\(\s*u?|[sS]ymbol(?:Name)?\s*[=:,]\s*u?|systemImage\s*[=:,]\s*u?)"([a-z0-9.]+)")re"));
    int found = 0;
    QDirIterator files(QStringLiteral(QUILLO_SOURCE_DIR "/app"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = asked.globalMatch(text); match.hasNext();) {
            const QString name = match.next().captured(1);
            ++found;
            EXPECT_TRUE(SymbolName::find(name).has_value())
                << name.toStdString() << " in " << file.fileName().toStdString();
        }
    }
    EXPECT_GT(found, 0);
}

TEST(Symbols, EveryGlyphOfTheTableIsInTheSymbolFont)
{
    const QRawFont font = QRawFont::fromFont(symbolFont(16));
    ASSERT_TRUE(font.isValid());
    ASSERT_EQ(font.familyName(), QString::fromLatin1(symbolFontFamily));
    for (const SymbolEntry& entry : allSymbols()) {
        EXPECT_TRUE(font.supportsCharacter(QChar(entry.glyph))) << entry.name << " -> " << entry.materialName;
    }
}

// The sidebar symbol shows its narrow panel (three small blocks, with gaps between them) on the left, where the
// window's sidebar is; the wide solid block is on the right.
TEST(Symbols, SidebarSymbolHasItsPanelOnTheLeft)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        paintSymbol(painter, QRectF(0, 0, 64, 64), SymbolName("sidebar.left"), 48, Qt::black);
    }
    int left = 64;
    int right = -1;
    int top = 64;
    int bottom = -1;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (qAlpha(image.pixel(x, y)) > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_LT(left, right);
    // Rows of the glyph without ink in a column near one edge: the gaps between the panel's blocks.
    const auto gapsAt = [&](int x) {
        int gaps = 0;
        for (int y = top; y <= bottom; ++y) {
            gaps += qAlpha(image.pixel(x, y)) <= 128 ? 1 : 0;
        }
        return gaps;
    };
    const int width = right - left;
    EXPECT_GT(gapsAt(left + width / 10), 0);
    EXPECT_EQ(gapsAt(right - width / 4), 0);
}

// An outlined symbol repainted after other symbols were drawn at other sizes (the window's buttons, its pill) is the
// same picture as its first paint: a partial repaint of a sidebar row must leave what a full repaint draws.
TEST(Symbols, AnOutlineRepaintsTheSameAfterOtherSymbolsWereDrawn)
{
    const auto outline = [] {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        paintSymbolOutline(painter, QRectF(3, 2, 18, 36), SymbolName("location"), 13, Qt::black);
        return image;
    };
    const QImage first = outline();
    const char* const others[] = {"pause.fill", "play.fill", "plus", "minus", "arrow.uturn.backward", "gearshape"};
    const qreal sizes[] = {9.5, 10, 10.5, 11, 12, 12.5, 14};
    for (const char* name : others) {
        for (const qreal size : sizes) {
            QImage scratch(32, 32, QImage::Format_RGB32);
            QPainter painter(&scratch);
            paintSymbol(painter, QRectF(0, 0, 32, 32), *SymbolName::find(QString::fromLatin1(name)), size, Qt::black);
            painter.end();
            EXPECT_EQ(outline(), first) << name << " at " << size;
        }
    }
}

TEST(Symbols, NamesWrittenInCodeAreCheckedWhileCompiling)
{
    // The constructor is consteval: an unknown literal would not compile, a known one gives its glyph.
    constexpr SymbolName minus("minus");
    EXPECT_EQ(minus.name(), QStringLiteral("minus"));
    EXPECT_EQ(minus.glyph(), QChar(0xE15B));
    EXPECT_TRUE(SymbolName::find(u"minus") == minus);
}

} // namespace
} // namespace quillo
