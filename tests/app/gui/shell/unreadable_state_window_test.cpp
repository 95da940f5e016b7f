// The window on a launch whose state file could not be read: the map with the banner that says where the file was
// kept and shows its folder, not the first-run guide over it; once the banner is closed, the guide comes, as a file
// without a completed guide calls for.
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/shell/root_view.h"
#include "app/gui/shell/window_content.h"
#include "app/gui/workspace/map_workspace.h"
#include "app/gui/workspace/overlay_button.h"
#include "app/gui/workspace/status_banner.h"

#include "core_harness.h"
#include "support/shell_harness.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::uitest;

namespace {

struct RecordedFileLocations final : FileLocations {
    explicit RecordedFileLocations(QStringList& shown)
        : m_shown(shown)
    {}
    bool showFolderOf(const QString& filePath) override
    {
        m_shown.append(filePath);
        return true;
    }

private:
    QStringList& m_shown;
};

// A state file cut off in the middle of a favourite, as a full disk or a crash of another program leaves it.
struct DamagedFileWindow : coretest::CoreHarness {
    explicit DamagedFileWindow(ColorScheme scheme)
        : CoreHarness({}, bannersStay())
    {
        store.reset();
        QFile state(Store::stateFilePath(folder.path()));
        EXPECT_TRUE(state.open(QIODevice::WriteOnly | QIODevice::Truncate));
        state.write("{\n    \"customHours\": 1,\n    \"favorites\": [\n        {\n            \"id\": \"4F");
        state.close();
        store = std::make_unique<Store>(folder.path(), [this] { return now; });
        fileLocations = std::make_unique<RecordedFileLocations>(shown);
        build();
        model->placeChoice().setMapRegion({48.8584, 2.2945, 0.05, 0.05});
        engine->listGate = std::make_shared<coretest::Gate>(); // the phone the test shows stays as it is
        view = std::make_unique<RootView>(*model, WindowContent::standard(shelltest::offlineMapServices()));
        view->resize(1220, 780);
        useScheme(view.get(), scheme);
        view->show();
        showReadyPhone();
        EXPECT_TRUE(testsupport::drainUntilIdle());
    }

    ~DamagedFileWindow()
    {
        engine->listGate->open();
        EXPECT_TRUE(testsupport::drainUntilIdle());
    }

    static AppModelTiming bannersStay()
    {
        AppModelTiming timing = coretest::fastTiming();
        timing.bannerDismiss = std::chrono::hours(1);
        return timing;
    }

    StatusBanner* banner() const { return view->findChild<StatusBanner*>(QStringLiteral("statusBanner")); }
    bool guideShown() const { return view->onboarding() && view->onboarding()->isVisible(); }

    QStringList shown;
    std::unique_ptr<RootView> view;
};

} // namespace

TEST(UnreadableStateWindow, TheMapShowsWhereTheFileWasKeptBeforeTheGuide)
{
    AnimationsOff still;
    for (const auto& [scheme, modeName] : {std::pair{ColorScheme::light, "light"}, {ColorScheme::dark, "dark"}}) {
        DamagedFileWindow rig(scheme);
        const QFileInfo kept(rig.store->setAsidePath());
        ASSERT_TRUE(kept.exists());
        EXPECT_FALSE(rig.guideShown());
        StatusBanner* banner = rig.banner();
        ASSERT_NE(banner, nullptr);
        ASSERT_TRUE(banner->isVisible());
        EXPECT_EQ(banner->text(), rig.model->bannerDisplay().banner()->text);
        EXPECT_TRUE(banner->text().contains(kept.fileName()));
        QuietTextButton* action = banner->actionButton();
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isVisible());
        EXPECT_EQ(action->text(), QStringLiteral("Show in Folder"));
        // The message and the button under it fit in the card, clear of the close button.
        auto* text = banner->findChild<ParagraphLabel*>(QStringLiteral("statusBannerText"));
        ASSERT_NE(text, nullptr);
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
        EXPECT_GE(action->geometry().top(), text->geometry().bottom());
        EXPECT_LE(action->geometry().bottom(), banner->height() - 9);
        EXPECT_LE(action->geometry().right(), banner->closeButton()->geometry().left());
        const QImage shot = saveScreenshot(rig.view.get(), QStringLiteral("window"),
                                           QStringLiteral("unreadable-state-%1").arg(modeName));
        EXPECT_TRUE(holdsColor(shot, QRectF(banner->mapTo(rig.view.get(), QPoint(0, 0)), banner->size()),
                               brandColor(BrandColor::error, scheme), 12));

        QTest::mouseClick(action, Qt::LeftButton);
        EXPECT_EQ(rig.shown, QStringList{kept.absoluteFilePath()});
        EXPECT_TRUE(banner->isVisible());

        QTest::mouseClick(banner->closeButton(), Qt::LeftButton);
        ASSERT_TRUE(testsupport::drainUntilIdle());
        EXPECT_TRUE(rig.guideShown());
    }
}
