// How the map pane's floating controls and markers sit and read: clear of the attribution, opaque over the
// tiles, titled and named markers, the pad's round hit area and the search card's edges.
#include "app/gui/workspace/map_workspace.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "app/gui/kit/map_markers.h"
#include "app/gui/kit/motion.h"
#include "app/gui/workspace/floating_chrome.h"
#include "app/gui/workspace/joystick_pad.h"
#include "app/gui/workspace/map_annotations.h"
#include "app/gui/workspace/map_overlays.h"
#include "app/gui/workspace/overlay_button.h"
#include "app/gui/workspace/search_column.h"
#include "app/gui/workspace/status_banner.h"
#include "core_harness.h"
#include "support/map_test_support.h"
#include "support/pane_services.h"
#include "support/tile_server.h"
#include "ui_test_support.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace quillo {
namespace {

using testing::waitUntil;
using uitest::near;
using uitest::over;
using uitest::probe;

// The narrowest map the window allows: 960 wide, less the expanded sidebar (218), its divider (1) and the
// inspector column (320).
constexpr int kNarrowestPane = 960 - 218 - 1 - 320;

class MapPaneLookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.build();
        harness.model->placeChoice().setMapRegion({48.8584, 2.2945, 0.05, 0.05});
    }

    std::unique_ptr<MapWorkspace> makePane(QSize size = QSize(1000, 680), MapSearch::SearchFunction search = {})
    {
        auto pane =
            std::make_unique<MapWorkspace>(*harness.model, nullptr, testing::paneServicesOn(server, std::move(search)));
        pane->resize(size);
        pane->show();
        QCoreApplication::processEvents();
        return pane;
    }

    QImage shoot(MapWorkspace& pane, ColorScheme scheme, const QString& name)
    {
        uitest::useScheme(&pane, scheme);
        QCoreApplication::processEvents();
        EXPECT_TRUE(waitUntil([&] { return pane.map()->isComplete(); }));
        QCoreApplication::processEvents();
        return uitest::saveScreenshot(
            &pane, QStringLiteral("map"),
            name + (scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
    }

    void goLiveOnRoute()
    {
        harness.showReadyPhone();
        harness.goLive(harness.place(QStringLiteral("To End"), 48.8605, 2.285));
        AppModelProbe::setMotion(*harness.model, MotionMode{MotionMode::Kind::route});
    }

    // What of the pane a widget covers, in the pane's coordinates.
    static QRectF inPane(const QWidget* widget, const MapWorkspace& pane, QRectF local = {})
    {
        if (local.isEmpty()) {
            local = QRectF(widget->rect());
        }
        return local.translated(QPointF(widget->mapTo(&pane, QPoint(0, 0))));
    }

    uitest::AnimationsOff animationsOff;
    testing::TileServer server;
    coretest::CoreHarness harness;
};

TEST_F(MapPaneLookTest, AttributionStaysClearOfTheBottomRowAtEveryWidth)
{
    const struct {
        AppSection section;
        MotionMode::Kind motion;
    } setups[] = {{AppSection::route, MotionMode::Kind::route}, {AppSection::joystick, MotionMode::Kind::joystick}};
    goLiveOnRoute();
    for (int width : {kNarrowestPane, 700, 1000, 1400}) {
        auto pane = makePane(QSize(width, 680));
        for (const auto& setup : setups) {
            harness.model->placeChoice().setSection(setup.section);
            AppModelProbe::setMotion(*harness.model, MotionMode{setup.motion});
            for (MapStyleOption style : {MapStyleOption::standard, MapStyleOption::hybrid, MapStyleOption::satellite}) {
                harness.model->setMapStyle(style);
                QCoreApplication::processEvents();
                const QRectF attribution = pane->map()->attributionRect();
                SCOPED_TRACE(::testing::Message()
                             << "width " << width << " style " << int(style) << " section " << int(setup.section));
                ASSERT_FALSE(attribution.isEmpty());
                EXPECT_GE(attribution.left(), 0);
                EXPECT_EQ(attribution.bottom(), pane->height());
                QList<QRectF> bottomRow = {inPane(pane->zoomColumn(), *pane), inPane(pane->liveSessionPill(), *pane)};
                ASSERT_TRUE(pane->liveSessionPill()->isVisible());
                if (setup.section == AppSection::joystick) {
                    FloatingJoystickHUD* pad = pane->joystickPad();
                    ASSERT_TRUE(pad->isVisible());
                    bottomRow << inPane(pad, *pane, pad->padRect()) << inPane(pad, *pane, pad->lockRect());
                }
                for (const QRectF& control : bottomRow) {
                    EXPECT_FALSE(control.intersects(attribution)) << "a control covers the attribution";
                    EXPECT_LE(control.bottom(), attribution.top() - 16) << "16 of air above the attribution";
                }
            }
        }
        // Hybrid's two credits wrap at the narrowest width: the row stands on both lines.
        if (width == kNarrowestPane) {
            harness.model->setMapStyle(MapStyleOption::hybrid);
            harness.model->placeChoice().setSection(AppSection::route);
            AppModelProbe::setMotion(*harness.model, MotionMode{MotionMode::Kind::route});
            QCoreApplication::processEvents();
            EXPECT_GT(pane->map()->footerHeight(), 2 * 12);
            shoot(*pane, ColorScheme::light, QStringLiteral("pane-narrowest-hybrid-live"));
            shoot(*pane, ColorScheme::dark, QStringLiteral("pane-narrowest-hybrid-live"));
        }
    }
}

// The top row keeps 12, a spacer of at least 8 and 12 between the search column and the style switch; the banner's
// message takes the card's width less 112 (10 + chip 30 + 12 before it, 12 + spacer 4 + 12 + close 24 + 8 after).
TEST_F(MapPaneLookTest, TopRowAndBannerKeepTheirSpacing)
{
    for (int width : {kNarrowestPane, 600, 1000}) {
        auto pane = makePane(QSize(width, 680));
        harness.model->bannerDisplay().showFailure(QStringLiteral("The phone stopped answering."));
        QCoreApplication::processEvents();
        const QRectF search = inPane(pane->searchColumn(), *pane);
        const QRectF styles = inPane(pane->styleSwitch(), *pane);
        EXPECT_GE(styles.left() - search.right(), 32) << width;
        EXPECT_LE(search.width(), 340) << width;
        if (width >= 1000) {
            EXPECT_EQ(search.width(), 340);
        }
        StatusBanner* banner = pane->statusBanner();
        ASSERT_TRUE(banner->isVisible());
        auto* text = banner->findChild<QWidget*>(QStringLiteral("statusBannerText"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->width(), banner->width() - 112) << width;
        harness.model->bannerDisplay().close();
        QCoreApplication::processEvents();
    }
}

// The banner's message is painted; its menu copies it whole, so an address it gives can be pasted.
TEST_F(MapPaneLookTest, BannerMenuCopiesTheMessage)
{
    auto pane = makePane(QSize(1000, 680));
    const QString message = QStringLiteral("No web browser could open the download page. Its address: "
                                           "https://quillo.app/download");
    harness.model->bannerDisplay().showFailure(message);
    QCoreApplication::processEvents();
    StatusBanner* banner = pane->statusBanner();
    ASSERT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->contextMenuPolicy(), Qt::ActionsContextMenu);
    auto* copy = banner->findChild<QAction*>(QStringLiteral("copyBannerText"));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(banner->actions().contains(copy));
    QGuiApplication::clipboard()->clear();
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), message);
}

