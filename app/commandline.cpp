#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

#include "model/programinfo.h"
#include "platform/console.h"

using namespace Qt::StringLiterals;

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
    const QCommandLineOption apply(
        u"apply"_s,
        QCoreApplication::translate(
            "CommandLine",
            "Patches FIRMWARE without a window: applies the edits in EDITS (saved edits or a "
            "config.pl), as Apply Edits from File does, and has the patcher write the patched "
            "firmware to OUTPUT."),
        u"EDITS"_s);
    parser.addOption(apply);
    const QCommandLineOption output(
        u"output"_s,
        QCoreApplication::translate("CommandLine", "Where --apply has the patched firmware "
                                                   "written."),
        u"OUTPUT"_s);
    parser.addOption(output);
    const QCommandLineOption list(
        u"list"_s, QCoreApplication::translate(
                       "CommandLine", "Lists the media codes of FIRMWARE without a window, one a "
                                      "line: the code, its family and the speeds it allows, "
                                      "separated by tabs."));
    parser.addOption(list);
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
    const auto absolute = [&](const QString &path) {
        return QDir::toNativeSeparators(QDir::cleanPath(QDir(currentDir).absoluteFilePath(path)));
    };
    const QString firmware = positional.isEmpty() || positional.first().isEmpty()
                                 ? QString()
                                 : absolute(positional.first());
    if (parser.isSet(list) && (parser.isSet(apply) || parser.isSet(output)))
        return mistake(QCoreApplication::translate(
            "CommandLine", "Give either --list or --apply with --output, not both."));
    if (parser.isSet(apply) != parser.isSet(output))
        return mistake(
            QCoreApplication::translate("CommandLine", "Give --apply and --output together."));
    if (!parser.isSet(list) && !parser.isSet(apply))
        return {std::nullopt, {}, firmware};
    if (firmware.isEmpty())
        return mistake(QCoreApplication::translate("CommandLine",
                                                   "Give the firmware image to patch or to list."));
    if (parser.isSet(list))
        return {std::nullopt, {}, firmware, CommandLineRun{CommandLineRun::Kind::List, firmware}};
    if (parser.value(apply).isEmpty() || parser.value(output).isEmpty())
        return mistake(QCoreApplication::translate(
            "CommandLine", "Give the edits file after --apply and the output file after "
                           "--output."));
    return {std::nullopt,
            {},
            firmware,
            CommandLineRun{CommandLineRun::Kind::Apply, firmware, absolute(parser.value(apply)),
                           absolute(parser.value(output))}};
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

int printAnswer(const CommandLine &command)
{
    // Attached only to print: a program attached to a console ends when that console closes.
    attachParentConsole();
    std::FILE *stream = *command.exitCode == 0 ? stdout : stderr;
    std::fputs(qPrintable(command.output), stream);
    std::fflush(stream);
    return *command.exitCode;
}
