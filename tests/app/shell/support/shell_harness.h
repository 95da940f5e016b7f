#pragma once
// A real model on the scripted engines, with the window's pieces around it, for the shell's widget tests.
#include "core_harness.h"

#include "app/shell/window_content.h"

#include <QImage>
#include <QString>
#include <QWidget>

namespace shelltest {

// Saves a rendering of the widget as build/screenshots/<area>/<name>.png at device pixel ratio 2.
QImage saveScreenshot(QWidget& widget, const QString& area, const QString& name);

// The placeholders of the standard content, each counting how often it was made.
struct CountingContent {
    quillo::WindowContent content = quillo::WindowContent::standard();
    QMap<QString, int> made;

    CountingContent();
};

} // namespace shelltest
