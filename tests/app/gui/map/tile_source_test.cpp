/*
 * Tests the pure tile helpers with fixed inputs and exact expected outputs. They cover filling URL
 * templates, deciding which templates are usable, stacking sources per map style, loading
 * templates from settings and the environment, and choosing the tiles that cover a view. No server
 * or widget is involved.
 */
#include "app/gui/map/tile_grid.h"
#include "app/gui/map/tile_settings.h"
#include "app/gui/map/tile_source.h"
#include "tests/support/scoped_env.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillo {
namespace {

TEST(TileSource, AddressesFollowTheTemplate)
{
    const TileTemplates defaults = TileTemplates::defaults();
    // The tile is given as level, column, row, so {5, 16, 11} becomes 5/16/11 in a template
    // ordered {z}/{x}/{y}.
    EXPECT_EQ(tileUrl(defaults.standard, {5, 16, 11}, false).toString(),
              QStringLiteral("https://tile.openstreetmap.org/5/16/11.png"));
    // The imagery service takes the row before the column.
    EXPECT_EQ(tileUrl(defaults.imagery, {5, 16, 11}, true).toString(),
              QStringLiteral("https://tiles.maps.eox.at/wmts/1.0.0/s2cloudless_3857/default/g/5/11/16.jpg"));
    // {r} becomes "@2x" when high-density tiles are asked for, and nothing otherwise.
    const QString dense = QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}{r}.png");
    EXPECT_TRUE(hasHighDensityTiles(dense));
    EXPECT_EQ(tileUrl(dense, {1, 0, 1}, true).path(), QStringLiteral("/1/0/1@2x.png"));
    EXPECT_EQ(tileUrl(dense, {1, 0, 1}, false).path(), QStringLiteral("/1/0/1.png"));
}

TEST(TileSource, OnlyHttpTemplatesWithEveryFieldAreUsable)
{
    EXPECT_TRUE(isUsableTemplate(QStringLiteral("https://a.example/{z}/{x}/{y}.png")));
    // Each bad template lacks the level or row field, uses a non-http scheme, is not a URL, or is
    // empty. tileUrl gives an empty URL for all of them rather than a partial address.
    for (const char* bad : {"https://a.example/{x}/{y}.png", "https://a.example/{z}/{x}.png",
                            "file:///tmp/{z}/{x}/{y}.png", "ftp://a.example/{z}/{x}/{y}.png", "{z}/{x}/{y}", ""}) {
        EXPECT_FALSE(isUsableTemplate(QString::fromLatin1(bad))) << bad;
        EXPECT_TRUE(tileUrl(QString::fromLatin1(bad), {1, 1, 1}, false).isEmpty()) << bad;
    }
}

TEST(TileSource, StylesStackTheirLayersWithAttribution)
{
    const TileTemplates templates = TileTemplates::defaults();
    const QList<TileSource> standard = sourcesForStyle(MapStyle::standard, templates);
    ASSERT_EQ(standard.size(), 1);
    EXPECT_EQ(standard[0].attribution, QStringLiteral("© OpenStreetMap contributors"));
    const QList<TileSource> satellite = sourcesForStyle(MapStyle::satellite, templates);
    ASSERT_EQ(satellite.size(), 1);
    EXPECT_EQ(satellite[0].deepestLevel, 14);
    EXPECT_TRUE(satellite[0].attribution.startsWith(QStringLiteral("Sentinel-2 cloudless – s2maps.eu")));
    const QList<TileSource> hybrid = sourcesForStyle(MapStyle::hybrid, templates);
    ASSERT_EQ(hybrid.size(), 2);
    // Hybrid is the satellite layer with the labels template stacked after it, in that order.
    EXPECT_EQ(hybrid[0], satellite[0]);
    EXPECT_EQ(hybrid[1].urlTemplate, templates.labels);
}

TEST(TileSettings, SettingsThenEnvironmentOverrideTheDefaultsWhenUsable)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("map/standardTiles"), QStringLiteral("https://mine.example/{z}/{x}/{y}.png"));
    // This imagery setting lacks {z}, so it is unusable. The imagery environment value below is
    // not http either, so imagery keeps the default.
    settings.setValue(QStringLiteral("map/imageryTiles"), QStringLiteral("https://mine.example/{x}/{y}.jpg"));
    settings.setValue(QStringLiteral("map/labelTiles"), QStringLiteral("https://labels.example/{z}/{x}/{y}.png"));
    // For labels both values are usable, and the environment value wins over the setting.
    testsupport::ScopedEnv labels("QUILLO_TILES_LABELS", "http://127.0.0.1:1/{z}/{x}/{y}.png");
    testsupport::ScopedEnv imagery("QUILLO_TILES_IMAGERY", "javascript:{z}{x}{y}");
    const TileTemplates templates = loadTileTemplates(&settings);
    EXPECT_EQ(templates.standard, QStringLiteral("https://mine.example/{z}/{x}/{y}.png"));
    EXPECT_EQ(templates.imagery, TileTemplates::defaults().imagery); // both overrides unusable
    EXPECT_EQ(templates.labels, QStringLiteral("http://127.0.0.1:1/{z}/{x}/{y}.png"));
}

TEST(TileGrid, LevelIsTheNearestWholeZoomUpToTheSourcesDeepest)
{
    // Rounds to the nearest whole zoom (3.4 gives 3, 3.6 gives 4), caps at the deepest level (17.2
    // gives 14) and clamps negatives to 0.
    EXPECT_EQ(tileLevel(3.4, 19), 3);
    EXPECT_EQ(tileLevel(3.6, 19), 4);
    EXPECT_EQ(tileLevel(17.2, 14), 14);
    EXPECT_EQ(tileLevel(-2.0, 19), 0);
}

TEST(TileGrid, CoversTheViewWrapsColumnsAndScalesPastTheDeepestLevel)
{
    CameraState camera;
    camera.center = QPointF(0.5, 0.5);
    camera.zoom = 3.0;
    const TileGrid grid = visibleTiles(camera, QSizeF(512, 512), 19);
    EXPECT_EQ(grid.level, 3);
    // At level 3 the world is 8 columns of 256 px, so a centre at 0.5 lies at world pixel 1024,
    // the corner between columns 3 and 4. A 512 px view then spans 768..1280 in both directions,
    // which is exactly two by two tiles.
    ASSERT_EQ(grid.tiles.size(), 4); // the centre falls on a tile corner
    EXPECT_EQ(grid.tiles[0].rect.size(), QSizeF(256, 256));
    QRectF covered;
    for (const PlacedTile& placed : grid.tiles) {
        covered = covered.united(placed.rect);
    }
    EXPECT_EQ(covered, QRectF(0, 0, 512, 512));

    camera.center = QPointF(0.0, 0.5); // on the antimeridian: columns of both ends of the world
    QSet<int> columns;
    for (const PlacedTile& placed : visibleTiles(camera, QSizeF(512, 256), 19).tiles) {
        columns.insert(placed.tile.x);
    }
    // With the centre at 0 a 512 px wide view spans −256..256 px. The left half wraps to the last
    // column, 7, and the right half is column 0.
    EXPECT_EQ(columns, (QSet<int>{7, 0}));

    camera.zoom = 16.0;
    const TileGrid deep = visibleTiles(camera, QSizeF(512, 512), 14);
    EXPECT_EQ(deep.level, 14);
    // Zoom 16 on a source whose deepest level is 14 scales each tile by 2^(16−14) = 4, so 256 px
    // becomes 1024 px.
    EXPECT_EQ(deep.tiles[0].rect.size(), QSizeF(1024, 1024));
}

} // namespace
} // namespace quillo
