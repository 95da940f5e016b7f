// Headers that most files of a target parse. Each target compiles them once (see QuilloTargets.cmake) instead of
// once per file; what a target cannot see (Qt in the helpers, widgets in the app model) is left out by
// __has_include, so the layering stays checked by the include paths.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if __has_include(<QObject>)
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#endif

#if __has_include(<QCoroTask>)
#include <QCoroTask>
#endif

#if __has_include(<QPainter>)
#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#endif

#if __has_include(<QWidget>)
#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>
#endif
