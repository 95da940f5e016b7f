// Qt without a window: the model, the engines and the web services. Holds nothing of QtGui or QtWidgets, so
// the libraries that use it prove they build without them.
#pragma once

#include "plain.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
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

#include <QCoroTask>
