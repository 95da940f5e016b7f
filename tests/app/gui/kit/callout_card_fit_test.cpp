// A callout card in a narrow column: its texts keep every line and its actions continue on the next line instead of
// being cut; at a wide width the actions stay side by side.
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/text_labels.h"
#include "ui_test_support.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quillo {
namespace {

TEST(CalloutCardFit, NarrowCardsStackActionsAndKeepEveryLine)
{
    uitest::AnimationsOff still;
    struct Row {
        int width;
        bool stacked;
    };
    for (const Row row : {Row{280, true}, Row{560, false}}) {
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* card = new CalloutCard(
            SymbolName("lock.fill"), BrandColor::error, BrandColor::errorBg, QStringLiteral("Trust this computer"),
            QStringLiteral("Unlock your iPhone, tap Trust, and enter your passcode."), &column);
        card->addAction(
            new QuietTextButton(QStringLiteral("Send Trust Prompt"), SymbolName("hand.tap"), BrandColor::text));
        card->addAction(new QuietTextButton(QStringLiteral("How to Trust"), SymbolName("iphone"), BrandColor::text));
        layout->addWidget(card);
        layout->addStretch(1);
        column.setFixedSize(row.width, 400);
        column.show();
        QCoreApplication::processEvents();
        const QList<QuietTextButton*> actions = card->findChildren<QuietTextButton*>();
        ASSERT_EQ(actions.size(), 2);
        const bool stacked = actions[1]->mapTo(card, QPoint()).y() > actions[0]->mapTo(card, QPoint()).y();
        EXPECT_EQ(stacked, row.stacked) << row.width;
        auto* detail = card->findChild<ParagraphLabel*>(QStringLiteral("calloutDetail"));
        EXPECT_GE(detail->height(), detail->heightForWidth(detail->width())) << row.width;
        for (QWidget* action : card->findChildren<QuietTextButton*>()) {
            EXPECT_LE(action->mapTo(card, QPoint(action->width(), 0)).x(), card->width() - 14) << row.width;
        }
    }
}

// A card not laid out yet answers for what it holds now: its texts and actions stand in a layout of their own inside
// the card's, which keeps the figures it worked out before a change unless the change reaches it. A window that opens
// on such a card lays it out right the first time.
TEST(CalloutCardFit, ItsHeightFollowsNewContentBeforeItIsShown)
{
    uitest::AnimationsOff still;
    const QString title = QStringLiteral("Trust this computer");
    const QString detail = QStringLiteral("Unlock your iPhone, tap Trust, and enter your passcode.");
    const auto action = [] {
        return new QuietTextButton(QStringLiteral("How to Trust"), SymbolName("iphone"), BrandColor::text);
    };
    CalloutCard expected(SymbolName("lock.fill"), BrandColor::error, BrandColor::errorBg, title, detail);
    expected.addAction(action());
    CalloutCard changed(SymbolName("cable.connector"), BrandColor::text, BrandColor::surface, QString(), QString());
    const int width = 280;
    const int empty = changed.heightForWidth(width);
    changed.setContent(SymbolName("lock.fill"), BrandColor::error, BrandColor::errorBg, title, detail);
    EXPECT_GT(changed.heightForWidth(width), empty);
    changed.addAction(action());
    EXPECT_EQ(changed.heightForWidth(width), expected.heightForWidth(width));
    changed.clearActions();
    CalloutCard textsOnly(SymbolName("lock.fill"), BrandColor::error, BrandColor::errorBg, title, detail);
    EXPECT_EQ(changed.heightForWidth(width), textsOnly.heightForWidth(width));
}

} // namespace
} // namespace quillo
