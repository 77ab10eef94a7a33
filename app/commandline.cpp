#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "app/translator.h"
#include "model/programinfo.h"
#include "platform/console/console.h"
#include "platform/console/display.h"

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

CommandLine noDisplayAnswer(const QString &program, const QString &display)
{
    const QString problem =
        display.isEmpty()
            ? QCoreApplication::translate("CommandLine", "cannot open display")
            : QCoreApplication::translate("CommandLine", "cannot open display: %1").arg(display);
    return {1, QFileInfo(program).fileName() + u": "_s + problem + u'\n', {}};
}

std::optional<int> answerWithoutWindow(const QStringList &arguments)
{
    QCoreApplication::setApplicationName(programName());
    QCoreApplication::setApplicationVersion(programVersion());
    std::optional<QString> display;
    if (const CommandLine command = parseCommandLine(arguments, QDir::currentPath());
        !command.exitCode) {
        if (command.run)
            return std::nullopt; // a run from the command line has no window to show
        display = unreachableDisplay();
        if (!display)
            return std::nullopt;
    }
    // The answer in the system's language. Qt translates its own texts of the parser (the
    // usage line, the option errors) only while an application object exists; one without
    // windows needs no display.
    int argc = 1;
    QByteArray program = QFile::encodeName(arguments.value(0));
    char *argv[] = {program.data(), nullptr};
    std::optional<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application.emplace(argc, argv);
    installTranslations();
    if (display)
        return printAnswer(noDisplayAnswer(arguments.value(0), *display));
    return printAnswer(parseCommandLine(arguments, QDir::currentPath()));
}

int printAnswer(const CommandLine &command)
{
    // Attached only to print: a program attached to a console ends when that console closes.
    attachParentConsole();
    printText(*command.exitCode == 0 ? stdout : stderr, command.output);
    return *command.exitCode;
}
