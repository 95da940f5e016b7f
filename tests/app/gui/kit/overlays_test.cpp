// In-window sheets and popovers, and the two injectable services.
#include "app/gui/kit/confirmation_service.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/popover.h"
#include "app/gui/kit/sheet_host.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"
#include "app/gui/kit/web_address_opener.h"
#include "core_harness.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using quillo::style::operator""_px;

namespace quillo {
namespace {

using uitest::near;
using uitest::probe;

// A window-sized backdrop with some content under the overlay.
class FakeWindow : public QWidget {
public:
    // Sized 560 by 380 so the points the tests probe or click have known ground. The anchor sits
    // top-left inside the 24-pixel margins, while (4, 4) falls in the margin and (500, 350) in
    // empty window well clear of the anchor.
    explicit FakeWindow(ColorScheme scheme)
    {
        resize(560, 380);
        uitest::useScheme(this, scheme);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 24, 24, 24);
        // The anchor the popover tests point at. The layout reparents it to the window, which owns
        // it from then on.
        anchor = new HoverableButton(QStringLiteral("Options"), MiniButtonStyle{false});
        layout->addWidget(anchor, 0, Qt::AlignLeft);
        layout->addWidget(
            new ParagraphLabel(QStringLiteral("Window content under the overlay."), brandFont(13), BrandColor::text));
        // The stretch keeps the lower part of the window empty. Widgets that later tests add
        // through window.layout() land below it, at the bottom.
        layout->addStretch(1);
    }
    HoverableButton* anchor;

protected:
    // The whole window is filled with windowBg in the scheme its palette carries. Probes of the
    // ground and the scrim are judged against that colour.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), brandColor(BrandColor::windowBg, this)); }
};

// Returns a new view on every call, so a host given this function builds a fresh one for each
// opening. The Esc test checks that the host deletes the view when the sheet is dismissed.
QWidget* aboutView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("aboutView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(10);
    layout->addWidget(new SectionEyebrow(QStringLiteral("About")));
    layout->addWidget(new ParagraphLabel(QStringLiteral("A sheet made fresh for every opening."),
                                         brandFont(15, QFont::DemiBold), BrandColor::text));
    layout->addWidget(new HoverableButton(QStringLiteral("Done"), PrimaryButtonStyle{true, {.height = 36_px}}));
    return view;
}

// Each TEST_P below runs once per scheme listed in the instantiation. `still` keeps animations off
// for the whole test, so overlays show at their final state at once.
class Overlays : public ::testing::TestWithParam<ColorScheme> {
protected:
    uitest::AnimationsOff still;
    // Gives each scheme its own screenshot name, for example "sheet-light" and "sheet-dark", so
    // one run does not overwrite the other.
    QString name(const char* what) const
    {
        return QStringLiteral("%1-%2").arg(
            QLatin1String(what), GetParam() == ColorScheme::light ? QStringLiteral("light") : QStringLiteral("dark"));
    }
};

TEST_P(Overlays, SheetShowsCentredOverAScrim)
{
    FakeWindow window(GetParam());
    SheetHost host(&window);
    host.present(&aboutView);
    const QImage image = uitest::saveScreenshot(&window, QStringLiteral("kit"), name("sheet"));
    const QRect panel = host.panelRect();
    // The tolerance of 1 absorbs QRect's centre rounding. For a panel of even width w at x,
    // center() is x + (w - 1) / 2 in integer division, one short of x + w / 2; the window's half
    // width is 280.
    EXPECT_NEAR(panel.center().x(), window.width() / 2, 1);
    EXPECT_NEAR(panel.center().y(), window.height() / 2, 1);
    // (4, 4) lies outside the panel, so it shows the scrim over the window ground.
    const QColor scrimmed = probe(image, QPointF(4, 4));
    // The scrim is black with some alpha, so it can only darken the ground; the probe may be no
    // lighter than windowBg.
    EXPECT_LT(scrimmed.lightness(), brandColor(BrandColor::windowBg, GetParam()).lightness() + 1);
    // Six pixels below the panel's top edge, past its antialiased border, the panel shows windowBg
    // uncovered by the scrim.
    EXPECT_TRUE(
        near(probe(image, QPointF(panel.center().x(), panel.top() + 6)), brandColor(BrandColor::windowBg, GetParam())));
}

TEST_P(Overlays, PopoverPointsAtItsAnchor)
{
    FakeWindow window(GetParam());
    // Rendered once before the popover opens, so the window has been laid out and the anchor has
    // its place when showFor measures it.
    uitest::render(&window);
    Popover popover(&window);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SectionEyebrow(QStringLiteral("Map Style")));
    layout->addWidget(new HoverableButton(QStringLiteral("Satellite"), MiniButtonStyle{true}));
    popover.showFor(window.anchor, content);
    const QImage image = uitest::saveScreenshot(&window, QStringLiteral("kit"), name("popover"));
    // The anchor sits at the top of the window with room below, so the popover opens underneath
    // it.
    EXPECT_EQ(popover.side(), Qt::BottomEdge);
    // The anchor's rectangle in window coordinates, the same frame as arrowTip().
    const QRect anchor(window.anchor->mapTo(&window, QPoint(0, 0)), window.anchor->size());
    EXPECT_NEAR(popover.arrowTip().x(), anchor.center().x(), 1.5);
    // QRect::bottom() is top + height - 1, so bottom() + 1 is the anchor's lower edge, where the
    // arrow's tip should touch.
    EXPECT_NEAR(popover.arrowTip().y(), anchor.bottom() + 1, 1.5);
    // Six pixels below the tip lies inside the bubble, which is painted in the card colour.
    EXPECT_TRUE(near(probe(image, popover.arrowTip() + QPointF(0, 6)), brandColor(BrandColor::card, GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Schemes, Overlays, ::testing::Values(ColorScheme::light, ColorScheme::dark));

TEST(SheetHost, EscDismissesClearsTheFlagAndTheNextOpeningIsFresh)
{
    uitest::AnimationsOff still;
    coretest::CoreHarness harness;
    AppModel& model = harness.build();
    FakeWindow window(ColorScheme::light);
    uitest::render(&window);
    SheetHost host(&window);
    int built = 0;
    // Ties the model's flag to the host. The changed signal and getter present or take down the
    // sheet, and the setter writes back false on dismissal. `built` counts how often the factory
    // is called.
    bindSheet(&host, &model, &AppModel::showAboutSheetChanged, &AppModel::showAboutSheet, &AppModel::setShowAboutSheet,
              [&] {
                  ++built;
                  return aboutView();
              });
    model.setShowAboutSheet(true);
    ASSERT_TRUE(host.isPresented());
    // A QPointer turns null when its widget is deleted, which shows whether the first view was
    // destroyed or only hidden.
    QPointer<QWidget> first = host.view();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Esc goes to the host itself; the dismissal then writes false back into the model's flag.
    QApplication::sendEvent(&host, &esc);
    EXPECT_FALSE(host.isPresented());
    EXPECT_FALSE(model.showAboutSheet());
    EXPECT_TRUE(first.isNull());
    model.setShowAboutSheet(true);
    EXPECT_TRUE(host.isPresented());
    // Two builds prove the second opening called the factory again, not reusing the first view.
    EXPECT_EQ(built, 2);
    // Closed from elsewhere: the flag turning false takes the sheet down.
    model.setShowAboutSheet(false);
    EXPECT_FALSE(host.isPresented());
}

// A view with work in sight: it refuses to close while busy, as a window may refuse its close button.
class BusyView : public QWidget {
public:
    // Starts busy, so every close request is refused until the test clears it.
    bool busy = true;

protected:
    // The host evidently asks the view to close before dismissing, and an ignored close event
    // keeps the sheet.
    void closeEvent(QCloseEvent* event) override { event->setAccepted(!busy); }
};

TEST(SheetHost, AViewThatRefusesToCloseKeepsItsSheetThroughEscAndClicksOnTheScrim)
{
    uitest::AnimationsOff still;
    FakeWindow window(ColorScheme::light);
    // Shown without putting a window on screen, so widgets get their shown state and geometry all
    // the same.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    SheetHost host(&window);
    int dismissals = 0;
    BusyView* view = nullptr;
    // The second callback runs only once the sheet is actually dismissed; `dismissals` counts it.
    host.present(
        [&] {
            view = new BusyView;
            view->setFocusPolicy(Qt::StrongFocus);
            view->setMinimumSize(200, 120);
            return view;
        },
        [&] { ++dismissals; });
    // Three routes to dismissal: Esc on the host, Esc on the view, and a click on the scrim at (4,
    // 4), outside the panel.
    QTest::keyClick(&host, Qt::Key_Escape);
    QTest::keyClick(view, Qt::Key_Escape);
    QTest::mouseClick(&host, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    // requestDismiss reports the refusal by returning false.
    EXPECT_FALSE(host.requestDismiss());
    EXPECT_TRUE(host.isPresented());
    EXPECT_EQ(dismissals, 0);

    // With busy cleared, the next close request is accepted and the sheet comes down with one
    // dismissal.
    view->busy = false;
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(host.isPresented());
    EXPECT_EQ(dismissals, 1);
}

TEST(Popover, EscAndClicksOutsideDismissIt)
{
    FakeWindow window(ColorScheme::light);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    Popover popover(&window);
    popover.showFor(window.anchor, new QWidget);
    ASSERT_TRUE(popover.isOpen());
    QTest::keyClick(&popover, Qt::Key_Escape);
    EXPECT_FALSE(popover.isOpen());
    popover.showFor(window.anchor, new QWidget);
    // (500, 350) is empty window, outside both the popover and its anchor.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(500, 350));
    EXPECT_FALSE(popover.isOpen());
}

// The popover points at its anchor: hidden, by itself or with a view around it, the anchor takes the popover with
// it. Another view of the window hiding leaves it open.
TEST(Popover, ClosesWhenItsAnchorOrAViewAroundItIsHidden)
{
    FakeWindow window(ColorScheme::light);
    auto* card = new QWidget(&window);
    auto* anchor = new HoverableButton(QStringLiteral("Enter coordinates"), MiniButtonStyle{false}, card);
    auto* elsewhere = new QWidget(&window);
    // Both are added below FakeWindow's stretch; `elsewhere` is a sibling of the card, not an
    // ancestor of the anchor.
    window.layout()->addWidget(card);
    window.layout()->addWidget(elsewhere);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    Popover popover(&window);
    QSignalSpy dismissed(&popover, &Popover::dismissed);

    popover.showFor(anchor, new QWidget);
    // Hiding a view that neither is nor holds the anchor leaves the popover open.
    elsewhere->hide();
    EXPECT_TRUE(popover.isOpen());
    anchor->hide();
    EXPECT_FALSE(popover.isOpen());
    EXPECT_EQ(dismissed.count(), 1);

    // The popover does not come back when its anchor does, so it is opened again explicitly.
    anchor->show();
    popover.showFor(anchor, new QWidget);
    // Hiding the card, an ancestor of the anchor, closes the popover just as hiding the anchor
    // did; the signal count reaches 2.
    card->hide();
    EXPECT_FALSE(popover.isOpen());
    EXPECT_EQ(dismissed.count(), 2);
}

// In a scrolling column the popover goes with its anchor, its arrow on the anchor's bottom edge, and closes once the
// views around the anchor cut it: it would point at the column's edge.
TEST(Popover, FollowsItsAnchorThroughAScrollAndClosesOnceTheAnchorIsCut)
{
    FakeWindow window(ColorScheme::light);
    auto* area = new QScrollArea;
    auto* column = new QWidget;
    // 600 high in a 200-high area, so the column scrolls. The anchor's top at y 80 moves to 80 -
    // scroll in the viewport.
    column->setFixedSize(300, 600);
    auto* anchor = new HoverableButton(QStringLiteral("Enter coordinates"), MiniButtonStyle{false}, column);
    anchor->move(150, 80);
    area->setWidget(column);
    area->setFixedHeight(200);
    window.layout()->addWidget(area);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    Popover popover(&window);
    popover.showFor(anchor, new QLabel(QStringLiteral("Paste latitude and longitude.")));
    QScrollBar* bar = area->verticalScrollBar();
    // The anchor's top at 80 - 30 = 50 and 80 - 70 = 10 stays inside the viewport, and 0 brings it
    // back to 80.
    for (const int scrolled : {30, 70, 0}) {
        bar->setValue(scrolled);
        // Pending events are drained so the popover has followed the scroll before the arrow is
        // measured.
        ASSERT_TRUE(testsupport::drainUntilIdle());
        ASSERT_TRUE(popover.isOpen()) << scrolled;
        const QRect seen(anchor->mapTo(&window, QPoint(0, 0)), anchor->size());
        EXPECT_NEAR(popover.arrowTip().x(), seen.center().x(), 1.5) << scrolled;
        EXPECT_NEAR(popover.arrowTip().y(), seen.bottom() + 1, 1.5) << scrolled;
    }
    // The anchor's top edge past the column's: cut.
    bar->setValue(90);
    // At 90 the anchor's top is at 80 - 90 = -10, above the viewport, so the popover closes.
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_FALSE(popover.isOpen());
}

// The bubble is no control: Tab never stops on it (it would show nothing there). It holds the focus only while
// nothing inside has it, so Esc closes it; Esc typed in a field inside it closes it too.
TEST(Popover, TheBubbleIsNoStopAndEscInItsFieldDismissesIt)
{
    FakeWindow window(ColorScheme::light);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    // Focus is only given within the active window, so the window is made active before checking
    // who holds focus.
    QApplication::setActiveWindow(&window);
    Popover popover(&window);
    auto* field = new QLineEdit;
    popover.showFor(window.anchor, field);
    // The bubble takes focus on opening while nothing inside has it, so Esc reaches it.
    EXPECT_TRUE(popover.hasFocus());
    EXPECT_FALSE(popover.focusPolicy() & Qt::TabFocus);
    // Tab from the bubble moves into the content.
    QTest::keyClick(&popover, Qt::Key_Tab);
    EXPECT_TRUE(field->hasFocus());
    // Backtab from the field leaves the popover altogether: neither the bubble, which has no Tab
    // stop, nor the field keeps focus.
    QTest::keyClick(field, Qt::Key_Backtab);
    EXPECT_FALSE(popover.hasFocus());
    EXPECT_FALSE(field->hasFocus());
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(popover.isOpen());
}

TEST(WebAddress, OnlyHttpAndHttpsAddressesAreOpened)
{
    EXPECT_TRUE(isOpenableWebAddress(QUrl(QStringLiteral("https://quillo.app/download"))));
    // The scheme match ignores case.
    EXPECT_TRUE(isOpenableWebAddress(QUrl(QStringLiteral("HTTP://example.org"))));
    // Refused: other schemes, an https address with no host, and an address with no scheme, which
    // QUrl parses as a relative path.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c", "smb://host/share",
                                "https://", "quillo.app/download", "ftp://example.org"}) {
        EXPECT_FALSE(isOpenableWebAddress(QUrl(QString::fromLatin1(refused)))) << refused;
        // The opener refuses the same addresses and returns false, so its open() applies the same
        // rule before anything is handed on.
        DesktopWebAddressOpener opener;
        EXPECT_FALSE(opener.open(QUrl(QString::fromLatin1(refused)))) << refused;
    }
}

TEST(Confirmation, AnswersWithTheChoiceAndShowsTextsPlainly)
{
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    DialogConfirmationService service;
    const auto ask = [&](const char* press) {
        std::optional<bool> answer;
        // The zero-delay timer runs from the event loop once ask has put up the box, whichever
        // loop, the box's own or settle's, is turning. It checks the box, then presses the named
        // button.
        QTimer::singleShot(0, [&] {
            // The box is looked up as a child of the window passed to ask.
            auto* box = window.findChild<QMessageBox*>();
            ASSERT_NE(box, nullptr);
            // The title and text carry markup. Plain text on the box and on every label inside it
            // shows the tags literally rather than rendering them.
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            for (auto* label : box->findChildren<QLabel*>()) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText);
            }
            // The buttons are found by object name, so the service must name them
            // confirmationConfirm and confirmationCancel.
            box->findChild<QAbstractButton*>(QString::fromLatin1(press))->click();
        });
        service.ask(&window,
                    {QStringLiteral("Delete <b>Home</b>?"), QStringLiteral("This removes <i>Home</i>."),
                     QStringLiteral("Delete"), QStringLiteral("Cancel"), true},
                    [&](bool confirmed) { answer = confirmed; });
        // Turns the event loop until the callback has answered, so each call to ask returns a
        // filled optional.
        coretest::settle([&] { return answer.has_value(); });
        return answer;
    };
    EXPECT_EQ(ask("confirmationConfirm"), true);
    EXPECT_EQ(ask("confirmationCancel"), false);
}

} // namespace
} // namespace quillo
