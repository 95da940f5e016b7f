#pragma once
// How the desktop knows the app: the desktop entry's file name (also the Wayland app id and the icon's name in the
// icon theme) and the window class that matches windows to that entry. The installed files carry the same names.
#include <QString>

namespace quillo {

inline const QString appDesktopFileName = QStringLiteral("app.quillo.Quillo");
inline const QString appName = QStringLiteral("Quillo");

} // namespace quillo