// The result card casts the shadow of its radius-14 shape, the notice that of its radius-10 one.
TEST_F(MapPaneLookTest, SearchShadowsFollowTheirShapes)
{
    QList<Place> answer = {harness.place(QStringLiteral("Eiffel Tower"), 48.8584, 2.2945)};
    auto pane = makePane(QSize(1000, 680), [&answer](QString, MapRegion) -> QCoro::Task<QList<Place>> {
        co_return QList<Place>(answer);
    });
    SearchColumn* column = pane->searchColumn();
    const auto radiiUnder = [&] {
        QList<qreal> radii;
        const QRectF card = inPane(column, *pane, column->cardRect());
        for (const FloatingShadowLayer::Cast& cast : pane->shadowLayer()->casts()) {
            if (cast.shape == card) {
                radii << cast.radius;
            }
        }
        return radii;
    };
    pane->search().setQuery(QStringLiteral("Eiffel"));
    ASSERT_TRUE(waitUntil([&] { return column->rows().size() == 1; }));
    EXPECT_EQ(radiiUnder(), QList<qreal>{14});
    answer.clear();
    pane->search().setQuery(QStringLiteral("Eiffelzz"));
    ASSERT_TRUE(waitUntil([&] { return column->showsEmptyNotice(); }));
    EXPECT_EQ(radiiUnder(), QList<qreal>{10});
}

