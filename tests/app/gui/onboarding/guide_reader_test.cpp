// What a screen reader finds of the guide, read through Qt's accessibility interfaces as a reader's bridge reads them:
// every illustration says the words it paints, where it paints them; the instruction rows keep their titles as written,
// "&" included, and bind no key; the current step's chip is the selected one.
#include "support/guide_harness.h"

#include <QAccessible>

#include <gtest/gtest.h>

using namespace quillo;
using namespace guidetest;

namespace {

// Moves the guide to a step by clicking the chip named after the step's raw value, then lets the
// harness settle before anything is read.
void showStep(GuideHarness& g, OnboardingStep step)
{
    g.button(QStringLiteral("stepChip.%1").arg(rawValue(step)))->click();
    g.settle();
}

// Gives null for a null widget instead of querying, so a missing object name yields a failed check
// rather than a crash.
QAccessibleInterface* readerFace(QWidget* widget)
{
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

// The painted words a widget's interface has as children of its own (children that are no widget), with each one's
// role, checked to stand inside the widget.
QStringList paintedWordsOf(QWidget* widget)
{
    QStringList words;
    QAccessibleInterface* face = readerFace(widget);
    // EXPECT rather than ASSERT, because ASSERT cannot return a value. The failure is recorded,
    // and the empty list returned also makes the caller's comparison fail.
    EXPECT_NE(face, nullptr);
    if (!face) {
        return words;
    }
    // Accessible rectangles are in screen coordinates, so the widget's bounds are mapped to global
    // coordinates before the containment check.
    const QRect inside(widget->mapToGlobal(QPoint()), widget->size());
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        // Skips null children and children backed by an object, such as real child widgets, so
        // only widget-less painted elements count.
        if (!child || child->object()) {
            continue;
        }
        EXPECT_TRUE(child->isValid());
        // A reader walks the tree both ways, so parent and indexOfChild must lead back to the same
        // child.
        EXPECT_EQ(child->parent(), face);
        EXPECT_EQ(face->indexOfChild(child), i);
        EXPECT_FALSE(child->state().invisible);
        const QRect box = child->rect();
        EXPECT_FALSE(box.isEmpty()) << child->text(QAccessible::Name).toStdString();
        EXPECT_TRUE(inside.contains(box)) << child->text(QAccessible::Name).toStdString();
        // Hit-testing the centre of the box must find the same child, so pointing at the painted
        // words reaches them.
        EXPECT_EQ(face->childAt(box.center().x(), box.center().y()), child)
            << child->text(QAccessible::Name).toStdString();
        // A heading is prefixed "heading: ", static text gets no prefix, and any other role gets
        // "other: ", so a wrong role shows up in the compared list.
        const QString role = child->role() == QAccessible::Heading      ? QStringLiteral("heading: ")
                             : child->role() == QAccessible::StaticText ? QString()
                                                                        : QStringLiteral("other: ");
        words << role + child->text(QAccessible::Name);
    }
    return words;
}

} // namespace

TEST(GuideReader, TheWelcomeAndReadyIllustrationsSayTheirWords)
{
    GuideHarness g;
    // The heading comes first, then each feature's title followed by its description, in painting
    // order.
    EXPECT_EQ(paintedWordsOf(g.find(QStringLiteral("welcomeVisual"))),
              (QStringList{
                  QStringLiteral("heading: Quillo for Linux"),
                  QStringLiteral("Location simulator for iPhone"),
                  QStringLiteral("Change Location"),
                  QStringLiteral("Move to any address, coordinates, or Maps link worldwide."),
                  QStringLiteral("Simulate Route & GPX"),
                  QStringLiteral("Follow real roads or multi-stop paths with pause, loop & GPX."),
                  QStringLiteral("Move Freely"),
                  QStringLiteral("Steer smoothly in 360° with hands-free Auto-Move and instant Restore Real Location."),
              }));
    showStep(g, OnboardingStep::ready);
    EXPECT_EQ(paintedWordsOf(g.find(QStringLiteral("readyVisual"))),
              (QStringList{QStringLiteral("heading: Ready to simulate"),
                           QStringLiteral("Click Open Quillo to launch the map workspace.")}));
}

TEST(GuideReader, TheCableDiagramSaysWhatItShowsAsThePhoneComes)
{
    GuideHarness g;
    showStep(g, OnboardingStep::connect);
    QWidget* diagram = g.find(QStringLiteral("connectVisual"));
    EXPECT_EQ(paintedWordsOf(diagram),
              (QStringList{QStringLiteral("Computer"), QStringLiteral("USB"), QStringLiteral("iPhone"),
                           QStringLiteral("Plug your iPhone into a USB port on this computer")}));
    // After the harness reports one phone, the diagram still has four texts, and its cable label
    // still reads USB.
    g.poll({coretest::iPhone(QStringLiteral("UDID-1"))});
    const QStringList words = paintedWordsOf(diagram);
    ASSERT_EQ(words.size(), 4);
    EXPECT_EQ(words[1], QStringLiteral("USB"));
    // Only the ending is fixed; the front of the status line carries the phone's details.
    EXPECT_TRUE(words[3].endsWith(QStringLiteral(" · USB"))) << words[3].toStdString();
}

