#include "platform/run/backend.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

QString backendScriptName(Backend backend, OsFamily os)
{
    const QString base = backend == Backend::Analyzer ? u"analyze"_s : u"quarnel"_s;
    return base + (os == OsFamily::Windows ? u".bat"_s : u".sh"_s);
}

std::optional<QString> batchCommandLine(const QString &script, const QStringList &paths)
{
    QString line = script;
    for (const QString &path : paths) {
        if (path.contains(u'\r') || path.contains(u'\n') || path.contains(u'"'))
            return std::nullopt;
        QString escaped = path;
        escaped.replace(u"%"_s, u"%%cd:~,%"_s);
        line += u" \""_s + escaped + u'"';
    }
    return line;
}

std::optional<LaunchPlan> launchPlan(Backend backend, const QStringList &paths, OsFamily os,
                                     const QString &programDir)
{
    const QString script = backendScriptName(backend, os);
    if (os == OsFamily::Windows) {
        const std::optional<QString> line = batchCommandLine(script, paths);
        if (!line)
            return std::nullopt;
        // /s: cmd.exe strips exactly the outer pair of quotes and runs the rest as it stands.
        return LaunchPlan{u"cmd.exe"_s, {}, u"/d /v:off /s /c \""_s + *line + u'"'};
    }
    return LaunchPlan{u"/bin/sh"_s, QStringList{programDir + script} + paths, QString()};
}

QString commandLineText(const LaunchPlan &plan)
{
    if (!plan.nativeArguments.isEmpty())
        return plan.program + u' ' + plan.nativeArguments;
    QStringList words;
    for (const QString &argument : QStringList{plan.program} + plan.arguments) {
        static const QRegularExpression plain(u"^[A-Za-z0-9_@%+=:,./-]+$"_s);
        if (plain.match(argument).hasMatch())
            words.append(argument);
        else
            words.append(u'\'' + QString(argument).replace(u"'"_s, u"'\\''"_s) + u'\'');
    }
    return words.join(u' ');
}

QStringList terminalCommand(const Terminal &terminal, const QString &title)
{
    if (terminal.needsE)
        return {terminal.program, u"-T"_s, title, u"-e"_s};
    return {terminal.program, u"--title="_s + title};
}

namespace {

std::optional<Terminal> &terminalForTesting()
{
    static std::optional<Terminal> terminal;
    return terminal;
}

} // namespace

void setTerminalForTesting(const std::optional<Terminal> &terminal)
{
    terminalForTesting() = terminal;
}

Terminal findTerminal()
{
    if (terminalForTesting())
        return *terminalForTesting();
    const QString platform = QGuiApplication::platformName();
    // On Windows the console window of cmd.exe, where a desktop shows it.
    if (hostOs() == OsFamily::Windows)
        return platform == u"windows"_s ? Terminal{u"cmd.exe"_s, false} : Terminal{};
    if (platform != u"xcb"_s && !platform.startsWith(u"wayland"_s))
        return {};
    if (const QString found = QStandardPaths::findExecutable(u"xdg-terminal-exec"_s);
        !found.isEmpty())
        return {found, false};
    if (const QString found = QStandardPaths::findExecutable(u"x-terminal-emulator"_s);
        !found.isEmpty())
        return {found, true};
    return {};
}