// The bottom row's items never overlap: from the narrowest pane on, the pill gets narrower (its title gives way)
// while its remaining time and its buttons keep their size; 12 + a spacer of 8 + 12 stand between the pill and each
// neighbour wherever its dot, time and buttons leave that much, and where they do not fit between the neighbours at
// all the pill rises above them.
TEST_F(MapPaneLookTest, BottomRowItemsNeverOverlap)
{
    const struct {
        const char* name;
        AppSection section;
        MotionMode::Kind motion;
    } setups[] = {{"route", AppSection::route, MotionMode::Kind::route},
                  {"move freely", AppSection::joystick, MotionMode::Kind::joystick}};
    goLiveOnRoute();
    auto pane = makePane(QSize(kNarrowestPane, 680));
    LiveSessionPill* pill = pane->liveSessionPill();
    for (const auto& setup : setups) {
        harness.model->placeChoice().setSection(setup.section);
        AppModelProbe::setMotion(*harness.model, MotionMode{setup.motion});
        QCoreApplication::processEvents();
        const QString title = harness.model->sessionControls().activityTitle();
        const QString remaining = harness.model->sessionControls().remainingLabel();
        bool sawFull = false;
        bool sawCut = false;
        for (int width = kNarrowestPane; width <= 1400; width += 7) {
            pane->resize(width, 680);
            QCoreApplication::processEvents();
            SCOPED_TRACE(::testing::Message() << setup.name << " at " << width);
            ASSERT_TRUE(pill->isVisible());
            const QRectF pillRect = inPane(pill, *pane);
            const QRectF zoom = inPane(pane->zoomColumn(), *pane);
            // The left item: the pad's stack (as wide as its widest child) or the 44-wide slot.
            QRectF left(16, zoom.bottom() - 1, 44, 1);
            if (setup.section == AppSection::joystick) {
                left = inPane(pane->joystickPad(), *pane, pane->joystickPad()->stackRect());
                EXPECT_LE(inPane(pane->joystickPad(), *pane, pane->joystickPad()->lockRect()).right(), left.right());
            }
            EXPECT_FALSE(pillRect.intersects(left));
            EXPECT_FALSE(pillRect.intersects(zoom));
            // The remaining time is never cut; the buttons keep their size, and a click anywhere on restore reaches
            // it.
            EXPECT_EQ(pill->shownRemaining(), remaining);
            OverlayButton* restore = pill->restoreButton();
            EXPECT_EQ(QSizeF(restore->size()), restore->look().fixedSize);
            for (const QPoint at :
                 {QPoint(2, restore->height() / 2), QPoint(restore->width() - 2, restore->height() / 2)}) {
                EXPECT_EQ(pane->childAt(restore->mapTo(pane.get(), at)), restore);
            }
            if (setup.motion == MotionMode::Kind::route) {
                EXPECT_EQ(pill->pauseButton()->size(), QSize(24, 24));
            }
            const bool fullTitle = pill->shownTitle() == title;
            if (fullTitle) {
                sawFull = true;
            } else {
                sawCut = true;
                EXPECT_TRUE(pill->shownTitle().isEmpty() || pill->shownTitle().endsWith(QChar(0x2026)));
            }
            if (pillRect.bottom() < zoom.bottom()) {
                // Risen: only where not even the pill without its title fits between its neighbours, and then above
                // both, its right edge on the zoom column's.
                EXPECT_TRUE(pill->shownTitle().isEmpty());
                EXPECT_GT(pillRect.width(), zoom.left() - left.right());
                EXPECT_EQ(pillRect.right(), zoom.right());
                EXPECT_LE(pillRect.bottom(), zoom.top() - 8);
                continue;
            }
            const qreal before = pillRect.left() - left.right();
            const qreal after = zoom.left() - pillRect.right();
            EXPECT_GE(before, 0);
            EXPECT_GE(after, 0);
            EXPECT_LE(std::abs(before - after), 1);
            if (fullTitle) {
                EXPECT_GE(before, 32);
                EXPECT_GE(after, 32);
            }
            if (before < 32 - 1) {
                // The spacers give way only once the title is gone.
                EXPECT_TRUE(pill->shownTitle().isEmpty());
            }
        }
        EXPECT_TRUE(sawFull);
        EXPECT_TRUE(sawCut);
        // The narrowest row, and one where the title is cut.
        harness.model->setMapStyle(MapStyleOption::standard);
        const QString name = setup.section == AppSection::route ? QStringLiteral("route") : QStringLiteral("joystick");
        for (const auto& [width, shot] : {std::pair{kNarrowestPane, "narrowest"}, {kNarrowestPane + 120, "narrow"}}) {
            pane->resize(width, 680);
            QCoreApplication::processEvents();
            for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
                shoot(*pane, scheme, QStringLiteral("pane-%1-%2-bottom-row").arg(QString::fromLatin1(shot), name));
            }
        }
    }
}