TEST(GuideReader, ThePhoneScreensSayTheirWordsBeforeTheSwitcher)
{
    GuideHarness g;
    // Each row gives a step, its illustration's object name, the switcher screen index to select,
    // and the texts of that screen in order.
    const struct {
        OnboardingStep step;
        const char* visual;
        int screen;
        QStringList words;
    } screens[] = {
        {OnboardingStep::trust,
         "trustVisual",
         0,
         {QStringLiteral("Trust This Computer?"),
          QStringLiteral("Your settings and data will be accessible from this computer when connected."),
          QStringLiteral("Trust"), QStringLiteral("Don’t Trust"), QStringLiteral("Tap “Trust” on iPhone")}},
        {OnboardingStep::trust,
         "trustVisual",
         1,
         {QStringLiteral("Enter Passcode"), QStringLiteral("1 2 3"), QStringLiteral("4 5 6"), QStringLiteral("7 8 9")}},
        {OnboardingStep::developer,
         "developerVisual",
         0,
         {QStringLiteral("Settings"), QStringLiteral("Search"), QStringLiteral("General"),
          QStringLiteral("Notifications"), QStringLiteral("Privacy & Security"),
          QStringLiteral("Tap Privacy & Security")}},
        {OnboardingStep::developer,
         "developerVisual",
         1,
         {QStringLiteral("Settings"), QStringLiteral("Privacy & Security"), QStringLiteral("Location Services"),
          QStringLiteral("On"), QStringLiteral("Tracking"), QStringLiteral("SECURITY"), QStringLiteral("Lockdown Mode"),
          QStringLiteral("Off"), QStringLiteral("Developer Mode"), QStringLiteral("Off"),
          QStringLiteral("Scroll down & tap Developer Mode")}},
        {OnboardingStep::developer,
         "developerVisual",
         2,
         {QStringLiteral("Privacy & Security"), QStringLiteral("Developer Mode"), QStringLiteral("Developer Mode"),
          QStringLiteral("Restart Required"), QStringLiteral("Restart your iPhone to turn on Developer Mode."),
          QStringLiteral("Cancel"), QStringLiteral("Restart"), QStringLiteral("Toggle ON, then tap Restart")}},
        {OnboardingStep::developer,
         "developerVisual",
         3,
         {QStringLiteral("Turn On Developer Mode?"),
          QStringLiteral("After rebooting, tap Turn On and enter your iPhone passcode to activate."),
          QStringLiteral("Cancel"), QStringLiteral("Turn On"), QStringLiteral("Tap Turn On & enter passcode")}},
    };
    for (const auto& shown : screens) {
        SCOPED_TRACE(std::string(shown.visual) + " " + std::to_string(shown.screen));
        showStep(g, shown.step);
        QWidget* phone = g.find(QString::fromLatin1(shown.visual));
        ASSERT_NE(phone, nullptr);
        // The switcher's buttons are named by screen index. Settling lets the phone illustration
        // take the new screen before it is read.
        g.button(QStringLiteral("screenSwitcher.%1").arg(shown.screen))->click();
        g.settle();
        // The screen, one line to a text, then the switcher.
        EXPECT_EQ(paintedWordsOf(phone), QStringList{shown.words.join(QLatin1Char('\n'))});
        QAccessibleInterface* face = readerFace(phone);
        // The phone's interface therefore has exactly two children: the painted screen at index 0
        // and the switcher widget at index 1.
        ASSERT_EQ(face->childCount(), 2);
        EXPECT_EQ(face->child(1)->object(), g.find(QStringLiteral("screenSwitcher")));
    }
}

// The rows keep the titles as written ("&" is no mnemonic here), and bind no key (Alt and the key after an "&":
// Alt+Space for two of them).
TEST(GuideReader, InstructionRowsKeepTheirTitlesAndBindNoKey)
{
    GuideHarness g;
    showStep(g, OnboardingStep::developer);
    // The titles contain a literal "&" that must come through unchanged.
    const QStringList titles{QStringLiteral("Settings → Privacy & Security"),
                             QStringLiteral("Scroll to Developer Mode"), QStringLiteral("Toggle ON & tap Restart"),
                             QStringLiteral("Tap “Turn On” after reboot")};
    for (int i = 0; i < titles.size(); ++i) {
        auto* row = g.button(QStringLiteral("instruction.%1").arg(i));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(readerFace(row)->text(QAccessible::Name), titles[i]);
        // An empty shortcut means no "&" in the title was taken as a mnemonic.
        EXPECT_TRUE(row->shortcut().isEmpty()) << titles[i].toStdString();
    }
}

TEST(GuideReader, TheCurrentStepsChipIsSelected)
{
    GuideHarness g;
    // Collects "name: description" for every selected chip across all five steps, and checks along
    // the way that each chip is a selectable button.
    const auto selected = [&g] {
        QStringList chips;
        for (OnboardingStep step : {OnboardingStep::welcome, OnboardingStep::connect, OnboardingStep::trust,
                                    OnboardingStep::developer, OnboardingStep::ready}) {
            QAccessibleInterface* chip = readerFace(g.button(QStringLiteral("stepChip.%1").arg(rawValue(step))));
            EXPECT_EQ(chip->role(), QAccessible::Button);
            EXPECT_TRUE(chip->state().selectable);
            if (chip->state().selected) {
                chips << chip->text(QAccessible::Name) + QStringLiteral(": ") + chip->text(QAccessible::Description);
            }
        }
        return chips;
    };
    // Exactly one chip is selected, and it is the current step's.
    EXPECT_EQ(selected(), QStringList{QStringLiteral("Welcome: Current step")});
    showStep(g, OnboardingStep::developer);
    EXPECT_EQ(selected(), QStringList{QStringLiteral("Developer Mode: Current step")});
    // Once the guide has moved on to developer mode, chip stepChip.0 describes itself as Done
    // instead of Current step.
    EXPECT_EQ(readerFace(g.button(QStringLiteral("stepChip.0")))->text(QAccessible::Description),
              QStringLiteral("Done"));
}
