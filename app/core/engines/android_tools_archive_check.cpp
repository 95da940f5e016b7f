/*
 * Turns unzip's two listings into entry names and into one type letter per entry, and judges both,
 * so the installer can refuse an archive before unpacking it. The installer also compares the two
 * results' counts to catch a listing that was misread.
 */
#include "app/core/engines/android_tools_archive_check.h"

#include <QRegularExpression>
#include <QStringList>

namespace quillo {

QStringList archiveEntryNames(const QString& nameListing)
{
    // Line feed, carriage return, vertical tab, form feed, next line, line and paragraph separators.
    static const QRegularExpression lineBreak(QStringLiteral("[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
    // Each break character is its own split point, so "a\r\nb" gives "a", an empty part and "b",
    // and the empty part is dropped.
    return nameListing.split(lineBreak, Qt::SkipEmptyParts);
}

bool hasUnsafeName(const QStringList& names)
{
    for (const QString& name : names) {
        // These are substring checks, so a harmless name such as "notes..txt" is refused as well.
        if (name.startsWith(QLatin1Char('/')) || name.contains(QStringLiteral("..")) ||
            name.contains(QLatin1Char('\\'))) {
            return true;
        }
    }
    return false;
}

std::optional<QString> archiveEntryTypes(const QString& longListing)
{
    // Matches the summary line that closes the long listing, such as "3 files, ...".
    static const QRegularExpression trailer(QStringLiteral("^\\d+ files?, "));
    QStringList lines = longListing.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty() || !lines.first().startsWith(QStringLiteral("Archive:"))) {
        return std::nullopt;
    }
    lines.removeFirst();
    // This size line may be missing, so it is dropped only when present.
    if (!lines.isEmpty() && lines.first().startsWith(QStringLiteral("Zip file size:"))) {
        lines.removeFirst();
    }
    if (lines.isEmpty() || !trailer.match(lines.last()).hasMatch()) {
        return std::nullopt;
    }
    lines.removeLast();
    QString types;
    for (const QString& line : lines) {
        // Empty lines were skipped in the split, so every line has a first character, and that
        // character is the entry's type letter.
        types.append(line.at(0));
    }
    return types;
}

bool hasOnlyFilesAndFolders(const QString& entryTypes)
{
    for (const QChar type : entryTypes) {
        // '?' is a file stored without type bits, which unzip writes as a plain file.
        if (type != QLatin1Char('-') && type != QLatin1Char('d') && type != QLatin1Char('?')) {
            return false;
        }
    }
    return true;
}

} // namespace quillo
