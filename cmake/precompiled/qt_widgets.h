// The window's libraries: Qt without a window plus painting and widgets.
#pragma once

#include "qt_core.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWidget>
