/*
 * Supplies gtest PrintTo overloads for the Qt value types the model tests compare, so a failed
 * expectation prints the values as readable text instead of raw bytes.
 */
#pragma once
// Readable failure messages for Qt values in assertions.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Items are joined with | inside brackets, so an empty list prints as [].
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '[' << texts.join(QStringLiteral("|")).toStdString() << ']';
}

inline void PrintTo(const QJsonValue& value, std::ostream* out)
{
    // Undefined marks a missing key and has no JSON text, so it gets its own label.
    if (value.isUndefined()) {
        *out << "(absent)";
        return;
    }
    *out << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

inline void PrintTo(const QUuid& id, std::ostream* out)
{
    *out << id.toString().toStdString();
}

inline void PrintTo(const QDateTime& instant, std::ostream* out)
{
    *out << instant.toString(Qt::ISODateWithMs).toStdString() << (instant.timeSpec() == Qt::UTC ? " (UTC)" : "");
}
