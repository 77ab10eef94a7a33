// Starting the back ends and following each run to its end: command lines for both platforms,
// real runs through /bin/sh, terminal stand-ins and ending a run with all it started.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <vector>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/files/programdir.h"
#include "platform/run/backend.h"
#include "platform/run/backendrun.h"
#ifndef Q_OS_WIN
#include "platform/run/processes_unix.h"
#endif
#include "programdirfixture.h"

using namespace Qt::StringLiterals;

// Makes LaunchPlan known as a metatype, as the rows of
// commandLineText_showsEachArgumentAsOneWord() carry whole plans in a data column.
Q_DECLARE_METATYPE(LaunchPlan)
// The temporary folder set to another for as long as this lives, on each system.
class TemporaryFolderSet {
public:
    // Takes effect for the whole process, so what runs while this lives sees the other folder,
    // including processes started meanwhile.
    explicit TemporaryFolderSet(const QString &folder)
    {
        for (const char *name : names) {
            // An unset variable is kept as a null array, which the destructor tells from one that
            // was set but empty.
            m_before.append(qgetenv(name));
            qputenv(name, QFile::encodeName(folder));
        }
    }
    ~TemporaryFolderSet()
    {
        // The values were appended in the order of names, so index i belongs to the same variable
        // in both.
        for (qsizetype i = 0; i < m_before.size(); ++i) {
            if (m_before[i].isNull())
                qunsetenv(names[i]);
            else
                qputenv(names[i], m_before[i]);
        }
    }
    Q_DISABLE_COPY_MOVE(TemporaryFolderSet)

private:
    // QDir::tempPath() follows TMPDIR on Unix, while Windows looks at TMP first; setting both
    // spares a distinction between the systems.
    static constexpr const char *names[] = {"TMPDIR", "TMP"};
    QList<QByteArray> m_before;
};

// Each stop of a run as it reported it, and how many ends it reported.
struct RunStops {
    explicit RunStops(const BackendRun &run)
    {
        QObject::connect(&run, &BackendRun::finished, &context, [this](const RunOutcome &o) {
            if (o.kind == RunOutcome::Kind::Stopped)
                stops.push_back(o.failure);
            else
                ++ends;
        });
    }
    Q_DISABLE_COPY_MOVE(RunStops)

    std::vector<std::optional<Failure>> stops;
    // Counted apart from the stops because a run that was stopped must not report an end as well;
    // the stopAsync tests expect 0 here.
    int ends = 0;
    QObject context; // the connections end with this
};

// Keeps the end of a run that ends by itself, and whether it waited for workers it left.
auto keepEnd(std::optional<RunEnd> &end, bool *waitedForWorkers = nullptr)
{
    return [&end, waitedForWorkers](const RunOutcome &outcome) {
        QVERIFY(outcome.kind == RunOutcome::Kind::Ended ||
                outcome.kind == RunOutcome::Kind::WorkersGone);
        end = outcome.end;
        if (waitedForWorkers)
            *waitedForWorkers = outcome.kind == RunOutcome::Kind::WorkersGone;
    };
}

class BackendTest : public QObject {
    Q_OBJECT

    // The rows of a back end shown in a window: a success closes it, a failure holds it.
    static void shownWindowRows()
    {
        // Shared by the terminal test and the console test, so that both systems are held to the
        // same two cases. Being no slot, this function is not run as a test itself.
        QTest::addColumn<int>("status");
        QTest::newRow("success closes it") << 0;
        QTest::newRow("failure holds it") << 3;
    }

private slots:
    void scriptNames()
    {
        // The system is passed explicitly, so the names for both are checked wherever the test
        // runs.
        QCOMPARE(backendScriptName(Backend::Analyzer, OsFamily::Windows), u"analyze.bat"_s);
        QCOMPARE(backendScriptName(Backend::Patcher, OsFamily::Windows), u"quarnel.bat"_s);
        QCOMPARE(backendScriptName(Backend::Analyzer, OsFamily::Unix), u"analyze.sh"_s);
        QCOMPARE(backendScriptName(Backend::Patcher, OsFamily::Unix), u"quarnel.sh"_s);
    }

