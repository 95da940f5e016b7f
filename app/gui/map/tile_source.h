#pragma once
// Where a layer of tiles comes from and how a tile's address is made from its template.
// A template names the zoom, column and row as {z}, {x} and {y}; {r} stands for "@2x" on high-density screens
// where the source serves such tiles, and for nothing otherwise.
#include <QList>
#include <QString>
#include <QUrl>

namespace quillo {

enum class MapStyle { standard, satellite, hybrid };

struct TileSource {
    QString urlTemplate;
    int deepestLevel = 19; // past it tiles of this level are scaled up
    QString attribution;

    friend bool operator==(const TileSource&, const TileSource&) = default;
};

struct TileCoordinate {
    int z = 0;
    int x = 0;
    int y = 0;

    friend bool operator==(const TileCoordinate&, const TileCoordinate&) = default;
};

// True for an http or https template with a host and each of {z}, {x} and {y}.
bool isUsableTemplate(const QString& urlTemplate);

// Whether the template offers high-density tiles through {r}.
bool hasHighDensityTiles(const QString& urlTemplate);

// The tile's address, or an empty URL for a template that is not usable.
QUrl tileUrl(const QString& urlTemplate, TileCoordinate tile, bool highDensity);

// The layers of a style, bottom first.
struct TileTemplates {
    QString standard;
    QString imagery;
    QString labels;

    static TileTemplates defaults();
};

QList<TileSource> sourcesForStyle(MapStyle style, const TileTemplates& templates);

} // namespace quillo
