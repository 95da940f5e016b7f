// The screenshots' PNG writer: what it writes reads back as the same pixels, translucent ones included; a screenshot
// that cannot be written fails its test.
#include "quick_png.h"
#include "ui_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace quillo::uitest {
namespace {

TEST(QuickPng, ReadsBackAsTheSamePixels)
{
    // An odd size, opaque, translucent and clear pixels, in the premultiplied format renders use.
    QImage image(37, 5, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = y == 0 ? 255 : y == 4 ? 0 : 60 * y;
            image.setPixelColor(x, y, QColor(x * 7, 255 - x * 5, y * 50, alpha));
        }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.png"));
    ASSERT_TRUE(writeQuickPng(image, path));
    const QImage read(path);
    ASSERT_EQ(read.size(), image.size());
    EXPECT_EQ(read.convertToFormat(QImage::Format_ARGB32), image.convertToFormat(QImage::Format_ARGB32));
    EXPECT_TRUE(read.hasAlphaChannel());
}

TEST(QuickPng, UnwritablePathFails)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    EXPECT_FALSE(writeQuickPng(image, QStringLiteral("/nonexistent/folder/shot.png")));
}

TEST(QuickPng, AScreenshotThatCannotBeWrittenFailsTheTest)
{
    // A file where the screenshot's folder should be.
    const QString blocker = QStringLiteral(QUILLO_SCREENSHOT_DIR "/kit/not-a-folder");
    QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR "/kit"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QWidget widget;
    widget.resize(8, 8);
    EXPECT_NONFATAL_FAILURE(saveScreenshot(&widget, QStringLiteral("kit/not-a-folder"), QStringLiteral("shot")),
                            "cannot write the screenshot");
    EXPECT_TRUE(QFile::remove(blocker));
}

} // namespace
} // namespace quillo::uitest