    void windowsCommandLine_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("nativeArguments"); // empty: refused
        QTest::newRow("analyzer") << QStringList{u"C:\\fw\\FW123.BIN"_s}
                                  << uR"(/d /v:off /s /c "analyze.bat "C:\fw\FW123.BIN"")"_s;
        QTest::newRow("spaces and shell characters stay inside the quotes")
            << QStringList{u"C:\\My Files\\a&b (1)^.bin"_s}
            << uR"(/d /v:off /s /c "analyze.bat "C:\My Files\a&b (1)^.bin"")"_s;
        QTest::newRow("percent signs are not expanded")
            << QStringList{u"C:\\%PATH%\\fw.bin"_s}
            << uR"(/d /v:off /s /c "analyze.bat "C:\%%cd:~,%PATH%%cd:~,%\fw.bin"")"_s;
        QTest::newRow("line break refused") << QStringList{u"C:\\a\nb.bin"_s} << QString();
        QTest::newRow("quote refused") << QStringList{u"C:\\a\"b.bin"_s} << QString();
        QTest::newRow("operators stay inside the quotes")
            << QStringList{u"C:\\a || b & c.bin"_s}
            << uR"(/d /v:off /s /c "analyze.bat "C:\a || b & c.bin"")"_s;
    }
    void windowsCommandLine()
    {
        QFETCH(QStringList, paths);
        QFETCH(QString, nativeArguments);
        // What reaches cmd.exe when the run is tracked, in a console window that someone sees
        // or not: the back end's line, untouched.
        for (const bool shown : {false, true}) {
            const Terminal console = shown ? Terminal{u"cmd.exe"_s, false} : Terminal{};
            const auto plan = trackedLaunchPlan(Backend::Analyzer, paths, OsFamily::Windows,
                                                u"C:\\Fe\\"_s, console, u"C:\\Temp\\run"_s);
            QCOMPARE(plan.has_value(), !nativeArguments.isEmpty());
            if (!plan)
                return;
            QCOMPARE(plan->program, u"cmd.exe"_s);
            QVERIFY(plan->arguments.isEmpty());
            QCOMPARE(plan->nativeArguments, nativeArguments);
        }
    }

    void windowsPatcherLine()
    {
        // This is the inner command alone, the part that the full lines carry between the outer
        // quotes after /c. Each path gets its own pair of quotes, whether it has a space or not.
        const auto line =
            batchCommandLine(u"quarnel.bat"_s, {u"C:\\in.bin"_s, u"D:\\out put.bin"_s});
        QCOMPARE(*line, uR"(quarnel.bat "C:\in.bin" "D:\out put.bin")"_s);
    }

    void unixPlan_data()
    {
        QTest::addColumn<QString>("terminal");
        QTest::addColumn<bool>("needsE");
        QTest::addColumn<QStringList>("beforeShell"); // what precedes the shell around the back end
        // An empty list means that nothing but the command at the end of the plan is checked.
        QTest::newRow("no terminal") << QString() << false << QStringList();
        // Each terminal titles its window with the back end's name, as each takes a title.
        QTest::newRow("xdg-terminal-exec")
            << u"/usr/bin/xdg-terminal-exec"_s << false
            << QStringList{u"/usr/bin/xdg-terminal-exec"_s, u"--title=quarnel.sh"_s};
        // The title takes two words here instead of one, and needsE adds -e as the last word
        // before the command.
        QTest::newRow("x-terminal-emulator")
            << u"/usr/bin/x-terminal-emulator"_s << true
            << QStringList{u"/usr/bin/x-terminal-emulator"_s, u"-T"_s, u"quarnel.sh"_s, u"-e"_s};
    }
    void unixPlan()
    {
        QFETCH(QString, terminal);
        QFETCH(bool, needsE);
        QFETCH(QStringList, beforeShell);
        const auto plan =
            trackedLaunchPlan(Backend::Patcher, {u"/a b"_s, u"$(x)"_s}, OsFamily::Unix, u"/fe/"_s,
                              {terminal, needsE}, u"/run dir"_s);
        QVERIFY(plan);
        // The program is the shell even when a terminal is used; the terminal then comes among
        // that shell's arguments.
        QCOMPARE(plan->program, u"/bin/sh"_s);
        // The back end's own command comes last and whole, as it did without tracking.
        const QStringList command{u"/bin/sh"_s, u"/fe/quarnel.sh"_s, u"/a b"_s, u"$(x)"_s};
        // The last four arguments are the shell, the script and its two paths. The space and the
        // $(x) stand there unquoted, since each path is an element of its own and no shell has to
        // split it.
        QCOMPARE(plan->arguments.mid(plan->arguments.size() - 4), command);
        if (beforeShell.isEmpty())
            return;
        const qsizetype at = plan->arguments.indexOf(beforeShell.first());
        // Something must precede the terminal in the list, as it is started by the outer shell and
        // is not the first argument of that shell.
        QVERIFY(at > 0);
        // Two more elements than beforeShell has: the terminal's own words must be followed
        // directly by the inner shell and its -c.
        QCOMPARE(plan->arguments.mid(at, beforeShell.size() + 2),
                 (beforeShell + QStringList{u"/bin/sh"_s, u"-c"_s}));
    }

    void realStart_passesEveryCharacterWhole()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        ProgramDirFixture dir;
        dir.writeBackend(u"quarnel.sh"_s, "pwd > where.txt\n");
        const QStringList paths{u"/tmp/with space/fw \"q\" 'a'.bin"_s,
                                u"/tmp/$(touch pwned) `touch pwned2` ;|&.bin"_s,
                                u"/tmp/line\nbreak.bin"_s};
        BackendRun run;
        QCOMPARE(run.start(Backend::Patcher, paths, ProgramDir(), {}, LateStart::Fails).has_value(),
                 false);
        QUARNEL_TRY_COMPARE(dir.backendStarts(u"quarnel.sh"_s).size(), 1);
        QCOMPARE(dir.backendStarts(u"quarnel.sh"_s).first(), paths);
        QUARNEL_TRY_VERIFY(!dir.read(u"where.txt"_s).isEmpty());
        QCOMPARE(QDir(QString::fromLocal8Bit(dir.read(u"where.txt"_s).trimmed())).canonicalPath(),
                 QDir(dir.path()).canonicalPath());
        QVERIFY(!QFile::exists(dir.file(u"pwned"_s)) && !QFile::exists(dir.file(u"pwned2"_s)));
    }

    void notReady_isReportedBeforeStarting_data()
    {
        QTest::addColumn<QString>("kind");
        // %1: the program directory without its last separator, %2: the demo folder in it
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("details");
        const QString missing = u"There is no analyze.sh in the program directory %1."_s;
        QTest::newRow("missing") << u"missing"_s << missing << QString();
        QTest::newRow("missing, the demonstration at hand")
            << u"demo"_s
            << missing + u"\nTo try the program with the demonstration back end, which changes no "
                         u"firmware, copy analyze.sh and quarnel.sh from its folder %2 into %1."_s
            << QString();
        QTest::newRow("missing, demo/ without it") << u"demo without it"_s << missing << QString();
        QTest::newRow("directory")
            << u"directory"_s << u"analyze.sh is not a regular file"_s << QString();
        QTest::newRow("fifo") << u"fifo"_s << u"analyze.sh is not a regular file"_s << QString();
        QTest::newRow("unreadable")
            << u"unreadable"_s << u"analyze.sh cannot be read: Permission denied"_s << QString();
    }
    void notReady_isReportedBeforeStarting()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QFETCH(QString, details);
        ProgramDirFixture dir;
        const QString name = ProgramDirFixture::analyzer();
        const QString script = dir.file(name);
        if (kind == u"directory"_s)
            QVERIFY(QDir().mkpath(script));
        if (kind == u"fifo"_s) {
#ifdef Q_OS_WIN
            QSKIP("Windows has no named pipe in the file system");
#else
            QCOMPARE(::mkfifo(QFile::encodeName(script).constData(), 0644), 0);
#endif
        }
        if (kind == u"unreadable"_s && !dir.writeUnreadable(name))
            QSKIP("no file can be made here that this process cannot read");
        if (kind.startsWith(u"demo"_s)) {
            QVERIFY(QDir().mkpath(dir.file(u"demo"_s)));
            dir.write(u"demo/README.md"_s, "The demonstration.\n");
            if (kind == u"demo"_s)
                dir.write(u"demo/"_s + name, "exit 0\n");
        }
        BackendRun run;
        const auto failure =
            run.start(Backend::Analyzer, {u"/fw.bin"_s}, ProgramDir(), {}, LateStart::Fails);
        QVERIFY(failure);
        QCOMPARE(failure->what, u"Could not start %1."_s.arg(name));
        const QString folder = dir.path().chopped(1);
        const auto filled = [&](QString text) {
            return text.replace(u"%1"_s, folder)
                .replace(u"%2"_s, folder + QDir::separator() + u"demo"_s)
                .replace(u"analyze.sh"_s, name)
                .replace(u"quarnel.sh"_s, ProgramDirFixture::patcher());
        };
        QCOMPARE(failure->reason, filled(reason));
        QCOMPARE(failure->details, filled(details));
    }

    void end_givesTheExitStatusAndTheLastLines_data()
    {
        QTest::addColumn<QByteArray>("shellLines");
        QTest::addColumn<int>("status"); // -1: ended without one
        QTest::addColumn<QString>("lastLines");
        QTest::addColumn<bool>("withoutMv"); // no mv on the PATH, which records the run's end
        QTest::newRow("success, silent") << QByteArray("exit 0\n") << 0 << QString() << false;
        QTest::newRow("failure, both streams")
            << QByteArray("echo reading; echo unsupported firmware >&2; exit 3\n") << 3
            << u"reading\nunsupported firmware"_s << false;
        QTest::newRow("only the last 20 lines")
            << QByteArray("i=0; while [ $i -lt 30 ]; do echo line $i; i=$((i+1)); done\n") << 0
            << u"line 10\nline 11\nline 12\nline 13\nline 14\nline 15\nline 16\nline 17\n"
               u"line 18\nline 19\nline 20\nline 21\nline 22\nline 23\nline 24\nline 25\n"
               u"line 26\nline 27\nline 28\nline 29"_s
            << false;
        QTest::newRow("the shell around it killed")
            << QByteArray("kill -KILL $PPID; sleep 1\n") << -1 << QString() << false;
        QTest::newRow("its end not recorded, no mv to be found")
            << QByteArray("echo ran; exit 3\n") << 3 << u"ran"_s << true;
    }
    void end_givesTheExitStatusAndTheLastLines()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        QFETCH(QByteArray, shellLines);
        QFETCH(int, status);
        QFETCH(QString, lastLines);
        QFETCH(bool, withoutMv);
        ProgramDirFixture dir;
        dir.writeBackend(u"analyze.sh"_s, shellLines);
        BackendRun run;
        std::optional<RunEnd> end;
        connect(&run, &BackendRun::finished, this, keepEnd(end));
        // A PATH with the commands of the back end's own lines only.
        const QByteArray path = qgetenv("PATH");
        const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });
        if (withoutMv) {
            QVERIFY(QDir(dir.path()).mkdir(u"bin"_s));
            for (const QString &tool : {u"ln"_s, u"rm"_s})
                QVERIFY(
                    QFile::link(QStandardPaths::findExecutable(tool), dir.file(u"bin/"_s + tool)));
            qputenv("PATH", QFile::encodeName(dir.file(u"bin"_s)));
        }
        QVERIFY(!run.start(Backend::Analyzer, {u"/fw.bin"_s}, ProgramDir(), {}, LateStart::Fails));
        qputenv("PATH", path);
        QUARNEL_TRY_VERIFY(end);
        QCOMPARE(end->exitStatus.value_or(-1), status);
        QCOMPARE(end->lastLines, lastLines);
        QVERIFY(run.hasEnded());
    }

    void longOutput_isKeptOnlyFromItsEnd()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        ProgramDirFixture dir;
        // 100 KiB without a line break, then the line that matters.
        dir.writeBackend(u"analyze.sh"_s,
                         "head -c 102400 /dev/zero | tr '\\0' x; echo; echo last words; exit 2\n");
        BackendRun run;
        std::optional<RunEnd> end;
        connect(&run, &BackendRun::finished, this, keepEnd(end));
        QVERIFY(!run.start(Backend::Analyzer, {u"/fw.bin"_s}, ProgramDir(), {}, LateStart::Fails));
        QUARNEL_TRY_VERIFY(end);
        QCOMPARE(end->exitStatus, std::optional<int>(2));
        QVERIFY(end->lastLines.endsWith(u"x\nlast words"_s));
        QCOMPARE(end->lastLines.size(), keptOutputBytes - 1); // less the final line break
        QCOMPARE(end->output.value_or(QByteArray()).size(), keptOutputBytes);
        QVERIFY(end->output->endsWith("x\nlast words\n"));
    }

    void commandLineText_showsEachArgumentAsOneWord_data()
    {
        QTest::addColumn<LaunchPlan>("plan");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain words")
            << LaunchPlan{u"/bin/sh"_s, {u"/fe/analyze.sh"_s, u"/fw/FW.BIN"_s}, {}}
            << u"/bin/sh /fe/analyze.sh /fw/FW.BIN"_s;
        // Within single quotes a quote is written '\'': close, an escaped quote, open again. The
        // empty argument shows as '' so that it is not lost from the line.
        QTest::newRow("spaces, quotes and shell characters")
            << LaunchPlan{u"/bin/sh"_s, {u"/my fw/it's $(x).bin"_s, QString()}, {}}
            << uR"(/bin/sh '/my fw/it'\''s $(x).bin' '')"_s;
        // Native arguments are already one finished line, so quoting them again would show
        // something that was not run.
        QTest::newRow("cmd.exe's line as it stands")
            << LaunchPlan{u"cmd.exe"_s, {}, uR"(/d /s /c "analyze.bat "C:\fw.bin"")"_s}
            << uR"(cmd.exe /d /s /c "analyze.bat "C:\fw.bin"")"_s;
    }
    void commandLineText_showsEachArgumentAsOneWord()
    {
        QFETCH(LaunchPlan, plan);
        QFETCH(QString, text);
        QCOMPARE(commandLineText(plan), text);
    }

    void terminals_data()
    {
        QTest::addColumn<QByteArray>("standIn"); // empty: a terminal program that is not there
        QTest::addColumn<bool>("needsE");
        QTest::addColumn<bool>("awaitsLateStart");
        QTest::addColumn<int>("status");     // -1: never ends
        QTest::addColumn<QString>("reason"); // of the failure or, awaiting, of the notice
        QTest::addColumn<QString>("details");
        QTest::newRow("waits, with -e")
            << QByteArray("[ \"$1 $2 $3\" = '-T quarnel.sh -e' ] || exit 9\nshift 3\nexec \"$@\"\n")
            << true << false << 5 << QString() << QString();
        QTest::newRow("hands the command to a server and returns at once")
            << QByteArray("[ \"$1\" = --title=quarnel.sh ] || exit 9\nshift\n"
                          "setsid -f \"$@\" </dev/null >/dev/null 2>&1\nexit 0\n")
            << false << false << 5 << QString() << QString();
        QTest::newRow("fails at once")
            << QByteArray("echo 'cannot open display' >&2\nexit 1\n") << false << true << -1
            << u"term ended with exit status 1."_s << u"cannot open display"_s;
        QTest::newRow("cannot be started") << QByteArray() << false << true << -1
                                           << u"term ended with exit status 127."_s << QString();
        QTest::newRow("ends without ever running it")
            << QByteArray("exit 0\n") << false << false << -1
            << u"term ended without running quarnel.sh."_s << QString();
        QTest::newRow("ends without running it, a late start awaited")
            << QByteArray("exit 0\n") << false << true << -1
            << u"term ended without running it. The program keeps waiting for it."_s << QString();
        QTest::newRow("stays open and never runs it")
            << QByteArray("exec sleep 60\n") << false << true << -1
            << u"term is open, but has not run it in 5 seconds. The program keeps waiting for it."_s
            << QString();
        // It starts the back end once the test has seen the notice.
        QTest::newRow("runs it after the grace")
            << QByteArray("shift\n"
                          "setsid -f sh -c 'while [ ! -e go ]; do sleep 0.05; done; exec \"$@\"' "
                          "sh \"$@\" </dev/null >/dev/null 2>&1\nexit 0\n")
            << false << true << 5
            << u"term ended without running it. The program keeps waiting for it."_s << QString();
    }
    void terminals()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        QFETCH(QByteArray, standIn);
        QFETCH(bool, needsE);
        QFETCH(bool, awaitsLateStart);
        QFETCH(int, status);
        QFETCH(QString, reason);
        QFETCH(QString, details);
        ProgramDirFixture dir;
        dir.writeBackend(u"quarnel.sh"_s, "echo warned; echo more >&2; exit 5\n");
        const QString terminal =
            standIn.isEmpty() ? dir.file(u"term"_s) : dir.writeTerminal(standIn);
        BackendRun run;
        std::optional<RunEnd> end;
        std::optional<Failure> failure;
        std::optional<Failure> notice;
        connect(&run, &BackendRun::finished, this, [&end, &failure](const RunOutcome &o) {
            QVERIFY(o.kind == RunOutcome::Kind::Ended || o.kind == RunOutcome::Kind::FailedToStart);
            if (o.kind == RunOutcome::Kind::FailedToStart)
                failure = o.failure;
            else
                end = o.end;
        });
        connect(&run, &BackendRun::notStartedYet, this,
                [&notice](const Failure &f) { notice = f; });
        QVERIFY(!run.start(Backend::Patcher, {u"/fw.bin"_s, u"/out.bin"_s}, ProgramDir(),
                           {terminal, needsE},
                           awaitsLateStart ? LateStart::Awaited : LateStart::Fails));
        QUARNEL_TRY_VERIFY(end || failure || notice);
        if (notice) {
            QCOMPARE(notice->what, u"quarnel.sh has not started yet."_s);
            QCOMPARE(notice->reason, reason);
            QVERIFY(!run.hasEnded());
            if (status < 0) {
                QCOMPARE(run.stop(), std::nullopt);
                QVERIFY(!failure && !end);
                return;
            }
            dir.write(u"go"_s, {});
            QUARNEL_TRY_VERIFY(end);
            QVERIFY(!failure);
            reason.clear();
        }
        if (status >= 0) {
            QVERIFY(end);
            QCOMPARE(end->exitStatus, std::optional<int>(status));
            // Kept as the terminal showed it, with the back end's own status.
            QCOMPARE(end->output, std::optional<QByteArray>("warned\nmore\n"));
            QCOMPARE(dir.backendStarts(u"quarnel.sh"_s).value(0),
                     (QStringList{u"/fw.bin"_s, u"/out.bin"_s}));
            QVERIFY(run.stop() == std::nullopt); // closes the window held open after the failure
            return;
        }
        QVERIFY(failure);
        QCOMPARE(failure->what, u"Could not start quarnel.sh."_s);
        QCOMPARE(failure->reason, reason);
        if (!details.isEmpty())
            QCOMPARE(failure->details, details);
        QVERIFY(dir.backendStarts(u"quarnel.sh"_s).isEmpty());
    }

    void terminal_staysOpenAfterAFailureUntilEnter_data()
    {
        shownWindowRows();
    }
    void terminal_staysOpenAfterAFailureUntilEnter()
    {
#ifdef Q_OS_WIN
        QSKIP("a back end on Windows runs in a console window, not a terminal program");
#else
        QFETCH(int, status);
        ProgramDirFixture dir;
        dir.writeBackend(u"analyze.sh"_s, ProgramDirFixture::exitWith(status));
        // A terminal whose keyboard is the FIFO "keys" and whose window is the file "shown"; it
        // notes when its window closes.
        const QString terminal = dir.writeTerminal("shift\n\"$@\" <keys >shown\n: >closed\n");
        QCOMPARE(::mkfifo(QFile::encodeName(dir.file(u"keys"_s)).constData(), 0600), 0);
        BackendRun run;
        std::optional<RunEnd> end;
        connect(&run, &BackendRun::finished, this, keepEnd(end));
        QVERIFY(!run.start(Backend::Analyzer, {u"/fw.bin"_s}, ProgramDir(), {terminal, false},
                           LateStart::Fails));
        int keys = -1;
        QUARNEL_TRY_VERIFY((keys = ::open(QFile::encodeName(dir.file(u"keys"_s)).constData(),
                                          O_WRONLY | O_NONBLOCK)) >= 0);
        QUARNEL_TRY_VERIFY(end);
        QCOMPARE(end->exitStatus, std::optional<int>(status));
        if (status == 0) {
            QUARNEL_TRY_VERIFY(QFile::exists(dir.file(u"closed"_s)));
        } else {
            QUARNEL_TRY_VERIFY(dir.read(u"shown"_s)
                                   .contains("analyze.sh ended with exit status " +
                                             QByteArray::number(status) +
                                             ". Press Enter to close this window."));
            QVERIFY(!QFile::exists(dir.file(u"closed"_s)));
            QCOMPARE(::write(keys, "\n", 1), 1);
            QUARNEL_TRY_VERIFY(QFile::exists(dir.file(u"closed"_s)));
        }
        ::close(keys);
#endif
    }

    void windowsConsole_staysOpenAfterAFailure_data()
    {
        shownWindowRows();
    }
    void windowsConsole_staysOpenAfterAFailure()
    {
#ifndef Q_OS_WIN
        QSKIP("a console window is the Windows way to show a back end's output");
#else
        QFETCH(int, status);
        ProgramDirFixture dir;
        dir.writeBackend(u"analyze.bat"_s, ProgramDirFixture::exitWith(status));
        BackendRun run;
        std::optional<RunEnd> end;
        bool waitedForWorkers = true;
        connect(&run, &BackendRun::finished, this, keepEnd(end, &waitedForWorkers));
        QVERIFY(!run.start(Backend::Analyzer, {u"C:\\fw.bin"_s}, ProgramDir(),
                           {u"cmd.exe"_s, false}, LateStart::Fails));
        QUARNEL_TRY_VERIFY(end);
        QCOMPARE(end->exitStatus, std::optional<int>(status));
        if (status == 0) {
            QVERIFY(end->lastLines.isEmpty());
            QUARNEL_TRY_VERIFY(!run.anyProcessLeft());
            return;
        }
        // Told at once, while the console waits for a key.
        QVERIFY(!waitedForWorkers);
        QCOMPARE(run.stop(), std::nullopt); // closes the console, whether or not it waits yet
        QVERIFY(!run.anyProcessLeft());
#endif
    }

    void stop_endsEveryProcessOfTheRun_data()
    {
        QTest::addColumn<QByteArray>("standIn"); // the terminal; empty: none
        QTest::addColumn<QByteArray>("firstLine");
        QTest::addColumn<QByteArray>("worker"); // how the back end starts the other process
        const QByteArray child("sleep 30 & echo $! > child.pid\n");
        QTest::newRow("no terminal") << QByteArray() << QByteArray() << child;
        // Each stand-in drops the title, the one option it is given.
        QTest::newRow("a terminal that waits")
            << QByteArray("shift\n\"$@\"\n") << QByteArray() << child;
        // A stand-in that hands the command to a terminal server and returns at once.
        const QByteArray returnsAtOnce("shift\nsetsid -f \"$@\" </dev/null >/dev/null 2>&1\n");
        QTest::newRow("a terminal that returns at once") << returnsAtOnce << QByteArray() << child;
        QTest::newRow("a back end that ignores SIGTERM")
            << QByteArray() << QByteArray("trap '' TERM\n") << child;
        const QByteArray ownSession("sh -c 'echo $$ > child.pid; exec sleep 30'");
        QTest::newRow("a worker in a session of its own")
            << QByteArray() << QByteArray() << "setsid " + ownSession + " &\n";
        QTest::newRow("a worker in a session of its own, orphaned")
            << QByteArray() << QByteArray() << "setsid -f " + ownSession + "\n";
        QTest::newRow("a worker in a group of its own, through a terminal server")
            << returnsAtOnce << QByteArray()
            << "perl -e 'setpgrp(0, 0); exec @ARGV' " + ownSession + " &\n";
    }
    void stop_endsEveryProcessOfTheRun()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
