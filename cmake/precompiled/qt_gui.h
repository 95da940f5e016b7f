// The design kit: painting and widgets alone, without the coroutines and networking the rest of the window uses.
#pragma once

#include "plain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QObject>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
