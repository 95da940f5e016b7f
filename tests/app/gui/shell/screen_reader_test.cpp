// What a screen reader hears of the window, read through Qt's accessibility interfaces as a reader's bridge reads
// them: every text the window paints says its words in a fitting role (the attention banner's message as an alert,
// titles as headings, the rest as static text), and the sidebar's sections are a list with one item selected.
#include "app/gui/kit/text_labels.h"
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/shell/window_content.h"

#include "core_harness.h"
#include "support/shell_harness.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <gtest/gtest.h>

using namespace quillo;
using namespace coretest;

namespace {

struct ReaderRig : CoreHarness {
    ReaderRig()
        : CoreHarness([](Store& store) { store.onboardingDone = true; })
        , updater([](const QUrl&) { return true; })
    {
        build();
        window = std::make_unique<MainWindow>(*model, updater,
                                              WindowContent::standard(shelltest::offlineMapServices(), updater), [] {});
        window->resize(1220, 780);
        window->show();
        // No phone is plugged in: the banner asks for one.
        EXPECT_TRUE(settle([&] { return model->devicePoll().phase() == DevicePhase::noDevice(); }));
        EXPECT_TRUE(testsupport::drainUntilIdle());
    }
    ~ReaderRig() { window->allowClose(); }

    template <typename T = QWidget>
    T* named(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    uitest::AnimationsOff still;
    UpdaterController updater;
    std::unique_ptr<MainWindow> window;
};

QAccessibleInterface* faceOf(QWidget* widget)
{
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

} // namespace

TEST(ScreenReader, TheAttentionBannersMessageIsAnAlert)
{
    ReaderRig rig;
    QWidget* card = rig.named("deviceAttentionCard");
    ASSERT_TRUE(card && card->isVisible());
    QAccessibleInterface* banner = faceOf(card);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->role(), QAccessible::AlertMessage);
    EXPECT_EQ(banner->text(QAccessible::Name), QStringLiteral("Connect a phone"));
    EXPECT_EQ(banner->text(QAccessible::Description),
              QStringLiteral("Plug in your iPhone with a USB cable and unlock the screen."));
    // Its own lines, as static text, beside the action that fixes it.
    QStringList heard;
    for (int i = 0; i < banner->childCount(); ++i) {
        QAccessibleInterface* child = banner->child(i);
        heard << QStringLiteral("%1:%2").arg(int(child->role())).arg(child->text(QAccessible::Name));
    }
    const QString staticText = QString::number(int(QAccessible::StaticText));
    EXPECT_TRUE(heard.contains(staticText + QStringLiteral(":Connect a phone"))) << heard.join(", ").toStdString();
    EXPECT_TRUE(
        heard.contains(staticText + QStringLiteral(":Plug in your iPhone with a USB cable and unlock the screen.")))
        << heard.join(", ").toStdString();
    auto* guide = card->findChild<QAbstractButton*>();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(faceOf(guide)->text(QAccessible::Name), QStringLiteral("Open USB Guide"));
}

TEST(ScreenReader, TitlesAreHeadingsAndEveryLabelSaysItsWords)
{
    ReaderRig rig;
    const struct {
        AppSection section;
        const char* titleName;
        const char* title;
    } screens[] = {
        {AppSection::change, "inspectorTitle", "Change Location"},
        {AppSection::route, "inspectorTitle", "Simulate Route"},
        {AppSection::joystick, "inspectorTitle", "Move Freely"},
        {AppSection::history, "libraryTitle", "History"},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(caseName(screen.section).toStdString());
        rig.model->placeChoice().setSection(screen.section);
        ASSERT_TRUE(testsupport::drainUntilIdle());
        QWidget* title = nullptr;
        for (QWidget* candidate : rig.window->findChildren<QWidget*>(QString::fromLatin1(screen.titleName))) {
            title = candidate->isVisible() ? candidate : title;
        }
        ASSERT_NE(title, nullptr);
        QAccessibleInterface* heading = faceOf(title);
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->role(), QAccessible::Heading);
        EXPECT_EQ(heading->text(QAccessible::Name), QString::fromUtf8(screen.title));

        // The description under the title, and every other label shown, in their words.
        int labels = 0;
        for (QWidget* label : rig.window->findChildren<QWidget*>()) {
            const auto* elided = qobject_cast<ElidedLabel*>(label);
            const auto* paragraph = qobject_cast<ParagraphLabel*>(label);
            if ((!elided && !paragraph) || !label->isVisible()) {
                continue;
            }
            const QString words = elided ? elided->text() : paragraph->text();
            QAccessibleInterface* face = faceOf(label);
            ASSERT_NE(face, nullptr);
            EXPECT_TRUE(face->role() == QAccessible::StaticText || face->role() == QAccessible::Heading)
                << label->objectName().toStdString() << " " << words.toStdString();
            EXPECT_EQ(face->text(QAccessible::Name), words) << label->objectName().toStdString();
            ++labels;
        }
        EXPECT_GE(labels, 3);
        if (QWidget* subtitle = rig.named("inspectorSubtitle"); subtitle && screen.section != AppSection::history) {
            EXPECT_FALSE(faceOf(subtitle)->text(QAccessible::Name).isEmpty());
        }
    }
}

TEST(ScreenReader, TheSidebarIsAListOfSectionsWithOneSelected)
{
    ReaderRig rig;
    const auto rowsOf = [&](const char* listName) {
        QList<QAccessibleInterface*> rows;
        QAccessibleInterface* list = faceOf(rig.named(listName));
        EXPECT_NE(list, nullptr) << listName;
        if (!list) {
            return rows;
        }
        EXPECT_EQ(list->role(), QAccessible::List) << listName;
        for (int i = 0; i < list->childCount(); ++i) {
            rows << list->child(i);
        }
        return rows;
    };
    EXPECT_EQ(faceOf(rig.named("sidebarList_Simulate"))->text(QAccessible::Name), QStringLiteral("Simulate"));
    EXPECT_EQ(faceOf(rig.named("sidebarList_Library"))->text(QAccessible::Name), QStringLiteral("Library"));
    const QList<QAccessibleInterface*> rows = rowsOf("sidebarList_Simulate") + rowsOf("sidebarList_Library");
    ASSERT_EQ(rows.size(), 6);
    const auto selectedTitles = [&rows] {
        QStringList titles;
        for (QAccessibleInterface* row : rows) {
            EXPECT_EQ(row->role(), QAccessible::ListItem) << row->text(QAccessible::Name).toStdString();
            EXPECT_TRUE(row->state().selectable);
            EXPECT_FALSE(row->state().checkable) << "no check box";
            if (row->state().selected) {
                titles << row->text(QAccessible::Name);
            }
        }
        return titles;
    };
    EXPECT_EQ(selectedTitles(), QStringList{QStringLiteral("Change Location")});
    EXPECT_EQ(rows[1]->text(QAccessible::Name), QStringLiteral("Simulate Route"));
    EXPECT_EQ(rows[4]->text(QAccessible::Accelerator),
              QKeySequence(Qt::CTRL | Qt::Key_5).toString(QKeySequence::NativeText));

    rig.model->placeChoice().setSection(AppSection::history);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(selectedTitles(), QStringList{QStringLiteral("History")});

    // A reader's press chooses the row, as a click does.
    QAccessibleActionInterface* actions = rows[1]->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(rig.model->placeChoice().section(), AppSection::route);
    EXPECT_EQ(selectedTitles(), QStringList{QStringLiteral("Simulate Route")});
}
