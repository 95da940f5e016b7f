#include "app/gui/shell/command_line.h"

#include <QCommandLineParser>

namespace quillo {

CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const bool parsed = parser.parse(arguments);
    if (parser.isSet(help)) {
        return {CommandLine::Action::help, {}};
    }
    if (parser.isSet(version)) {
        return {CommandLine::Action::version, {}};
    }
    if (!parsed) {
        return {CommandLine::Action::usageError, parser.errorText()};
    }
    if (!parser.positionalArguments().isEmpty()) {
        return {CommandLine::Action::usageError,
                QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst())};
    }
    return {};
}

QString usageText()
{
    return QStringLiteral("Usage: quillo [options]\n"
                          "Changes the GPS location a USB-connected phone reports.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     Show this help and exit.\n"
                          "  -v, --version  Show the version and exit.\n"
                          "Qt's standard options, such as -platform NAME, are accepted too.\n"
                          "\n"
                          "Environment:\n"
                          "  XDG_DATA_HOME              the folder that holds the app's Quillo folder\n"
                          "  XDG_CACHE_HOME             the folder that holds the map tile cache\n"
                          "  XDG_CONFIG_HOME            the folder that holds the settings file\n"
                          "  QUILLO_IOS_BINARY          the device tool to try first\n"
                          "  QUILLO_MOVE_BINARY         the location mover to try first\n"
                          "  QUILLO_ADB_BINARY          the adb to try first\n"
                          "  QUILLO_WEB_URL             the website that Check for Updates opens\n"
                          "  QUILLO_TILES_STANDARD, QUILLO_TILES_IMAGERY, QUILLO_TILES_LABELS\n"
                          "                             the map tile addresses\n"
                          "  QUILLO_PHOTON_URL          the place search service\n"
                          "  QUILLO_OSRM_FOOT_URL, QUILLO_OSRM_CAR_URL\n"
                          "                             the road directions services\n"
                          "  QUILLO_REDUCE_MOTION       when set, no animations\n"
                          "  USBMUXD_SOCKET_ADDRESS     the usbmuxd socket of the helper programs\n"
                          "  udid                       the phone the location mover moves when given none\n"
                          "\n"
                          "See quillo(1) for details.\n");
}

QString versionText(const QString& version)
{
    return QStringLiteral("Quillo %1\n").arg(version);
}

} // namespace quillo
