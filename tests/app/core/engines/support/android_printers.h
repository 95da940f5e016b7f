#pragma once
// Readable Qt values in failure messages (GoogleTest would walk a QString as a container of QChar).
#include <QString>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE
