#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

CommandLine parseCommandLine(const QStringList &arguments, const QString &currentDir)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine", "Chooses which write speeds each media code of a disc writer firmware "
                       "allows."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        u"FIRMWARE"_s,
        QCoreApplication::translate("CommandLine", "A firmware image to load at start."),
        u"[FIRMWARE]"_s);

    const auto mistake = [&](const QString &text) {
        return CommandLine{2, text + u'\n' + parser.helpText(), {}};
    };
    if (!parser.parse(arguments))
        return mistake(parser.errorText());
    // --help-all, which Qt adds beside --help, prints the same text.
    if (parser.isSet(help) || parser.isSet(u"help-all"_s))
        return {0, parser.helpText(), {}};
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