#ifndef Q_OS_WIN // what runs is read from /proc
        QFETCH(QByteArray, standIn);
        QFETCH(QByteArray, firstLine);
        QFETCH(QByteArray, worker);
        ProgramDirFixture dir;
        // The back end and a process it started, which a late table could come from.
        dir.writeBackend(u"analyze.sh"_s, firstLine + worker +
                                              "echo $$ > backend.pid\n"
                                              "sleep 30; wait; echo late > fe_input.dat\n");
        Terminal terminal;
        if (!standIn.isEmpty())
            terminal.program = dir.writeTerminal(standIn);
        BackendRun run;
        QVERIFY(!run.start(Backend::Analyzer, {u"/fw.bin"_s}, ProgramDir(), terminal,
                           LateStart::Fails));
        QUARNEL_TRY_VERIFY(!dir.read(u"backend.pid"_s).isEmpty() &&
                           !dir.read(u"child.pid"_s).isEmpty());
        const qint64 backend = dir.read(u"backend.pid"_s).trimmed().toLongLong();
        const qint64 child = dir.read(u"child.pid"_s).trimmed().toLongLong();
        QVERIFY(Processes::isRunning(backend) && Processes::isRunning(child));
        QVERIFY(run.anyProcessLeft());

        QCOMPARE(run.stop(), std::nullopt);
        QVERIFY(!Processes::isRunning(backend));
        QVERIFY(!Processes::isRunning(child));
        QVERIFY(!run.anyProcessLeft());
        QVERIFY(run.hasEnded());
        // Nothing of the run is left that could still write a late table.
        QVERIFY(!QFile::exists(dir.file(u"fe_input.dat"_s)));
