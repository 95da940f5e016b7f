// A framed button while its action runs: the spinner in the button's own text colour (which reads on the accent
// in both appearances, where a fixed white would vanish on the dark appearance's light accent), the style's look
// kept, and no clicks, keys or shortcuts taken.
#include "app/gui/kit/hoverable_button.h"
#include "ui_test_support.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using quillo::style::operator""_px;

namespace quillo {
namespace {

using uitest::probe;

TEST(WorkingButton, SpinnerTakesTheButtonsTextColourInBothAppearances)
{
    uitest::AnimationsOff still;
    struct Row {
        ButtonStyle style;
        const char* name;
    };
    const Row rows[] = {
        {PrimaryButtonStyle{true, {.height = 42_px}}, "primary"},
        {PrimaryButtonStyle{false, {.height = 42_px}}, "primary-disabled-look"},
        {DestructiveButtonStyle{{.height = 42_px}}, "destructive"},
    };
    for (const Row& row : rows) {
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            auto* button = new HoverableButton(QString(), row.style);
            button->setWorking(true);
            auto stage = uitest::stage(button, scheme, 280);
            const QImage shot = uitest::saveScreenshot(
                stage.get(), QStringLiteral("kit"),
                QStringLiteral("working-") + QString::fromLatin1(row.name) +
                    (scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
            const QColor text = lookOf(row.style).foreground.resolve(scheme);
            // Some fills are translucent over the window's background.
            const QColor fill =
                uitest::over(lookOf(row.style).normal.resolve(scheme), brandColor(BrandColor::windowBg, scheme));
            const QPointF centre =
                uitest::positionIn(button, stage.get()) + QPointF(button->width() / 2.0, button->height() / 2.0);
            // The spinner's ring sits in the middle of the button; its arc is the text colour.
            const QRectF spinner = button->spinnerRect().translated(uitest::positionIn(button, stage.get()));
            EXPECT_TRUE(uitest::holdsColor(shot, spinner, text)) << row.name;
            EXPECT_TRUE(uitest::near(probe(shot, centre + QPointF(0, 14)), fill, 6)) << row.name;
        }
    }
}

TEST(WorkingButton, KeepsItsLookAndTakesNoClicksKeysOrShortcuts)
{
    uitest::AnimationsOff still;
    HoverableButton button(QStringLiteral("Changing location…"), PrimaryButtonStyle{true, {.height = 42_px}});
    button.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    button.resize(280, 42);
    button.show();
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    button.setWorking(true);
    EXPECT_TRUE(button.look().enabled);
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    QTest::keyClick(&button, Qt::Key_Space);
    QTest::keyClick(&button, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks.count(), 0);

    button.setWorking(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_EQ(clicks.count(), 1);
}

} // namespace
} // namespace quillo
