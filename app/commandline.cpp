#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "app/translator.h"
#include "model/programinfo.h"
#include "platform/console.h"
#include "platform/display.h"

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
    if (positional.isEmpty() || positional.first().isEmpty())
        return {};
    return {std::nullopt,
            {},
            QDir::toNativeSeparators(
                QDir::cleanPath(QDir(currentDir).absoluteFilePath(positional.first())))};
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
    if (!parseCommandLine(arguments, QDir::currentPath()).exitCode) {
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
