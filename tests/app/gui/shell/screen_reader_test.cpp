// What a screen reader hears of the window, read through Qt's accessibility interfaces as a reader's bridge reads
// them: every text the window paints says its words in a fitting role (the attention banner's message as an alert,
// titles as headings, the rest as static text), the sidebar's sections are a list with one item selected, and a sheet
// is a dialog that leaves out what it covers.
#include "app/gui/kit/sheet_host.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/shell/device_card.h"
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/root_view.h"
#include "app/gui/shell/sidebar_view.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/shell/window_content.h"
#include "app/gui/workspace/inspectors/inspector_column.h"

#include "core_harness.h"
#include "support/shell_harness.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <functional>

using namespace quillo;
using namespace coretest;

namespace {

struct ReaderRig : CoreHarness {
    explicit ReaderRig(bool guideDone = true)
        : CoreHarness([guideDone](Store& store) { store.onboardingDone = guideDone; })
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

// Every interface a screen reader meets walking the tree down from `top`, in the order it reads them.
QList<QAccessibleInterface*> readableFrom(QAccessibleInterface* top)
{
    QList<QAccessibleInterface*> found;
    QList<QAccessibleInterface*> pending{top};
    while (!pending.isEmpty()) {
        QAccessibleInterface* face = pending.takeFirst();
        if (!face) {
            continue;
        }
        found.append(face);
        QList<QAccessibleInterface*> children;
        for (int child = 0; child < face->childCount(); ++child) {
            children.append(face->child(child));
        }
        pending = children + pending;
    }
    return found;
}

QList<QObject*> objectsOf(const QList<QAccessibleInterface*>& faces)
{
    QList<QObject*> objects;
    for (QAccessibleInterface* face : faces) {
        objects.append(face->object());
    }
    return objects;
}

// The shown dialogs among them, as "name" (modal ones only: a dialog that is not modal would not say so).
QStringList shownDialogs(const QList<QAccessibleInterface*>& faces)
{
    QStringList dialogs;
    for (QAccessibleInterface* face : faces) {
        if (face->role() == QAccessible::Dialog && !face->state().invisible) {
            dialogs << (face->state().modal ? QString() : QStringLiteral("not modal: ")) +
                           face->text(QAccessible::Name);
        }
    }
    return dialogs;
}

// The readable objects that belong to one of `views` (or are one of them).
QStringList within(const QList<QAccessibleInterface*>& faces, const QList<QWidget*>& views)
{
    QStringList inside;
    for (QObject* object : objectsOf(faces)) {
        auto* widget = qobject_cast<QWidget*>(object);
        for (QWidget* view : views) {
            if (widget && view && (widget == view || view->isAncestorOf(widget))) {
                inside << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') +
                              widget->objectName();
            }
        }
    }
    return inside;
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

// A sheet is a modal dialog named by its title, where its panel stands, holding its controls; while it is up a screen
// reader finds nothing of the window it covers (the sidebar, the map, the inspector, the guide), as a sighted user
// sees and reaches nothing of it. Once it closes, the window is there again.
TEST(ScreenReader, ASheetIsADialogNamedByItsTitleAndHidesWhatItCovers)
{
    const struct {
        const char* title;
        bool overGuide;
        std::function<void(AppModel&, bool)> show;
    } sheets[] = {
        {"About Quillo", false, [](AppModel& model, bool on) { model.setShowAboutSheet(on); }},
        {"Troubleshooting", false, [](AppModel& model, bool on) { model.setShowTroubleshootingSheet(on); }},
        {"Set up Android USB tools", false, [](AppModel& model, bool on) { model.setShowAndroidSetupSheet(on); }},
        {"Set up Android USB tools", true, [](AppModel& model, bool on) { model.setShowAndroidSetupSheet(on); }},
    };
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(std::string(sheet.title) + (sheet.overGuide ? " over the guide" : ""));
        ReaderRig rig(!sheet.overGuide);
        RootView& root = rig.window->rootView();
        QAccessibleInterface* window = faceOf(rig.window.get());
        const QList<QWidget*> beneath{root.sidebar(), root.mapPane(), root.inspector(), root.onboarding()};
        ASSERT_EQ(root.onboarding() != nullptr && root.onboarding()->isVisible(), sheet.overGuide);
        EXPECT_TRUE(shownDialogs(readableFrom(window)).isEmpty());

        sheet.show(*rig.model, true);
        ASSERT_TRUE(testsupport::drainUntilIdle());
        ASSERT_NE(root.sheet(), nullptr);
        const QList<QAccessibleInterface*> read = readableFrom(window);
        EXPECT_EQ(shownDialogs(read), QStringList{QString::fromUtf8(sheet.title)});
        QAccessibleInterface* dialog = faceOf(root.sheetHost());
        ASSERT_NE(dialog, nullptr);
        const QRect panel = root.sheetHost()->panelRect();
        EXPECT_EQ(dialog->rect(), QRect(root.sheetHost()->mapToGlobal(panel.topLeft()), panel.size()));
        // The sheet's own controls are read inside the dialog.
        const QList<QObject*> inDialog = objectsOf(readableFrom(dialog));
        const QList<QAbstractButton*> buttons = root.sheet()->findChildren<QAbstractButton*>();
        ASSERT_FALSE(buttons.isEmpty());
        for (QAbstractButton* button : buttons) {
            EXPECT_TRUE(inDialog.contains(button)) << button->objectName().toStdString();
        }
        const QStringList covered = within(read, beneath);
        EXPECT_TRUE(covered.isEmpty()) << covered.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(objectsOf(read).contains(rig.window->menuBar())) << "the menus still work";

        sheet.show(*rig.model, false);
        ASSERT_TRUE(testsupport::drainUntilIdle());
        const QList<QAccessibleInterface*> after = readableFrom(window);
        EXPECT_TRUE(shownDialogs(after).isEmpty());
        EXPECT_FALSE(within(after, {sheet.overGuide ? root.onboarding() : root.sidebar()}).isEmpty());
    }
}

// The Developer Mode confirmation lies over the whole window, the menu bar's row included; it too is a dialog named
// by its title, and what it covers is left out (the menus, which still work, stay).
TEST(ScreenReader, TheDeveloperModeConfirmationIsADialogOverTheWindow)
{
    ReaderRig rig;
    RootView& root = rig.window->rootView();
    auto* column = qobject_cast<InspectorColumn*>(root.inspector());
    ASSERT_NE(column, nullptr);
    column->setConfirmDeveloper(true);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    auto* confirmation = rig.window->findChild<QWidget*>(QStringLiteral("developerConfirm"));
    ASSERT_TRUE(confirmation && confirmation->isVisible());
    const QList<QAccessibleInterface*> read = readableFrom(faceOf(rig.window.get()));
    EXPECT_EQ(shownDialogs(read), QStringList{QStringLiteral("Turn on Developer Mode?")});
    EXPECT_TRUE(objectsOf(read).contains(confirmation->findChild<QWidget*>(QStringLiteral("developerContinue"))));
    const QStringList covered = within(read, {root.sidebar(), root.mapPane(), root.inspector()});
    EXPECT_TRUE(covered.isEmpty()) << covered.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(faceOf(&root)->childCount(), 0);
    EXPECT_TRUE(objectsOf(read).contains(rig.window->menuBar()));

    column->setConfirmDeveloper(false);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_TRUE(shownDialogs(readableFrom(faceOf(rig.window.get()))).isEmpty());
    EXPECT_FALSE(within(readableFrom(faceOf(rig.window.get())), {root.sidebar()}).isEmpty());
}

// Collapsed, the sidebar's phone card has nothing to say: its tile stands in its place, right under the sidebar, and
// no empty label comes before it. Expanded, the card says the phone's line again.
TEST(ScreenReader, TheCollapsedSidebarReadsThePhoneTileWithoutAnEmptyLabel)
{
    ReaderRig rig;
    auto* sidebar = qobject_cast<SidebarView*>(rig.window->rootView().sidebar());
    ASSERT_NE(sidebar, nullptr);
    DeviceCard* card = sidebar->deviceCard();
    QAccessibleInterface* column = faceOf(sidebar);
    const auto directChildren = [&] {
        QList<QObject*> objects;
        for (int i = 0; i < column->childCount(); ++i) {
            objects << column->child(i)->object();
            EXPECT_EQ(column->indexOfChild(column->child(i)), i);
        }
        return objects;
    };
    const auto emptyTexts = [&] {
        QStringList empty;
        for (QAccessibleInterface* face : readableFrom(column)) {
            if (!face->state().invisible && face->role() == QAccessible::StaticText &&
                face->text(QAccessible::Name).isEmpty()) {
                empty << face->object()->objectName();
            }
        }
        return empty;
    };
    ASSERT_TRUE(directChildren().contains(card));
    EXPECT_FALSE(faceOf(card)->text(QAccessible::Name).isEmpty());

    rig.model->preferences().toggleSidebar();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    ASSERT_TRUE(sidebar->collapsed());
    const QList<QObject*> collapsed = directChildren();
    EXPECT_FALSE(collapsed.contains(card));
    ASSERT_TRUE(collapsed.contains(card->collapsedTile()));
    QAccessibleInterface* tile = faceOf(card->collapsedTile());
    EXPECT_EQ(tile->parent(), column);
    EXPECT_EQ(tile->role(), QAccessible::Button);
    EXPECT_EQ(tile->text(QAccessible::Name), card->texts().title);
    EXPECT_TRUE(emptyTexts().isEmpty()) << emptyTexts().join(QStringLiteral(", ")).toStdString();

    rig.model->preferences().toggleSidebar();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_TRUE(directChildren().contains(card));
    EXPECT_EQ(faceOf(card->collapsedTile())->parent(), faceOf(card));
}
