/*
 * Fills templates into tile addresses and maps each style to its layers, bottom first.
 * isUsableTemplate tries the fill with the zero tile, so a template is usable exactly when tileUrl
 * would give it a non-empty URL.
 */
#include "app/gui/map/tile_source.h"

namespace quillo {

namespace {

const QString kOpenStreetMapAttribution = QStringLiteral("© OpenStreetMap contributors");
const QString kImageryAttribution = QStringLiteral("Sentinel-2 cloudless – s2maps.eu by EOX IT Services GmbH "
                                                   "(Contains modified Copernicus Sentinel data 2016)");
// The cloudless imagery ends at this level; deeper views scale its tiles up.
constexpr int kImageryDeepestLevel = 14;
constexpr int kOpenStreetMapDeepestLevel = 19;

} // namespace

bool isUsableTemplate(const QString& urlTemplate)
{
    // `{}` is tile 0/0/0. Any tile would test the same placeholders, scheme and host.
    return !tileUrl(urlTemplate, {}, false).isEmpty();
}

bool hasHighDensityTiles(const QString& urlTemplate)
{
    return urlTemplate.contains(QLatin1StringView("{r}"));
}

QUrl tileUrl(const QString& urlTemplate, TileCoordinate tile, bool highDensity)
{
    // All three placeholders are required. `{r}` is optional.
    for (const char* field : {"{z}", "{x}", "{y}"}) {
        if (!urlTemplate.contains(QLatin1StringView(field))) {
            return {};
        }
    }
    QString text = urlTemplate;
    text.replace(QLatin1StringView("{z}"), QString::number(tile.z));
    text.replace(QLatin1StringView("{x}"), QString::number(tile.x));
    text.replace(QLatin1StringView("{y}"), QString::number(tile.y));
    // Without `{r}` this replace does nothing, so templates without high-density tiles ignore
    // `highDensity`.
    text.replace(QLatin1StringView("{r}"), highDensity ? QStringLiteral("@2x") : QString());
    // Strict mode makes malformed text give an invalid URL instead of a repaired one.
    const QUrl url(text, QUrl::StrictMode);
    // Rejects relative addresses and any scheme other than http and https.
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1StringView("https") && url.scheme() != QLatin1StringView("http"))) {
        return {};
    }
    return url;
}

TileTemplates TileTemplates::defaults()
{
    return {
        QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png"),
        QStringLiteral("https://tiles.maps.eox.at/wmts/1.0.0/s2cloudless_3857/default/g/{z}/{y}/{x}.jpg"),
        QStringLiteral("https://tiles.maps.eox.at/wmts/1.0.0/overlay_bright_3857/default/g/{z}/{y}/{x}.png"),
    };
}

QList<TileSource> sourcesForStyle(MapStyle style, const TileTemplates& templates)
{
    const TileSource imagery{templates.imagery, kImageryDeepestLevel, kImageryAttribution};
    switch (style) {
    case MapStyle::standard:
        return {{templates.standard, kOpenStreetMapDeepestLevel, kOpenStreetMapAttribution}};
    case MapStyle::satellite:
        return {imagery};
    case MapStyle::hybrid:
        // Hybrid draws the imagery at the bottom and the labels over it. The labels take the
        // standard map's deepest level and attribution.
        return {imagery, {templates.labels, kOpenStreetMapDeepestLevel, kOpenStreetMapAttribution}};
    }
    // A value outside the three styles gives no layers.
    return {};
}

} // namespace quillo