TEST_F(MapPaneLookTest, FloatingCardsHideTheTilesUnderThem)
{
    auto pane = makePane();
    harness.model->placeChoice().setSection(AppSection::change);
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QImage image = shoot(*pane, scheme, QStringLiteral("pane-floating-cards"));
        const QColor card =
            over(withOpacity(brandColor(BrandColor::card, scheme), 0.86), brandColor(BrandColor::windowBg, scheme));
        // An empty stretch of the search field, of the style switch between its buttons' ends, and of the zoom
        // column beside its symbol: the card over its opaque base, whatever the tiles show below.
        SearchColumn* column = pane->searchColumn();
        EXPECT_TRUE(near(probe(image, inPane(column, *pane).topLeft() + QPointF(column->width() - 30, 8)), card));
        EXPECT_TRUE(near(probe(image, inPane(pane->zoomColumn(), *pane).topLeft() + QPointF(6, 18)), card));
        MapStyleSwitch* styles = pane->styleSwitch();
        EXPECT_TRUE(near(probe(image, inPane(styles, *pane).topLeft() + QPointF(styles->width() / 2.0, 2)), card));
    }
}

TEST_F(MapPaneLookTest, MarkersCarryTheirTitlesAndAccessibleNames)
{
    auto pane = makePane();
    const QString longTitle = QStringLiteral("<b>Café de Flore</b>, 172 Boulevard Saint-Germain, 75006 Paris, France");
    harness.showReadyPhone();
    harness.goLive(harness.place(QStringLiteral("Phone & Co"), 48.8605, 2.285));
    harness.model->placeChoice().setSection(AppSection::change);
    harness.model->placeChoice().select(harness.place(longTitle, 48.8540, 2.3100), false);
    QCoreApplication::processEvents();

    const MapLabelStyle style = pane->map()->labelStyle();
    QStringList names;
    for (QWidget* element : pane->map()->annotationElements()) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(element);
        ASSERT_NE(accessible, nullptr);
        names << accessible->text(QAccessible::Name);
        // Over its marker, unpainted, and never in the way of the map's clicks.
        EXPECT_TRUE(element->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    EXPECT_EQ(names, (QStringList{liveMarkerAccessibleName, locationPinAccessibleName}));
    EXPECT_EQ(liveMarkerAccessibleName, QStringLiteral("Simulated phone location"));
    EXPECT_EQ(locationPinAccessibleName, QStringLiteral("Selected location"));
    EXPECT_EQ(pane->map()->annotationElements()[1]->accessibleDescription(), longTitle);

    // Each title under its marker: one plain line, elided to the label width.
    const QString pinLabel = annotationLabelText(longTitle, style);
    EXPECT_TRUE(pinLabel.startsWith(QStringLiteral("<b>Café"))) << pinLabel.toStdString();
    EXPECT_TRUE(pinLabel.endsWith(QChar(0x2026)));
    EXPECT_LE(QFontMetricsF(style.font).horizontalAdvance(pinLabel), style.maxWidth);
    EXPECT_EQ(annotationLabelText(QStringLiteral("Phone & Co"), style), QStringLiteral("Phone & Co"));
    EXPECT_EQ(annotationLabelText(QStringLiteral("Two\nlines"), style), QStringLiteral("Two lines"));
    for (const MapAnnotation& annotation : pane->map()->annotations()) {
        const QPointF anchor = pane->map()->pointFor(annotation.coordinate);
        const QRectF box = annotationBox(annotation, anchor);
        const QRectF label = annotationLabelRect(annotation, anchor, style);
        ASSERT_FALSE(label.isEmpty());
        EXPECT_NEAR(label.center().x(), anchor.x(), 0.5);
        EXPECT_GT(label.top(), anchor.y()) << "below the marker's coordinate";
        if (annotation.id == QStringLiteral("selected")) {
            EXPECT_GE(label.top(), box.bottom()) << "under the pin's point";
        }
    }
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QImage image = shoot(*pane, scheme, QStringLiteral("pane-marker-titles"));
        // The ink of the label shows in its box.
        const MapAnnotation& pin = pane->map()->annotations()[1];
        const QRectF label = annotationLabelRect(pin, pane->map()->pointFor(pin.coordinate), style);
        const QColor ink = brandColor(BrandColor::text, scheme);
        bool inked = false;
        for (qreal x = label.left() + 2; x < label.right() - 2 && !inked; x += 0.5) {
            inked = near(probe(image, QPointF(x, label.center().y())), ink, 40);
        }
        EXPECT_TRUE(inked);
    }

    // Stops are titled the same way, under their badges.
    harness.model->placeChoice().setSection(AppSection::route);
    AppModelProbe::setSession(*harness.model, std::nullopt);
    AppModelProbe::setRouteStops(*harness.model, {harness.place(QStringLiteral("Start"), 48.853, 2.27),
                                                  harness.place(QStringLiteral("End"), 48.858, 2.32)});
    QCoreApplication::processEvents();
    ASSERT_EQ(pane->map()->annotations().size(), 2);
    for (const MapAnnotation& stop : pane->map()->annotations()) {
        const QPointF anchor = pane->map()->pointFor(stop.coordinate);
        EXPECT_GE(annotationLabelRect(stop, anchor, style).top(), annotationBox(stop, anchor).bottom());
    }
    EXPECT_EQ(pane->map()->annotationElements()[0]->accessibleName(), QStringLiteral("Start"));
    shoot(*pane, ColorScheme::light, QStringLiteral("pane-stop-titles"));
    shoot(*pane, ColorScheme::dark, QStringLiteral("pane-stop-titles"));
}

