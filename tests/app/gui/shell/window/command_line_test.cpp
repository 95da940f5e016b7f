// The built Quillo's own options: help and version print and end, a mistake prints what was wrong and the usage
// and ends with 2; none of them opens a window, needs a display, reads the state file or runs a phone tool.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The items of one section of the man page: the text after each ".TP" line (empty without the section).
QStringList manPageItems(const QString& section)
{
    // An unreadable man page gives an empty list. The variable test then fails at its size check,
    // and the option comparison differs.
    QFile page(QStringLiteral(QUILLO_MAN_PAGE));
    if (!page.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString text = QString::fromUtf8(page.readAll());
    // The heading must be a whole ".SH" line, so ".SH ENVIRONMENT" matches and ".SH ENVIRONMENTS"
    // does not.
    const qsizetype start = text.indexOf(QStringLiteral("\n.SH ") + section + QLatin1Char('\n'));
    if (start < 0) {
        return {};
    }
    // In the last section no later ".SH" is found and end is -1. mid with a negative length then
    // takes the text to its end.
    const qsizetype end = text.indexOf(QStringLiteral("\n.SH "), start + 1);
    QStringList items;
    // Captures the line right after each ".TP", the tag line of the item.
    const QRegularExpression item(QStringLiteral(R"(\n\.TP\n([^\n]*))"));
    for (const QRegularExpressionMatch& match : item.globalMatch(text.mid(start, end - start))) {
        items << match.captured(1);
    }
    return items;
}

// The variables the man page lists under ENVIRONMENT.
QStringList manPageVariables()
{
    QStringList names;
    // Anchored at the start of the tag line: ".B QUILLO_WEB_URL" yields QUILLO_WEB_URL, and a tag
    // line with other markup first is skipped.
    const QRegularExpression variable(QStringLiteral(R"(^\.B ([A-Za-z_][A-Za-z0-9_]*))"));
    for (const QString& item : manPageItems(QStringLiteral("ENVIRONMENT"))) {
        if (const QRegularExpressionMatch match = variable.match(item); match.hasMatch()) {
            names << match.captured(1);
        }
    }
    return names;
}

// The options the man page lists under OPTIONS, as "-h --help" per item.
QStringList manPageOptions()
{
    QStringList options;
    // roff writes dashes as "\-", so a tag holding "\-h" and "\-\-help" gives "\-h" and
    // "\-\-help". With the backslashes removed, the item becomes "-h --help".
    const QRegularExpression name(QStringLiteral(R"(\\-(?:\\-)?[a-z][a-z-]*)"));
    for (const QString& item : manPageItems(QStringLiteral("OPTIONS"))) {
        QStringList names;
        for (const QRegularExpressionMatch& option : name.globalMatch(item)) {
            names << option.captured(0).remove(QLatin1Char('\\'));
        }
        options << names.join(QLatin1Char(' '));
    }
    return options;
}

// The options --help lists under "Options:", as "-h --help" per line.
QStringList helpOptions(const QString& help)
{
    QStringList options;
    const qsizetype start = help.indexOf(QStringLiteral("\nOptions:\n"));
    if (start < 0) {
        return {};
    }
    // The first line after "Options:" (10 characters with both newlines) that is not indented by
    // two spaces, with ", "-separated options followed by two spaces, ends the list. "  -h, --help
    // Displays help." gives "-h --help".
    const QRegularExpression line(QStringLiteral(R"(^  (-[^ ,]+(?:, -[^ ,]+)*)  )"));
    for (const QString& text : help.mid(start + 10).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch()) {
            break;
        }
        options << match.captured(1).replace(QStringLiteral(", "), QStringLiteral(" "));
    }
    return options;
}

// exitCode stays -1 when the app timed out or crashed.
struct QuilloRun {
    int exitCode = -1;
    QString out;
    QString err;
    bool wroteData = false; // anything under the data folder
    bool ranTool = false;   // the fake device tool was started
};

// Where the app is started: on the offscreen platform, or where no display can be reached at all.
enum class Surface { offscreen, noDisplay };

// Each run gets a fresh home. Both phone-tool variables name a script that only creates a marker
// file, so ranTool shows whether either tool was started.
QuilloRun runQuillo(const QStringList& arguments, Surface surface = Surface::offscreen)
{
    QuilloRun run;
    QTemporaryDir home;
    const QDir root(home.path());
    // The data folder starts empty, so wroteData is true only when the app put something there.
    root.mkpath(QStringLiteral("data"));
    const QString toolLog = root.filePath(QStringLiteral("tool-ran"));
    QFile tool(root.filePath(QStringLiteral("tool.sh")));
    if (tool.open(QIODevice::WriteOnly)) {
        tool.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(toolLog).toUtf8());
        tool.close();
        tool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    if (surface == Surface::offscreen) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        // Without a platform or a display variable, Qt has no display to reach. The app must
        // handle its options before it asks for one.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
            environment.remove(QString::fromLatin1(name));
        }
    }
    environment.insert(QStringLiteral("QUILLO_IOS_BINARY"), tool.fileName());
    environment.insert(QStringLiteral("QUILLO_ADB_BINARY"), tool.fileName());
    QProcess app;
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral(QUILLO_APP_BINARY), arguments);
    // After 20 s the app is killed and the run returned with its defaults. Its exit code of -1
    // then fails the test's exit-code checks.
    if (!app.waitForFinished(20'000)) {
        app.kill();
        app.waitForFinished();
        return run;
    }
    // A crash has no meaningful exit code, so it is reported as -1.
    run.exitCode = app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
    run.out = QString::fromLocal8Bit(app.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(app.readAllStandardError());
    run.wroteData = !QDir(root.filePath(QStringLiteral("data"))).isEmpty();
    run.ranTool = QFile::exists(toolLog);
    return run;
}

} // namespace