#endif
    }

    void stopAsync_endsTheRunWithoutWaiting_data()
    {
        QTest::addColumn<QByteArray>("firstLine");
        QTest::newRow("a back end that ends when asked") << QByteArray();
        QTest::newRow("a back end that ignores SIGTERM") << QByteArray("trap '' TERM\n");
    }
    void stopAsync_endsTheRunWithoutWaiting()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
#ifndef Q_OS_WIN
        QFETCH(QByteArray, firstLine);
        ProgramDirFixture dir;
        dir.writeBackend(u"analyze.sh"_s,
                         firstLine + "setsid -f sh -c 'echo $$ > child.pid; exec sleep 30'\n"
                                     "echo $$ > backend.pid\nsleep 30\n");
        BackendRun run;
        RunStops reported(run);
        QVERIFY(!run.start(Backend::Analyzer, {u"/fw.bin"_s}, ProgramDir(), {}, LateStart::Fails));
        QUARNEL_TRY_VERIFY(!dir.read(u"backend.pid"_s).isEmpty() &&
                           !dir.read(u"child.pid"_s).isEmpty());
        const qint64 backend = dir.read(u"backend.pid"_s).trimmed().toLongLong();
        const qint64 child = dir.read(u"child.pid"_s).trimmed().toLongLong();

        run.stopAsync();
        QVERIFY(run.isStopping());
        QVERIFY(reported.stops.empty());
        if (!firstLine.isEmpty()) // still there: the stop did not wait for the kill
            QVERIFY(Processes::isRunning(backend) && run.anyProcessLeft());
        run.stopAsync(); // asked again while it ends
        QUARNEL_TRY_VERIFY(!reported.stops.empty());
        QCOMPARE(reported.stops.size(), size_t(1));
        QCOMPARE(reported.stops.front(), std::nullopt);
        QVERIFY(!Processes::isRunning(backend) && !Processes::isRunning(child));
        QVERIFY(!run.anyProcessLeft() && !run.isStopping() && run.hasEnded());
        QCOMPARE(reported.ends, 0);