TEST_F(MapPaneLookTest, StopBadgeRingsTheBadgeOnItsEdgeWithOnAccentDigits)
{
    auto pane = makePane();
    harness.model->placeChoice().setSection(AppSection::route);
    AppModelProbe::setRouteStops(*harness.model, {harness.place(QStringLiteral("Start"), 48.853, 2.27)});
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        uitest::useScheme(pane.get(), scheme);
        const MapContent content = mapContent(*harness.model, pane.get(), {});
        ASSERT_EQ(content.annotations.size(), 1);
        QImage image(QSize(40, 40) * 4, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(4);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            content.annotations[0].paint(painter, QRectF(8, 8, 24, 24));
        }
        // Half of the 2-wide ring lies outside the 24 circle: white just past its edge (top and left).
        EXPECT_TRUE(near(probe(image, QPointF(20, 7.6)), Qt::white, 12)) << "outer half of the ring";
        EXPECT_TRUE(near(probe(image, QPointF(7.6, 20)), Qt::white, 12));
        EXPECT_TRUE(near(probe(image, QPointF(20, 8.4)), Qt::white, 12)) << "inner half of the ring";
        EXPECT_TRUE(near(probe(image, QPointF(20, 10)), brandColor(BrandColor::accent, scheme)));
        EXPECT_TRUE(
            content.annotations[0].look.contains(QString::number(brandColor(BrandColor::onAccent, scheme).rgba())));
    }
}

// The pad's stack widens to its widest child and keeps the 16-pt inset: a status capsule wider than the pad
// does not stick out towards the map's edge.
TEST_F(MapPaneLookTest, PadStackKeepsItsInsetWithAWideCapsule)
{
    harness.showReadyPhone();
    harness.model->placeChoice().setSection(AppSection::joystick);
    auto pane = makePane();
    FloatingJoystickHUD* pad = pane->joystickPad();
    ASSERT_TRUE(pad->isVisible());
    for (const bool wide : {false, true}) {
        if (wide) {
            harness.model->routeEditor().setPace(TravelPace::custom);
            harness.model->routeEditor().setCustomKmh(50);
            AppModelProbe::setJoystickBearing(*harness.model, 315 * M_PI / 180); // "NW · 315° · 50 km/h"
            AppModelProbe::setJoystickFraction(*harness.model, 1);
            QCoreApplication::processEvents();
            ASSERT_GT(pad->capsuleRect().width(), pad->padRect().width()) << "the case this checks";
        }
        SCOPED_TRACE(wide ? "wide capsule" : "narrow capsule");
        const QRectF stack = inPane(pad, *pane, pad->stackRect());
        EXPECT_GE(stack.left(), 16);
        EXPECT_LT(stack.left(), 17);
        EXPECT_GE(inPane(pad, *pane, pad->capsuleRect()).left(), 16);
        // Centred in the stack.
        EXPECT_NEAR(inPane(pad, *pane, pad->padRect()).center().x(), stack.center().x(), 0.5);
    }
    shoot(*pane, ColorScheme::light, QStringLiteral("pane-joystick-wide-status"));
    shoot(*pane, ColorScheme::dark, QStringLiteral("pane-joystick-wide-status"));
}