TEST(CommandLine, HelpNamesEveryVariableOfTheManPageAndEnds)
{
    const QStringList variables = manPageVariables();
    // At least four names are required, so a misread section fails here instead of letting the
    // loop check nothing.
    ASSERT_GE(variables.size(), 4) << "no ENVIRONMENT section read from " << QUILLO_MAN_PAGE;
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const QuilloRun run = runQuillo({option});
        EXPECT_EQ(run.exitCode, 0) << option.toStdString();
        EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage: quillo [options]\n"))) << run.out.toStdString();
        for (const QString& variable : variables) {
            // Word boundaries keep a name from counting inside a longer one, because "_" is a word
            // character.
            EXPECT_TRUE(run.out.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(variable))))
                << variable.toStdString() << " is missing from " << option.toStdString();
        }
        EXPECT_FALSE(run.wroteData) << "the state file was touched";
        EXPECT_FALSE(run.ranTool) << "a phone tool ran";
    }
}

TEST(CommandLine, HelpAndTheManPageListTheSameOptions)
{
    const QuilloRun run = runQuillo({QStringLiteral("--help")});
    ASSERT_EQ(run.exitCode, 0);
    const QStringList listed = helpOptions(run.out);
    // Both the contents and the order must match between the help text and the man page.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("-h --help"), QStringLiteral("-v --version")}))
        << run.out.toStdString();
    EXPECT_EQ(manPageOptions(), listed) << "the OPTIONS of " << QUILLO_MAN_PAGE;
}

TEST(CommandLine, VersionPrintsTheVersionAndMistakesEndWithTwo)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        QString out;     // standard output, exactly (unchecked when null)
        QString errHead; // how standard error begins
        Surface surface = Surface::offscreen;
    };
    // Qt's own options such as "-platform offscreen", "-style=Fusion" and "--reverse" are
    // accepted. The first unknown option, named without its value, or a stray argument decides the
    // message.
    const QList<Case> cases = {
        {{QStringLiteral("--version")}, 0, QStringLiteral("Quillo " QUILLO_VERSION "\n"), QString()},
        {{QStringLiteral("-v")}, 0, QStringLiteral("Quillo " QUILLO_VERSION "\n"), QString()},
        {{QStringLiteral("--frobnicate")},
         2,
         QString(),
         QStringLiteral("quillo: Unknown option '--frobnicate'.\n\nUsage:")},
        // As typed: one dash, and without the value.
        {{QStringLiteral("-frobnicate")},
         2,
         QString(),
         QStringLiteral("quillo: Unknown option '-frobnicate'.\n\nUsage:")},
        {{QStringLiteral("--frobnicate=yes"), QStringLiteral("--help-me")},
         2,
         QString(),
         QStringLiteral("quillo: Unknown option '--frobnicate'.\n\nUsage:")},
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--no-such")},
         2,
         QString(),
         QStringLiteral("quillo: Unknown option '--no-such'.\n\nUsage:")},
        {{QStringLiteral("-style=Fusion"), QStringLiteral("--reverse"), QStringLiteral("stray")},
         2,
         QString(),
         QStringLiteral("quillo: Unexpected argument 'stray'.\n\nUsage:")},
        // Read before anything needs a display: none is needed to say what was wrong.
        {{QStringLiteral("--bogus")},
         2,
         QString(),
         QStringLiteral("quillo: Unknown option '--bogus'.\n\nUsage:"),
         Surface::noDisplay},
        {{QStringLiteral("stray")},
         2,
         QString(),
         QStringLiteral("quillo: Unexpected argument 'stray'.\n\nUsage:"),
         Surface::noDisplay},
        {{QStringLiteral("--version")},
         0,
         QStringLiteral("Quillo " QUILLO_VERSION "\n"),
         QString(),
         Surface::noDisplay},
    };
    for (const Case& c : cases) {
        const QString label = c.arguments.join(QLatin1Char(' '));
        const QuilloRun run = runQuillo(c.arguments, c.surface);
        EXPECT_EQ(run.exitCode, c.exitCode) << label.toStdString() << "\n" << run.err.toStdString();
        // A null expected output means stdout is not checked. An empty errHead likewise leaves
        // stderr unchecked.
        if (!c.out.isNull()) {
            EXPECT_EQ(run.out, c.out) << label.toStdString();
        }
        if (!c.errHead.isEmpty()) {
            EXPECT_TRUE(run.err.contains(c.errHead)) << label.toStdString() << ": " << run.err.toStdString();
        }
        // Every case, the failing ones included, must leave the data folder empty and start no
        // tool.
        EXPECT_FALSE(run.wroteData) << label.toStdString() << ": the state file was touched";
        EXPECT_FALSE(run.ranTool) << label.toStdString() << ": a phone tool ran";
    }
}
