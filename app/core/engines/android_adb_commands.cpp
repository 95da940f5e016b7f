/*
 * Builds the adb argument lists and the phone-side shell command strings, and reads back what
 * those commands print. Every coordinate goes through coordinateText, so each command carries
 * seven decimals with a point. The set-up chains its steps with && so that a failing step ends the
 * chain, the update only moves an existing provider, and the stop ignores errors. The readers are
 * substring or prefix checks over trimmed or lowercased output.
 */
#include "app/core/engines/android_adb_commands.h"

#include "common/posix_number.h"

#include <QRegularExpression>

namespace quillo::adb {

namespace {

QString locationArgument(double latitude, double longitude)
{
    // For example, 48.8584 and 2.2945 give "--location 48.8584000,2.2945000 --accuracy 5".
    return QStringLiteral("--location ") + coordinateText(latitude) + QLatin1Char(',') + coordinateText(longitude) +
           QStringLiteral(" --accuracy 5");
}

QStringList trimmedLines(const QString& output)
{
    QStringList lines;
    // Trimming strips the '\r' of CRLF output. A line holding only spaces is not skipped here and
    // comes back empty.
    for (const QString& piece : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        lines.append(piece.trimmed());
    }
    return lines;
}

} // namespace

QString coordinateText(double degrees)
{
    return QString::fromStdString(formatFixed(degrees, 7));
}

QStringList listArguments()
{
    return {QStringLiteral("devices"), QStringLiteral("-l")};
}

QStringList versionArguments()
{
    return {QStringLiteral("version")};
}

QStringList shellArguments(const QString& serial, const QString& command)
{
    return {QStringLiteral("-s"), serial, QStringLiteral("shell"), command};
}

QString probeCommand()
{
    // Prints three tagged lines that applyProbe reads: M= the model, V= the release, and N=1 when
    // the location help mentions add-test-provider, else N=0.
    return QStringLiteral("echo M=$(getprop ro.product.model); echo V=$(getprop ro.build.version.release); "
                          "(cmd location help 2>/dev/null | grep -q add-test-provider && echo N=1 || echo N=0)");
}

QString setupCommand(double latitude, double longitude)
{
    // The old provider's removal is allowed to fail through "|| true". Every other step must
    // succeed for the next one to run.
    return QStringLiteral("appops set com.android.shell android:mock_location allow && "
                          "(cmd location providers remove-test-provider gps 2>/dev/null || true) && "
                          "cmd location providers add-test-provider gps --supportsAltitude --supportsSpeed "
                          "--supportsBearing && "
                          "cmd location providers set-test-provider-enabled gps true && "
                          "cmd location providers set-test-provider-location gps ") +
           locationArgument(latitude, longitude);
}

QString updateCommand(double latitude, double longitude)
{
    return QStringLiteral("cmd location providers set-test-provider-location gps ") +
           locationArgument(latitude, longitude);
}

QString stopCommand()
{
    // Joined with ';' so the removal still runs when disabling fails.
    return QStringLiteral("cmd location providers set-test-provider-enabled gps false 2>/dev/null; "
                          "cmd location providers remove-test-provider gps 2>/dev/null");
}

QList<ListingEntry> parseDeviceListing(const QString& output)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    QList<ListingEntry> entries;
    for (const QString& line : trimmedLines(output)) {
        // Skips the header and the daemon's notes, which start with '*'.
        if (line.isEmpty() || line.startsWith(QStringLiteral("List of devices")) || line.startsWith(QLatin1Char('*'))) {
            continue;
        }
        const QStringList pieces = line.split(whiteSpace, Qt::SkipEmptyParts);
        // A first field with ':' is a network phone's host:port, and a line without a state is
        // dropped. For example, "ABC123 device usb:1-1" gives {ABC123, device}.
        if (pieces.size() < 2 || pieces[0].contains(QLatin1Char(':'))) {
            continue;
        }
        entries.append({pieces[0], pieces[1]});
    }
    return entries;
}

void applyProbe(const QString& output, ListedAndroidDevice& device)
{
    bool takesTestProvider = false;
    for (const QString& line : trimmedLines(output)) {
        if (line.startsWith(QStringLiteral("M="))) {
            // An empty model keeps the phone's earlier one, while the version is set even when
            // empty.
            const QString model = line.mid(2).trimmed();
            if (!model.isEmpty()) {
                device.model = model;
            }
        } else if (line.startsWith(QStringLiteral("V="))) {
            device.androidVersion = line.mid(2).trimmed();
        } else if (line == QStringLiteral("N=1")) {
            takesTestProvider = true;
        }
    }
    // Both flags come from the single N=1 line.
    device.companionInstalled = takesTestProvider;
    device.mockAllowed = takesTestProvider;
    device.probeOutput = output.trimmed();
}

bool updateNeedsSetup(const QString& output)
{
    const QString lower = output.toLower();
    // This is a plain substring search, so any "error" counts, which is broader than
    // setupFailure's "error:".
    return lower.contains(QStringLiteral("error")) || lower.contains(QStringLiteral("exception")) ||
           lower.contains(QStringLiteral("not a test provider"));
}

std::optional<QString> setupFailure(const QString& output)
{
    const QString lower = output.toLower();
    if (lower.contains(QStringLiteral("exception")) || lower.contains(QStringLiteral("permission denial")) ||
        lower.contains(QStringLiteral("error:"))) {
        return QStringLiteral("Android could not start USB location simulation: ") + output.trimmed();
    }
    return std::nullopt;
}

} // namespace quillo::adb