TEST_F(MapPaneLookTest, PadTakesThePointerOnlyOnItsShapes)
{
    auto pane = makePane();
    harness.model->placeChoice().setSection(AppSection::change);
    QCoreApplication::processEvents();
    harness.model->placeChoice().setSection(AppSection::joystick);
    QCoreApplication::processEvents();
    FloatingJoystickHUD* pad = pane->joystickPad();
    ASSERT_TRUE(pad->isVisible());
    const QRectF circle = pad->padRect();
    const auto at = [&](QPointF local) { return QPointF(pad->mapTo(pane.get(), local.toPoint())); };

    // Inside the circle, on the capsule and on the lock button: the pad. In the square's corner beside the
    // circle and in the margins around the shapes: the map.
    EXPECT_EQ(pane->childAt(at(circle.center()).toPoint()), pad);
    EXPECT_EQ(pane->childAt(at(circle.center() + QPointF(0, circle.height() / 2 - 3)).toPoint()), pad);
    EXPECT_EQ(pane->childAt(at(pad->capsuleRect().center()).toPoint()), pad);
    EXPECT_EQ(pane->childAt(at(pad->lockRect().center()).toPoint()), pad->lockButton());
    for (QPointF beside : {circle.topLeft() + QPointF(6, 6), circle.bottomRight() - QPointF(6, 6),
                           QPointF(8, circle.center().y()), QPointF(pad->width() - 3, pad->height() - 3)}) {
        EXPECT_EQ(pane->childAt(at(beside).toPoint()), pane->map()) << beside.x() << ", " << beside.y();
    }

    // A click there picks the place under it, as anywhere on the map.
    ASSERT_FALSE(harness.model->placeChoice().selected());
    const QPoint corner = at(circle.topLeft() + QPointF(6, 6)).toPoint();
    QTest::mouseClick(pane->windowHandle(), Qt::LeftButton, {}, corner);
    ASSERT_TRUE(waitUntil([&] { return harness.model->placeChoice().selected().has_value(); }));
    const std::optional<GeoPoint> clicked = pane->map()->coordinateAt(corner);
    ASSERT_TRUE(clicked);
    EXPECT_NEAR(harness.model->placeChoice().selected()->latitude, clicked->latitude, 1e-9);
    EXPECT_NEAR(harness.model->placeChoice().selected()->longitude, clicked->longitude, 1e-9);
}

