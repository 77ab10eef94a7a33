/*
 * Turns the program's arguments into a CommandLine and, when that carries an exit code, prints its
 * text on the console. answerWithoutWindow sets the application's name and version first, because
 * the version text is made from them, then parses and passes an answer to printAnswer. Parsing
 * itself prints nothing, so a result without an exit code leaves the console alone and the window
 * opens.
 */
#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

#include "model/programinfo.h"
#include "platform/console.h"

using namespace Qt::StringLiterals;

// The order of the tests decides between competing arguments: an unknown option beats --help,
// --help beats --version, and both beat a surplus firmware. So "--help a.bin b.bin" gives the help
// with code 0, while "a.bin b.bin" gives code 2.
CommandLine parseCommandLine(const QStringList &arguments, const QString &currentDir)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine", "Chooses which write speeds each media code of a disc writer firmware "
                       "allows."));
    // Qt's own help option would also offer --help-all, whose list of Qt's options only
    // QCommandLineParser::process() can print, and that ends the program at once.
    const QCommandLineOption help(
        {u"h"_s, u"help"_s, u"?"_s},
        QCoreApplication::translate("CommandLine", "Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        u"FIRMWARE"_s,
        QCoreApplication::translate("CommandLine", "A firmware image to load at start."),
        u"[FIRMWARE]"_s);

    // Before the application object exists Qt cannot name the program in the usage line.
    const auto helpText = [&] {
        QString text = parser.helpText();
        if (!QCoreApplication::instance() && !arguments.isEmpty())
            text.replace(u"<executable_name>"_s, arguments.first());
        return text;
    };
    const auto mistake = [&](const QString &text) {
        return CommandLine{2, text + u'\n' + helpText(), {}};
    };
    if (!parser.parse(arguments))
        return mistake(parser.errorText());
    if (parser.isSet(help))
        return {0, helpText(), {}};
    if (parser.isSet(version))
        return {0,
                u"%1 %2\n"_s.arg(QCoreApplication::applicationName(),
                                 QCoreApplication::applicationVersion()),
                {}};
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return mistake(
            QCoreApplication::translate("CommandLine", "Give at most one firmware image."));
    // An empty argument counts as none; joined to currentDir it would name the folder itself.
    if (positional.isEmpty() || positional.first().isEmpty())
        return {};
    // With currentDir C:/work, "../a.bin" becomes C:/work/../a.bin, then C:/a.bin, and on Windows
    // C:\a.bin. An absolute path ignores currentDir.
    return {std::nullopt,
            {},
            QDir::toNativeSeparators(
                QDir::cleanPath(QDir(currentDir).absoluteFilePath(positional.first())))};
}

std::optional<int> answerWithoutWindow(const QStringList &arguments)
{
    QCoreApplication::setApplicationName(programName());
    QCoreApplication::setApplicationVersion(programVersion());
    const CommandLine command = parseCommandLine(arguments, QDir::currentPath());
    if (!command.exitCode)
        return std::nullopt;
    return printAnswer(command);
}

// The exit code must be set, as it is read without a test.
int printAnswer(const CommandLine &command)
{
    // Attached only to print: a program attached to a console ends when that console closes.
    attachParentConsole();
    std::FILE *stream = *command.exitCode == 0 ? stdout : stderr;
    std::fputs(qPrintable(command.output), stream);
    std::fflush(stream);
    return *command.exitCode;
}
