// A state file that exists but cannot be read (cut off, a required key missing) is set aside, and the model starts
// with defaults. The window must not look as if every favourite were simply gone: the model tells it once, over the
// map, with where the file was kept and a way to its folder, and the first-run guide, which would cover the map,
// waits until that banner has gone.
#include "support/core_harness.h"
#include "tests/support/as_ordinary_user.h"
#include "tests/support/event_drain.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace quillo;
using namespace coretest;

namespace {

// The file manager: the files whose folder it was asked to show, and whether it opens one.
struct FakeFileLocations final : FileLocations {
    bool showFolderOf(const QString& filePath) override
    {
        shown.append(filePath);
        return opens;
    }
    QStringList shown;
    bool opens = true;
};

const QByteArray kCutOff = "{\n    \"customHours\": 1,\n    \"favorites\": [\n        {\n            \"id\": \"4F";

// A launch on a state folder whose file is as given, with the fake file manager.
struct Launch : CoreHarness {
    explicit Launch(const QByteArray& file)
        : CoreHarness({}, bannersStay())
    {
        store.reset();
        QFile state(Store::stateFilePath(folder.path()));
        EXPECT_TRUE(state.open(QIODevice::WriteOnly | QIODevice::Truncate));
        state.write(file);
    }

    void launch()
    {
        store = std::make_unique<Store>(folder.path(), [this] { return now; });
        auto locations = std::make_unique<FakeFileLocations>();
        files = locations.get();
        fileLocations = std::move(locations);
        build();
    }

    static AppModelTiming bannersStay()
    {
        AppModelTiming timing = fastTiming();
        timing.bannerDismiss = std::chrono::hours(1);
        return timing;
    }

    FakeFileLocations* files = nullptr;
};

QString keptSentence(const QString& kept)
{
    return QStringLiteral("Quillo could not read your saved places: the state file was damaged. Quillo kept it as %1 "
                          "in %2 and started with empty lists and its default settings.")
        .arg(QFileInfo(kept).fileName(), QFileInfo(kept).absolutePath());
}

} // namespace

TEST(UnreadableState, TheBannerSaysWhereTheFileWasKept)
{
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"cut off", kCutOff},
        {"a required key missing", "{\"favorites\": [], \"onboardingDone\": true}"},
    };
    for (const auto& c : cases) {
        Launch h(c.file);
        h.launch();
        const QString kept = h.store->setAsidePath();
        ASSERT_FALSE(kept.isEmpty()) << c.name;
        EXPECT_EQ(h.model->bannerDisplay().banner(), Banner::failed(keptSentence(kept))) << c.name;
        EXPECT_EQ(h.model->bannerDisplay().actionTitle(), QStringLiteral("Show in Folder")) << c.name;
        EXPECT_EQ(h.model->technical(), keptSentence(kept)) << c.name;
        QFile keptFile(kept);
        ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(keptFile.readAll(), c.file) << c.name;
    }
}

TEST(UnreadableState, TheFoldersButtonShowsTheKeptFileAndTheGuideWaitsForTheBanner)
{
    Launch h(kCutOff);
    h.launch();
    const QString kept = h.store->setAsidePath();
    const Banner notice = Banner::failed(keptSentence(kept));
    // The guide would cover the map and its banner.
    EXPECT_FALSE(h.model->phoneSetup().showOnboarding());

    // The action shows the kept file's folder; the banner stays.
    h.model->bannerDisplay().runAction();
    EXPECT_EQ(h.files->shown, QStringList{kept});
    EXPECT_EQ(h.model->bannerDisplay().banner(), notice);

    // No file manager opens it: the failure names the folder and the file, and the guide still waits.
    h.files->opens = false;
    h.model->bannerDisplay().runAction();
    EXPECT_EQ(h.model->bannerDisplay().banner(),
              Banner::failed(QStringLiteral("No file manager opened the folder %1, where the damaged state file is "
                                            "kept as %2.")
                                 .arg(QFileInfo(kept).absolutePath(), QFileInfo(kept).fileName())));
    EXPECT_EQ(h.model->bannerDisplay().actionTitle(), QString());
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_FALSE(h.model->phoneSetup().showOnboarding());

    // Closed, the banner gives way to the guide, as a file without a completed guide calls for.
    h.model->bannerDisplay().close();
    EXPECT_TRUE(h.model->phoneSetup().showOnboarding());
}

// A file that cannot even be moved aside stays as it is, never written over: the banner says so, with the system's
// words, and shows its folder.
TEST(UnreadableState, AFileThatCannotBeMovedAsideIsSaidToStay)
{
    Launch h(kCutOff);
    const testsupport::AsOrdinaryUser user({h.folder.path().toStdString()});
    ASSERT_EQ(user.failure(), "");
    const QString folder = QFileInfo(Store::stateFilePath(h.folder.path())).absolutePath();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    h.launch();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(h.store->setAsidePath().isEmpty());
    const QString path = QFileInfo(Store::stateFilePath(h.folder.path())).absoluteFilePath();
    ASSERT_TRUE(h.model->bannerDisplay().banner().has_value());
    EXPECT_EQ(h.model->bannerDisplay().banner()->text,
              QStringLiteral("Quillo could not read your saved places: the state file %1 is damaged and could not be "
                             "moved aside (%2). Quillo leaves it as it is and saves none of your changes: move the "
                             "file elsewhere, then start Quillo again.")
                  .arg(path, *h.store->unmovableReason()));
    h.model->bannerDisplay().runAction();
    EXPECT_EQ(h.files->shown, QStringList{path});
}

// A file that reads, or none at all, shows no banner, and the guide as the file says.
TEST(UnreadableState, AFileThatReadsShowsNothing)
{
    for (const bool done : {false, true}) {
        Launch h{QByteArray()};
        QFile::remove(Store::stateFilePath(h.folder.path()));
        {
            Store healthy(h.folder.path());
            healthy.onboardingDone = done;
            healthy.save();
        }
        h.launch();
        EXPECT_FALSE(h.model->bannerDisplay().banner().has_value()) << done;
        EXPECT_EQ(h.model->phoneSetup().showOnboarding(), !done) << done;
    }
}