// The groove is a 10-wide outline of the circle inset 22, stroked on that circle: from radius 37 to 47 of the pad's
// 64, around the knob's 44 of travel. The pad is painted by a widget the round hit area does not clip.
TEST_F(MapPaneLookTest, PadGrooveRunsUnderTheKnobsTravelAndTheEdgeIsNotClipped)
{
    auto pane = makePane();
    harness.model->placeChoice().setSection(AppSection::joystick);
    QCoreApplication::processEvents();
    FloatingJoystickHUD* pad = pane->joystickPad();
    QWidget* drawing = pad->drawing();
    ASSERT_NE(drawing, nullptr);
    EXPECT_TRUE(drawing->mask().isEmpty());
    EXPECT_TRUE(drawing->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(drawing->geometry(), pad->geometry());
    EXPECT_TRUE(drawing->isVisible());

    const QImage image = shoot(*pane, ColorScheme::light, QStringLiteral("pane-joystick-pad"));
    const QPointF centre = inPane(pad, *pane, pad->padRect()).center();
    const QColor groove = brandColor(BrandColor::surface, ColorScheme::light);
    const QColor face = brandColor(BrandColor::card, ColorScheme::light);
    // Along the diagonals, clear of the letters and of the knob at rest.
    for (const QPointF direction : {QPointF(1, 1), QPointF(-1, 1), QPointF(1, -1), QPointF(-1, -1)}) {
        const QPointF unit = direction / std::sqrt(2.0);
        for (const auto& [radius, colour] :
             {std::pair{33.0, face}, {38.5, groove}, {42.0, groove}, {45.5, groove}, {51.0, face}}) {
            EXPECT_TRUE(near(probe(image, centre + unit * radius), colour, 6))
                << "radius " << radius << " towards " << direction.x() << ", " << direction.y();
        }
    }
    harness.model->placeChoice().setSection(AppSection::change);
    QCoreApplication::processEvents();
    EXPECT_FALSE(drawing->isVisible());
}

TEST_F(MapPaneLookTest, AutoMoveCapsuleIsOutlinedUntilLocked)
{
    auto pane = makePane();
    harness.model->placeChoice().setSection(AppSection::joystick);
    harness.showReadyPhone();
    QCoreApplication::processEvents();
    OverlayButton* lock = pane->joystickPad()->lockButton();
    EXPECT_EQ(lock->look().outline, ColorRef(BrandColor::border));
    EXPECT_EQ(lock->look().background, ColorRef(BrandColor::card));
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QImage image = shoot(*pane, scheme, QStringLiteral("pane-joystick-auto-move"));
        const QPointF top = inPane(lock, *pane).topLeft() + QPointF(lock->width() / 2.0, 0.5);
        EXPECT_TRUE(near(probe(image, top), over(brandColor(BrandColor::border, scheme), Qt::white), 60));
    }
    harness.model->joystick().toggleJoystickLock();
    ASSERT_TRUE(waitUntil([&] { return harness.model->joystick().joystickLocked(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(lock->look().outline, ColorRef::clear());
    EXPECT_EQ(lock->look().background, ColorRef(BrandColor::accent));
    shoot(*pane, ColorScheme::light, QStringLiteral("pane-joystick-auto-move-on"));
    shoot(*pane, ColorScheme::dark, QStringLiteral("pane-joystick-auto-move-on"));
}

TEST_F(MapPaneLookTest, SearchCardEdgesHoldOverItsRows)
{
    QList<Place> answer = {harness.place(QStringLiteral("Eiffel Tower"), 48.8584, 2.2945),
                           harness.place(QStringLiteral("Eiffel Tower Restaurant"), 48.8582, 2.2944)};
    auto pane = makePane(QSize(1000, 680), [&answer](QString, MapRegion) -> QCoro::Task<QList<Place>> {
        co_return QList<Place>(answer);
    });
    SearchColumn* column = pane->searchColumn();
    pane->search().setQuery(QStringLiteral("Eiffel"));
    ASSERT_TRUE(waitUntil([&] { return column->rows().size() == 2; }));
    auto* outline = column->findChild<QWidget*>(QStringLiteral("searchCardOutline"));
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(outline->isVisible());
    EXPECT_EQ(QRectF(outline->geometry()), column->cardRect());
    // Above every row: the rows' hover fills never cover the card's edge.
    const QObjectList siblings = column->children();
    for (SearchResultRow* row : column->rows()) {
        EXPECT_LT(siblings.indexOf(row), siblings.indexOf(outline));
    }
    SearchResultRow* last = column->rows().last();
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        uitest::hover(last);
        const QImage image = shoot(*pane, scheme, QStringLiteral("pane-search-row-hover"));
        // The typed text follows the appearance it is shown in.
        EXPECT_EQ(column->field()->palette().color(QPalette::Text), brandColor(BrandColor::text, scheme));
        const QPointF rowTopLeft = inPane(last, *pane).topLeft();
        const QColor selected = brandColor(BrandColor::selected, scheme);
        EXPECT_TRUE(
            near(probe(image, rowTopLeft + QPointF(40, 25)), over(selected, brandColor(BrandColor::card, scheme)), 12))
            << "the hover fill";
        // The card's bottom-left corner is rounded (radius 14): the fill stays inside it.
        const QPointF corner = rowTopLeft + QPointF(1.5, last->height() - 1.5);
        EXPECT_FALSE(near(probe(image, corner), over(selected, brandColor(BrandColor::card, scheme)), 12))
            << "fill outside the rounded corner";
        uitest::unhover(last);
    }

    // The notice spans the column, like the card.
    answer.clear();
    pane->search().setQuery(QStringLiteral("Eiffelzz"));
    ASSERT_TRUE(waitUntil([&] { return column->showsEmptyNotice(); }));
    EXPECT_FALSE(outline->isVisible());
    EXPECT_EQ(column->cardRect().width(), column->width());
    shoot(*pane, ColorScheme::light, QStringLiteral("pane-search-empty-spans"));
    shoot(*pane, ColorScheme::dark, QStringLiteral("pane-search-empty-spans"));
}

TEST_F(MapPaneLookTest, RouteHintAnimatesOnlyWithTheBanner)
{
    auto pane = makePane();
    MotionSwitch::setAnimationsEnabled(true);
    // How many of the pane's presence animations have run or are running (the map's camera and the controls'
    // hovers are not counted); a jump leaves an animation that never ran.
    const auto animated = [&] {
        int count = 0;
        for (auto* tween : pane->findChildren<Tween*>(Qt::FindDirectChildrenOnly)) {
            for (auto* animation : tween->findChildren<QVariantAnimation*>()) {
                count += animation->state() == QAbstractAnimation::Running || animation->currentTime() > 0;
            }
        }
        return count;
    };
    // The section changes: the hint is simply there, and simply gone.
    harness.model->placeChoice().setSection(AppSection::route);
    QCoreApplication::processEvents();
    EXPECT_TRUE(pane->routeHint()->isVisible());
    EXPECT_EQ(pane->routeHint()->graphicsEffect(), nullptr);
    EXPECT_EQ(animated(), 0);
    const QRect rest = pane->routeHint()->geometry();
    harness.model->placeChoice().setSection(AppSection::change);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pane->routeHint()->isVisible());
    harness.model->placeChoice().setSection(AppSection::route);
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->routeHint()->geometry(), rest);
    // Two stops hide it at once as well.
    AppModelProbe::setRouteStops(*harness.model, {harness.place(QStringLiteral("Start"), 48.853, 2.27),
                                                  harness.place(QStringLiteral("End"), 48.858, 2.32)});
    QCoreApplication::processEvents();
    EXPECT_FALSE(pane->routeHint()->isVisible());
    EXPECT_EQ(animated(), 0);
    AppModelProbe::setRouteStops(*harness.model, {});
    QCoreApplication::processEvents();
    EXPECT_TRUE(pane->routeHint()->isVisible());

    // A banner comes: the column animates, and the hint leaves with it (its coming back with the banner's
    // going is held half-way in the pane's test of the hint's slide).
    AppModelProbe::setBanner(*harness.model, Banner::info(QStringLiteral("Copied")));
    QCoreApplication::processEvents();
    EXPECT_GE(animated(), 2) << "the banner and the hint";
    ASSERT_TRUE(waitUntil([&] { return !pane->routeHint()->isVisible(); }));
    MotionSwitch::setAnimationsEnabled(false);
}

} // namespace
} // namespace quillo

