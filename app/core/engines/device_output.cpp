/*
 * Turns the device tool's text output into the values the engine uses. The tool writes one JSON
 * document a line. payloadObjects drops log records, which carry a "level" key, and the version,
 * name, developer-mode and device-list readers build on what remains. parseTunnelList reads JSON
 * arrays of tunnels, and tunnelInfoPortIn scans raw log text for the info port. summarizeOutput
 * condenses failure output into a short message: it replaces phone identifiers, drops long numbers
 * and collapses white space.
 */
#include "app/core/engines/device_output.h"

#include "common/posix_number.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QMap>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace quillo {

namespace {

QStringList nonEmptyLines(const QString& text)
{
    // Splits on line feed only; blank lines are dropped.
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

std::optional<QJsonDocument> parseJson(const QString& text)
{
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Any parse error, trailing text after the document included, gives nothing; objects and
    // arrays both pass.
    if (error.error != QJsonParseError::NoError) {
        return std::nullopt;
    }
    return document;
}

QString textField(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// A JSON number with no fraction, as an int; 0 for anything else.
int integerField(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble()) {
        return 0;
    }
    const double number = value.toDouble();
    // Rejects 3.5, and values past int's range such as 3e9, rather than truncating them or
    // overflowing the cast.
    if (std::trunc(number) != number || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max()) {
        return 0;
    }
    return static_cast<int>(number);
}

// "msg", or "msg err" when "err" is a text (a non-empty one, when requireErr is set).
std::optional<QString> messageOf(const QJsonObject& object, bool requireNonEmptyErr)
{
    const QJsonValue msg = object.value(QStringLiteral("msg"));
    if (!msg.isString()) {
        return std::nullopt;
    }
    const QJsonValue err = object.value(QStringLiteral("err"));
    // {"msg":"failed","err":"timeout"} gives "failed timeout". With "err":"" it gives "failed "
    // when an empty err is allowed, and "failed" otherwise.
    if (err.isString() && (!requireNonEmptyErr || !err.toString().isEmpty())) {
        return msg.toString() + QLatin1Char(' ') + err.toString();
    }
    return msg.toString();
}

// Picks the text to summarize. The first choice is the whole output as one JSON object with msg
// and a non-empty err. Next is the last line mentioning "msg": its message when it parses, or the
// line as it stands. Otherwise the whole output is used unchanged.
QString condensationCandidate(const QString& output)
{
    if (auto document = parseJson(output); document && document->isObject()) {
        if (auto message = messageOf(document->object(), true)) {
            return *message;
        }
    }
    const QStringList lines = nonEmptyLines(output);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (!line->contains(QLatin1String("\"msg\""))) {
            continue;
        }
        if (auto document = parseJson(*line); document && document->isObject()) {
            if (auto message = messageOf(document->object(), false)) {
                return *message;
            }
        }
        return *line;
    }
    return output;
}

std::optional<QJsonObject> firstPayload(const QString& output)
{
    // Only the first non-log object counts; later ones are ignored.
    const QList<QJsonObject> objects = payloadObjects(output);
    if (objects.isEmpty()) {
        return std::nullopt;
    }
    return objects.first();
}

// Every match, left to right and none overlapping, replaced: `matchAt` gives the length of a match at a position,
// 0 for none.
template <typename MatchAt>
QString replaced(QStringView text, MatchAt matchAt, QLatin1StringView replacement)
{
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    // At each match, the text since the previous match is copied, then the replacement. The scan
    // resumes after the match. Replacing "ab" by R in "xabyab" gives "xRyR".
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = matchAt(text, at);
        if (length == 0) {
            ++at;
            continue;
        }
        result += text.sliced(copied, at - copied);
        result += replacement;
        at += length;
        copied = at;
    }
    result += text.sliced(copied);
    return result;
}

// How many characters from `at` on satisfy `test`.
template <typename Test>
qsizetype runLength(QStringView text, qsizetype at, Test test)
{
    qsizetype end = at;
    while (end < text.size() && test(text[end].unicode())) {
        ++end;
    }
    return end - at;
}

