#pragma once
// The mock phone screens of the trust and Developer Mode steps, painted into the phone's content area. Fixed
// artwork: they read nothing from the model and nothing in them reacts to clicks.
#include "app/gui/kit/color_scheme.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>

class QPainter;

namespace quillo {

// One row of the drawn Settings app.
struct SettingsRow {
    QString symbol;
    QString title;
    std::optional<QString> trailing;
    bool highlighted = false;
};

// The rows of the Settings main list, and the two cards of the Privacy & Security list.
QList<SettingsRow> settingsMainRows();
QList<SettingsRow> privacyRowsTop();
QList<SettingsRow> privacyRowsSecurity();

// Trust screens: 0 the trust alert, any other index the passcode screen.
void paintTrustScreen(QPainter& painter, const QRectF& content, int index, ColorScheme scheme);
// Developer Mode screens: 0 Settings, 1 Privacy & Security, 2 the restart alert, any other the turn-on alert.
void paintDeveloperScreen(QPainter& painter, const QRectF& content, int index, ColorScheme scheme);

// The tap hint each screen carries ("" for the passcode screen).
QString trustScreenHint(int index);
QString developerScreenHint(int index);

// The words each screen shows, in reading order (top to bottom, left to right), as screen readers hear them.
QStringList trustScreenWords(int index);
QStringList developerScreenWords(int index);

} // namespace quillo
