/*
 * Checks that setting text through the pasteboard replaces the whole clipboard contents, so HTML
 * placed there beforehand is gone and only the plain text remains.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "app/gui/desktop_services/qt_pasteboard.h"

using namespace quillo;

TEST(QtPasteboard, ReplacesTheClipboardWithPlainText)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    // Ownership of this object passes to the clipboard through setMimeData.
    auto* old = new QMimeData;
    old->setHtml(QStringLiteral("<b>old</b>"));
    clipboard->setMimeData(old);

    quillo::QtPasteboard().setText(QStringLiteral("48.85837, 2.29448"));
    const QMimeData* now = clipboard->mimeData();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->text(), QStringLiteral("48.85837, 2.29448"));
    EXPECT_FALSE(now->hasHtml());
}