#endif
    }

    // A failed back end whose terminal still holds its window has told its end; a stop then
    // ends the window and tells of that too, as a Load after a failed analysis waits for it.
    void stopAsync_afterTheEnd_endsTheHeldWindowAndTellsOfIt()
    {
#ifdef Q_OS_WIN
        QSKIP("a back end on Windows runs in a console window, not a terminal program");
#else
        ProgramDirFixture dir;
        dir.writeBackend(u"analyze.sh"_s, ProgramDirFixture::exitWith(3));
        // A terminal whose keyboard never gives a key: the window waits after the failure.
        const QString terminal = dir.writeTerminal("shift\nsleep 60 | \"$@\"\n");
        BackendRun run;
        RunStops reported(run);
        QVERIFY(!run.start(Backend::Analyzer, {u"/fw.bin"_s}, ProgramDir(), {terminal, false},
                           LateStart::Fails));
        QUARNEL_TRY_COMPARE(reported.ends, 1);
        QVERIFY(run.hasEnded() && run.anyProcessLeft());
        run.stopAsync();
        QUARNEL_TRY_COMPARE(reported.stops.size(), size_t(1));
        QCOMPARE(reported.stops.front(), std::nullopt);
        QVERIFY(!run.anyProcessLeft());
        QCOMPARE(reported.ends, 1);
#endif
    }

    void stopAsync_endsABatchFileAndWhatItStarted()
    {
#ifndef Q_OS_WIN
        QSKIP("a Windows run is held in a job");
#else
        ProgramDirFixture dir;
        // A batch file that never ends, and a second cmd.exe that it started.
        dir.writeBackend(u"analyze.bat"_s, "start /b cmd /d /c \"for /l %%i in () do rem\"\r\n"
                                           ":loop\r\ngoto loop\r\n");
        BackendRun run;
        RunStops reported(run);
        QVERIFY(
            !run.start(Backend::Analyzer, {u"C:\\fw.bin"_s}, ProgramDir(), {}, LateStart::Fails));
        QUARNEL_TRY_VERIFY(dir.backendStarts(u"analyze.bat"_s).size() == 1);
        QVERIFY(run.anyProcessLeft());
        run.stopAsync();
        QVERIFY(run.isStopping());
        QUARNEL_TRY_VERIFY(!reported.stops.empty());
        QCOMPARE(reported.stops.front(), std::nullopt);
        QVERIFY(!run.anyProcessLeft());
        QCOMPARE(reported.ends, 0);
#endif
    }

    void end_tellsOfWorkersThatOutliveTheBackEnd_data()
    {
        QTest::addColumn<QByteArray>("shellLines");
        QTest::addColumn<bool>("workersLeft");
        QTest::newRow("nothing left") << QByteArray("sleep 0 & wait\n") << false;
        QTest::newRow("a worker in the background") << QByteArray("sh -c \"$WAIT\" &\n") << true;
        QTest::newRow("a worker in a session of its own")
            << QByteArray("setsid -f sh -c \"$WAIT\"\n") << true;
        // As a process also shows for a moment while it starts another program.
        QTest::newRow("a worker with no environment")
            << QByteArray("env -i sh -c \"$WAIT\" &\n") << true;
    }
    void end_tellsOfWorkersThatOutliveTheBackEnd()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        QFETCH(QByteArray, shellLines);
        QFETCH(bool, workersLeft);
        ProgramDirFixture dir;
        // The worker delivers the table once the test says so.
        dir.writeBackend(u"analyze.sh"_s, "WAIT='while [ ! -e go ]; do sleep 0.05; done; "
                                          "echo late > fe_input.dat'\n" +
                                              shellLines + "exit 0\n");
        BackendRun run;
        std::optional<RunOutcome> told;
        int tellings = 0;
        connect(&run, &BackendRun::finished, this, [&](const RunOutcome &o) {
            told = o;
            ++tellings;
        });
        QVERIFY(!run.start(Backend::Analyzer, {u"/fw.bin"_s}, ProgramDir(), {}, LateStart::Fails));
        if (workersLeft) {
            // The back end has ended; nothing is told while its worker may still deliver.
            QUARNEL_TRY_VERIFY(run.awaitsWorkers());
            QVERIFY(run.anyProcessLeft());
            QVERIFY(!told && !run.hasEnded());
            dir.write(u"go"_s, {});
        }
        QUARNEL_TRY_VERIFY(told);
        QCOMPARE(told->kind, workersLeft ? RunOutcome::Kind::WorkersGone : RunOutcome::Kind::Ended);
        QCOMPARE(told->end.exitStatus, std::optional<int>(0));
        if (workersLeft)
            QCOMPARE(dir.read(u"fe_input.dat"_s), QByteArray("late\n"));
        QVERIFY(!run.awaitsWorkers() && run.hasEnded());
        QUARNEL_TRY_VERIFY(!run.anyProcessLeft());
        QCOMPARE(tellings, 1);
    }

    void runFolder_inATemporaryFolderThatFails_isNamed()
    {
        ProgramDirFixture dir;
        dir.writeBackend(ProgramDirFixture::analyzer(), {});
        dir.write(u"not a folder"_s, {});
        const QString temp = dir.file(u"not a folder"_s);
        std::optional<Failure> failure;
        {
            const TemporaryFolderSet set(temp);
            BackendRun run;
            failure =
                run.start(Backend::Analyzer, {u"/fw.bin"_s}, ProgramDir(), {}, LateStart::Fails);
        }
        QVERIFY(failure);
        QVERIFY2(failure->reason.contains(QDir::toNativeSeparators(QDir::cleanPath(temp))),
                 qPrintable(failure->reason));
    }

    void staleRunFolders_areRemovedOnlyWhenTheirFrontEndIsGone()
    {
        ProgramDirFixture dir;
        dir.writeBackend(ProgramDirFixture::analyzer(), {});
        QTemporaryDir temp;
        std::optional<TemporaryFolderSet> set(std::in_place, temp.path());
        // A run of this front end, which must stay.
        auto run = std::make_unique<BackendRun>();
        QVERIFY(!run->start(Backend::Analyzer, {u"/fw.bin"_s}, ProgramDir(), {}, LateStart::Fails));
        // A process that has ended, whose id no running one has.
        qint64 gone = 0;
        QVERIFY(hostOs() == OsFamily::Windows
                    ? QProcess::startDetached(u"cmd.exe"_s, {u"/c"_s, u"exit"_s}, {}, &gone)
                    : QProcess::startDetached(u"/bin/sh"_s, {u"-c"_s, u"exit 0"_s}, {}, &gone));
        QUARNEL_TRY_VERIFY(!processStartMark(gone));
        const auto folder = [&](const QString &name, const QByteArray &owner) {
            QDir(temp.path()).mkpath(name + u"/sub"_s);
            if (!owner.isNull()) {
                QFile file(temp.filePath(name + u"/owner"_s));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(owner);
            }
        };
        const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
        folder(u"quarnel-run-gone01"_s, QByteArray::number(gone) + " 1\n");
        folder(u"quarnel-run-reused"_s, self + " not-my-start\n");
        folder(u"quarnel-run-alive1"_s,
               self + ' ' +
                   processStartMark(qint64(self.toLongLong())).value_or(QString()).toUtf8() + '\n');
        folder(u"quarnel-run-noowner"_s, QByteArray());
        folder(u"someone-else-gone01"_s, QByteArray::number(gone) + " 1\n");
        QStringList removed = removeStaleRunFolders();
        set.reset();
        for (QString &path : removed)
            path = QFileInfo(path).fileName();
        removed.sort();
        QCOMPARE(removed, (QStringList{u"quarnel-run-gone01"_s, u"quarnel-run-reused"_s}));
        QStringList left = QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(left.size(), 4); // this run's own, the live one, the one without owner, another's
        QVERIFY(left.contains(u"quarnel-run-alive1"_s));
        QUARNEL_TRY_VERIFY(!run->anyProcessLeft()); // its folders can go then
    }

    void destroyedRun_leavesTheBackEndRunning()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        ProgramDirFixture dir;
        dir.writeBackend(u"analyze.sh"_s, "sleep 0.5; echo done > finished.txt\n");
        auto run = std::make_unique<BackendRun>();
        QVERIFY(!run->start(Backend::Analyzer, {u"/fw.bin"_s}, ProgramDir(), {}, LateStart::Fails));
        QUARNEL_TRY_COMPARE(dir.backendStarts(u"analyze.sh"_s).size(), 1);
        run.reset(); // as when the program closes: its files go, the back end goes on
        QUARNEL_TRY_COMPARE(dir.read(u"finished.txt"_s), QByteArray("done\n"));
    }
};

QTEST_MAIN(BackendTest)
#include "tst_backend.moc"
