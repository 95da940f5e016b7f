#pragma once
// The window's content as a screen reader walks it: while the first-run guide covers the window, only the layers
// over the main area are there (the guide, and a sheet over it); the sidebar, the map and the inspector beneath are
// left out, as a sighted user cannot see or reach them either. While a sheet is up, only the sheet is there.
class QAccessibleInterface;
class QObject;
class QString;

namespace quillo {

// Qt's accessibility asks this for every object's interface; it answers for the root view only.
QAccessibleInterface* rootViewAccessible(const QString& className, QObject* object);

} // namespace quillo
