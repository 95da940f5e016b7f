/*
 * Separates the program's own arguments from Qt's and turns them into one answer. withoutQtOptions
 * drops Qt's standard options, including the separate value that follows a value-taking one.
 * QCommandLineParser then reads what is left against only the help and version options, and
 * readCommandLine chooses help, version, a usage error or a plain run. When the parser reports an
 * unknown option, firstUnknownOption reads the same stripped list again to name it as the user
 * typed it. usageText and versionText give the text for the two actions that print and exit, and
 * none of this needs a QApplication.
 */
#include "app/gui/shell/command_line.h"

#include <QCommandLineParser>

#include <algorithm>
#include <iterator>

namespace quillo {

namespace {

// The standard options of a Qt application on Linux (QGuiApplication, QApplication, the xcb platform), which
// QApplication takes out of the arguments itself; the first set takes a value. Each may also start with "--", and a
// value may follow an "=".
constexpr QLatin1StringView qtOptionsWithValue[] = {
    QLatin1StringView("platform"),
    QLatin1StringView("platformpluginpath"),
    QLatin1StringView("platformtheme"),
    QLatin1StringView("plugin"),
    QLatin1StringView("qwindowgeometry"),
    QLatin1StringView("geometry"),
    QLatin1StringView("qwindowicon"),
    QLatin1StringView("icon"),
    QLatin1StringView("qwindowtitle"),
    QLatin1StringView("title"),
    QLatin1StringView("session"),
    QLatin1StringView("style"),
    QLatin1StringView("stylesheet"),
    QLatin1StringView("display"),
    QLatin1StringView("name"),
    QLatin1StringView("visual"),
    QLatin1StringView("qmljsdebugger"),
};
// Qt's options that take no value: they are dropped on their own and never take the next argument
// with them.
constexpr QLatin1StringView qtFlags[] = {QLatin1StringView("reverse"), QLatin1StringView("testability"),
                                         QLatin1StringView("widgetcount"), QLatin1StringView("dograb"),
                                         QLatin1StringView("nograb")};

// Exact, case-sensitive comparison against each entry, so "Platform" is not listed and is left for
// the parser to reject.
template <std::size_t size>
bool listed(const QLatin1StringView (&names)[size], const QString& name)
{
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// The arguments without Qt's own options, so that they can be read before QApplication exists (which needs a
// display) and again after it took them out.
QStringList withoutQtOptions(const QStringList& arguments)
{
    QStringList left;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Index 0 is the program's name and is always kept, as is any argument without a leading
        // dash, such as a stray word.
        if (i == 0 || !argument.startsWith(QLatin1Char('-'))) {
            left << argument;
            continue;
        }
        // The bare name is what follows one or two dashes, up to any "=": "--platform=xcb",
        // "-platform" and "--platform" all give "platform".
        const QString name =
            argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
        if (listed(qtOptionsWithValue, name)) {
            // Without "=" the value is the next argument, which the extra ++i skips too, so
            // "-platform offscreen" drops both words; a trailing "-platform" steps past the end,
            // where the loop condition stops.
            if (!argument.contains(QLatin1Char('='))) {
                ++i; // its value
            }
        } else if (!listed(qtFlags, name)) {
            left << argument;
        }
    }
    return left;
}

// The first option the parser does not know, as the user typed it, dashes and all, without a value after "=" (the
// parser names it without its dashes, and "-bogus" as five letters). Empty when there is none.
QString firstUnknownOption(const QStringList& arguments, const QStringList& known)
{
    // Starts after the program's name and walks the same stripped list the parser read, so both
    // see the options in one order.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // As for the parser, everything after a bare "--" is a plain argument and is not reported
        // as an option.
        if (argument == QLatin1String("--")) {
            break; // the rest are plain arguments
        }
        // A lone "-" is a plain argument, not an option.
        if (!argument.startsWith(QLatin1Char('-')) || argument.size() == 1) {
            continue;
        }
        // The typed form keeps its dashes and loses any value: "--bogus=1" gives typed "--bogus"
        // and name "bogus".
        const QString typed = argument.section(QLatin1Char('='), 0, 0);
        const QString name = typed.mid(typed.startsWith(QLatin1String("--")) ? 2 : 1);
        // known holds the help and version option names without dashes, so the first other name is
        // the one reported.
        if (!known.contains(name)) {
            return typed;
        }
    }
    return {};
}

} // namespace

CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Only help and version are registered, so any option left after stripping makes the parse
    // fail.
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QStringList ours = withoutQtOptions(arguments);
    const bool parsed = parser.parse(ours);
    // Checked before the parse's result, giving help precedence over version and both over a usage
    // error.
    if (parser.isSet(help)) {
        return {CommandLine::Action::help, {}};
    }
    if (parser.isSet(version)) {
        return {CommandLine::Action::version, {}};
    }
    // When the parser names unknown options, the message is rebuilt from the user's own spelling;
    // any other failure, or an empty result from firstUnknownOption, keeps the parser's errorText.
    if (!parsed) {
        const QString unknown = parser.unknownOptionNames().isEmpty()
                                    ? QString()
                                    : firstUnknownOption(ours, help.names() + version.names());
        return {CommandLine::Action::usageError,
                unknown.isEmpty() ? parser.errorText() : QStringLiteral("Unknown option '%1'.").arg(unknown)};
    }
    // No positional argument is accepted, and only the first is named: "quillo a b" gives
    // "Unexpected argument 'a'.".
    if (!parser.positionalArguments().isEmpty()) {
        return {CommandLine::Action::usageError,
                QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst())};
    }
    // A default CommandLine: the run action with no error text.
    return {};
}

QString usageText()
{
    // Written out rather than taken from the parser's helpText, so it also lists Qt's options and
    // the environment; an option added to the parser must be added here by hand.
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
                          "  DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR\n"
                          "                             the desktop's session bus (colour scheme, tray)\n"
                          "  DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM\n"
                          "                             the display and Qt's platform for it\n"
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
    // The version is inserted as given, and the line ends in a newline, ready to print as is.
    return QStringLiteral("Quillo %1\n").arg(version);
}

} // namespace quillo