// A phone's identifier as the device tool writes it: 8 hexadecimal digits, a hyphen and 16 more.
qsizetype phoneIdentifierAt(QStringView text, qsizetype at)
{
    constexpr qsizetype length = 25;
    // first() bounds each run so a longer hex run still measures exactly 8 and 16.
    // "00008030-001A2B3C4D5E6F70" matches all 25 characters.
    const bool found = text.size() - at >= length && runLength(text.first(at + 8), at, isAsciiHexDigit) == 8 &&
                       text[at + 8] == u'-' && runLength(text.first(at + length), at + 9, isAsciiHexDigit) == 16;
    return found ? length : 0;
}

// Ten ASCII digits or more, all of the run.
qsizetype longNumberAt(QStringView text, qsizetype at)
{
    // A run of 12 digits is removed whole at its first digit. A 9-digit run never matches, nor
    // does any of its tails, so short numbers like 42 survive.
    const qsizetype digits = runLength(text, at, isAsciiDigit);
    return digits >= 10 ? digits : 0;
}

// Tab, line feed, vertical tab, form feed, carriage return and space; other spaces are no white space here.
qsizetype whiteSpaceAt(QStringView text, qsizetype at)
{
    // Each run, such as tab, line feed and two spaces, becomes one space in summarizeOutput.
    return runLength(text, at, [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); });
}

} // namespace

// Keeps each line that parses as a JSON object without a "level" key, in output order; arrays,
// plain text and log records are dropped.
QList<QJsonObject> payloadObjects(const QString& output)
{
    QList<QJsonObject> objects;
    for (const QString& line : nonEmptyLines(output)) {
        auto document = parseJson(line);
        if (!document || !document->isObject()) {
            continue;
        }
        QJsonObject object = document->object();
        if (!object.contains(QStringLiteral("level"))) {
            objects.append(object);
        }
    }
    return objects;
}

QList<ListedDevice> parseDevices(const QString& output)
{
    // Keyed by udid, so a phone listed twice, for example once over USB and once over the network,
    // merges into one entry.
    QMap<QString, ListedDevice> byUdid;
    for (const QJsonObject& object : payloadObjects(output)) {
        const QJsonValue list = object.value(QStringLiteral("deviceList"));
        if (!list.isArray()) {
            continue;
        }
        const QJsonArray entries = list.toArray();
        // A list with any non-object entry is skipped whole.
        if (!std::all_of(entries.begin(), entries.end(), [](const QJsonValue& v) { return v.isObject(); })) {
            continue;
        }
        for (const QJsonValue& value : entries) {
            const QJsonObject entry = value.toObject();
            const QString udid = textField(entry, QStringLiteral("Udid"));
            if (udid.isEmpty()) {
                continue;
            }
            const QString type = textField(entry, QStringLiteral("ProductType"));
            const QString version = textField(entry, QStringLiteral("ProductVersion"));
            const QString kind = textField(entry, QStringLiteral("ConnectionType"));
            auto known = byUdid.find(udid);
            if (known == byUdid.end()) {
                byUdid.insert(udid,
                              ListedDevice{udid, type, version, kind.isEmpty() ? QStringList() : QStringList{kind}});
                continue;
            }
            // The first non-empty product type and version are kept. Non-empty connection kinds
            // are gathered without duplicates, in the order seen.
            if (known->productType.isEmpty()) {
                known->productType = type;
            }
            if (known->productVersion.isEmpty()) {
                known->productVersion = version;
            }
            if (!kind.isEmpty() && !known->connections.contains(kind)) {
                known->connections.append(kind);
            }
        }
    }
    QList<ListedDevice> devices = byUdid.values();
    // {B on Network, C on USB, A on USB} sorts to A, C, B.
    std::stable_sort(devices.begin(), devices.end(), [](const ListedDevice& a, const ListedDevice& b) {
        const bool aUsb = a.connections.contains(QStringLiteral("USB"));
        const bool bUsb = b.connections.contains(QStringLiteral("USB"));
        if (aUsb != bUsb) {
            return aUsb;
        }
        return a.udid < b.udid; // QString compares by UTF-16 code unit
    });
    return devices;
}

