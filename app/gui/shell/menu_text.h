#pragma once
// Text from outside (a place's title, a phone's name) shown in a menu item: Qt reads a single "&" as the
// mnemonic marker, so each one is doubled to show literally.
#include <QString>

namespace quillo {

inline QString literalMenuText(const QString& text)
{
    QString literal = text;
    literal.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return literal;
}

} // namespace quillo