namespace quillo {
namespace {

// The words painted over the map as a screen reader finds them, each a child of its widget where it is drawn: the
// empty-search notice under the field, the map's attribution, and its offline notice while no tile comes.
TEST_F(MapPaneLookTest, ThePaintedWordsOverTheMapAreRead)
{
    auto pane = makePane(QSize(1000, 680), [](QString, MapRegion) -> QCoro::Task<QList<Place>> { co_return {}; });
    // A widget's painted words, each as "role:words" at its box on screen.
    const auto paintedWords = [](QWidget* widget) {
        QStringList words;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        for (int i = 0; face && i < face->childCount(); ++i) {
            QAccessibleInterface* child = face->child(i);
            if (child && !child->object()) {
                EXPECT_EQ(child->parent(), face);
                EXPECT_TRUE(QRect(widget->mapToGlobal(QPoint()), widget->size()).contains(child->rect()));
                words << QStringLiteral("%1:%2").arg(int(child->role())).arg(child->text(QAccessible::Name));
            }
        }
        return words;
    };
    const QString staticText = QString::number(int(QAccessible::StaticText)) + QLatin1Char(':');
    const QString status = QString::number(int(QAccessible::StatusBar)) + QLatin1Char(':');

    SearchColumn* column = pane->searchColumn();
    EXPECT_TRUE(paintedWords(column).isEmpty());
    pane->search().setQuery(QStringLiteral("Nowhere at all"));
    ASSERT_TRUE(waitUntil([&] { return column->showsEmptyNotice(); }));
    EXPECT_EQ(paintedWords(column), QStringList{staticText + QStringLiteral("No places found — try typing lat, lon")});
    pane->search().setQuery(QString());
    ASSERT_TRUE(waitUntil([&] { return !column->showsEmptyNotice(); }));
    EXPECT_TRUE(paintedWords(column).isEmpty());

    MapView* map = pane->map();
    ASSERT_TRUE(waitUntil([&] { return map->isComplete(); }));
    EXPECT_EQ(paintedWords(map), QStringList{staticText + QStringLiteral("© OpenStreetMap contributors")});
    QAccessibleInterface* mapFace = QAccessible::queryAccessibleInterface(map);
    QAccessibleInterface* attribution = mapFace->child(mapFace->childCount() - 1);
    const QRect box = map->attributionRect().toAlignedRect();
    EXPECT_EQ(attribution->rect(), QRect(map->mapToGlobal(box.topLeft()), box.size()));

    server.setOverride([](const testing::TileServer::Request&) -> std::optional<testing::TileServer::Response> {
        return testing::TileServer::Response{503, "busy", "text/plain"};
    });
    harness.model->setMapStyle(MapStyleOption::satellite);
    ASSERT_TRUE(waitUntil([&] { return map->isOffline(); }));
    EXPECT_EQ(paintedWords(map), (QStringList{status + MapView::offlineNotice(),
                                              staticText + QStringLiteral("Sentinel-2 cloudless – s2maps.eu by EOX IT "
                                                                          "Services GmbH (Contains modified Copernicus "
                                                                          "Sentinel data 2016)")}));
}

} // namespace
} // namespace quillo
