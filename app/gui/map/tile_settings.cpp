/*
 * Starts from the built-in templates and lets each later source replace one. A replacement counts
 * only if its trimmed value is a usable template.
 */
#include "app/gui/map/tile_settings.h"

#include <QSettings>
#include <QtGlobal>

namespace quillo {

namespace {

void override(QString& target, const QString& candidate)
{
    const QString trimmed = candidate.trimmed();
    // An empty or whitespace-only value leaves the earlier template in place, so an unset key or
    // variable changes nothing.
    if (trimmed.isEmpty()) {
        return;
    }
    if (!isUsableTemplate(trimmed)) {
        qWarning("Ignoring tile template without http(s), {z}, {x} and {y}");
        return;
    }
    target = trimmed;
}

} // namespace

TileTemplates loadTileTemplates(const QSettings* settings)
{
    TileTemplates templates = TileTemplates::defaults();
    if (settings) {
        override(templates.standard, settings->value(QStringLiteral("map/standardTiles")).toString());
        override(templates.imagery, settings->value(QStringLiteral("map/imageryTiles")).toString());
        override(templates.labels, settings->value(QStringLiteral("map/labelTiles")).toString());
    }
    // Environment variables are read after the settings, so they win over them.
    override(templates.standard, qEnvironmentVariable("QUILLO_TILES_STANDARD"));
    override(templates.imagery, qEnvironmentVariable("QUILLO_TILES_IMAGERY"));
    override(templates.labels, qEnvironmentVariable("QUILLO_TILES_LABELS"));
    return templates;
}

} // namespace quillo
