// The GPX panels as the user meets them: a modal dialog with the model's title and the GPX and XML types,
// answered here by a timer standing in for the user.
#include "app/gui/desktop_services/qt_file_panels.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace quillo {
namespace {

// Runs `answer` on the panel once it is shown.
void whenPanelShows(std::function<void(QFileDialog&)> answer)
{
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

TEST(QtFilePanels, SavePanelOffersGpxAndXmlAndReturnsTheChosenFile)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("Walk.gpx"));
    QString title;
    QStringList filters;
    whenPanelShows([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        filters = dialog.nameFilters();
        dialog.selectFile(target);
        static_cast<QDialog&>(dialog).accept(); // the file dialog narrows accept() to protected
    });
    const auto chosen =
        QtFilePanels().chooseSaveLocation(QStringLiteral("Export GPX Route"), QStringLiteral("Walk.gpx"));
    EXPECT_EQ(title, QStringLiteral("Export GPX Route"));
    EXPECT_EQ(filters, (QStringList{QStringLiteral("GPX files (*.gpx)"), QStringLiteral("XML files (*.xml)")}));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, target);
}

TEST(QtFilePanels, CancelledOpenPanelGivesNothing)
{
    QString title;
    whenPanelShows([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        dialog.reject();
    });
    EXPECT_FALSE(QtFilePanels().chooseOpenLocation(QStringLiteral("Import GPX Route")).has_value());
    EXPECT_EQ(title, QStringLiteral("Import GPX Route"));
}

} // namespace
} // namespace quillo