QString summarizeOutput(const QString& output)
{
    QString text = condensationCandidate(output);
    text = replaced(text, phoneIdentifierAt, QLatin1StringView("this iPhone"));
    // Identifiers are replaced first because their 16-digit half can be all digits, which
    // longNumberAt would otherwise remove.
    text = replaced(text, longNumberAt, QLatin1StringView());
    text = replaced(text, whiteSpaceAt, QLatin1StringView(" "));
    text = text.trimmed();
    if (text.isEmpty()) {
        return QStringLiteral("The iPhone could not complete the request.");
    }
    // Never cut between the two halves of a surrogate pair.
    qsizetype length = std::min<qsizetype>(text.size(), 220);
    // At most 220 UTF-16 units. When the last kept unit opens a surrogate pair, it is dropped and
    // 219 remain.
    if (length < text.size() && text.at(length - 1).isHighSurrogate()) {
        --length;
    }
    return text.left(length);
}

// Reads every ASCII digit in text as one number and skips all other characters, so "1,234" gives
// 1234. No digits, or a value past qint64's maximum, gives nothing.
std::optional<qint64> digitsIn(const QString& text)
{
    qint64 value = 0;
    bool any = false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            continue;
        }
        const int digit = c.unicode() - '0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
        any = true;
    }
    if (!any) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> tunnelInfoPortIn(const QString& log)
{
    // Covers the key escaped inside a JSON string and the key in plain form. The escaped form is
    // searched through the whole log first.
    for (const QLatin1StringView key :
         {QLatin1StringView(R"(tunnelInfoPort\":)"), QLatin1StringView(R"(tunnelInfoPort":)")}) {
        for (qsizetype at = log.indexOf(key); at >= 0; at = log.indexOf(key, at + 1)) {
            const qsizetype digitsAt = at + key.size();
            const qsizetype digits = runLength(log, digitsAt, isAsciiDigit);
            // An occurrence without digits after it, such as one followed by null, is passed over.
            if (digits == 0) {
                continue;
            }
            const auto number = digitsIn(log.sliced(digitsAt, digits));
            // The first occurrence with digits decides: a number past int's range ends the search
            // with nothing instead of trying later ones.
            if (!number || *number > std::numeric_limits<int>::max()) {
                return std::nullopt;
            }
            return static_cast<int>(*number);
        }
    }
    return std::nullopt;
}

// infoPort is copied from the caller into the endpoint, not read from the output.
std::optional<TunnelEndpoint> parseTunnelList(const QString& output, const QString& udid, int infoPort)
{
    for (const QString& line : nonEmptyLines(output)) {
        auto document = parseJson(line);
        if (!document || !document->isArray()) {
            continue;
        }
        const QJsonArray tunnels = document->array();
        if (!std::all_of(tunnels.begin(), tunnels.end(), [](const QJsonValue& v) { return v.isObject(); })) {
            continue;
        }
        for (const QJsonValue& value : tunnels) {
            const QJsonObject tunnel = value.toObject();
            // An empty udid accepts any tunnel.
            if (!udid.isEmpty() && textField(tunnel, QStringLiteral("udid")) != udid) {
                continue;
            }
            TunnelEndpoint endpoint{infoPort, textField(tunnel, QStringLiteral("address")),
                                    integerField(tunnel, QStringLiteral("rsdPort")),
                                    integerField(tunnel, QStringLiteral("userspaceTunPort"))};
            // Entries without an address or with no positive rsdPort are passed over for the next.
            if (!endpoint.address.isEmpty() && endpoint.rsdPort > 0) {
                return endpoint;
            }
        }
    }
    return std::nullopt;
}

std::optional<QString> versionFrom(const QString& output)
{
    auto first = firstPayload(output);
    // Only the first payload object is consulted, and a version that isn't a text gives nothing.
    if (!first || !first->value(QStringLiteral("version")).isString()) {
        return std::nullopt;
    }
    return first->value(QStringLiteral("version")).toString();
}

std::optional<QString> deviceNameFrom(const QString& output)
{
    auto first = firstPayload(output);
    if (!first || !first->value(QStringLiteral("devicename")).isString()) {
        return std::nullopt;
    }
    const QString name = first->value(QStringLiteral("devicename")).toString().trimmed();
    // A name of only white space counts as missing.
    if (name.isEmpty()) {
        return std::nullopt;
    }
    return name;
}

std::optional<bool> developerModeFrom(const QString& output)
{
    auto first = firstPayload(output);
    // Must be a JSON boolean; "true" as text or the number 1 gives nothing.
    if (!first || !first->value(QStringLiteral("DeveloperModeEnabled")).isBool()) {
        return std::nullopt;
    }
    return first->value(QStringLiteral("DeveloperModeEnabled")).toBool();
}

} // namespace quillo
