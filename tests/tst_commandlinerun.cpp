// The program run from the command line without a window (--apply, --list): the real program,
// copied into a program directory of the test's own, with recording back ends and no display.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "app/frontendinstance.h"
#include "configtext.h"
#include "platform/instance/instance.h"
#include "programdirfixture.h"
#include "tabledata.h"
#include "windowdriver.h"

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/types.h>
#endif

using namespace Qt::StringLiterals;

namespace {

const QByteArray table = tableRecord("ORD21", "Ordinary 21       -R", '-', 21) +
                         tableRecord("PLUS6", "Plus 6          +R/W", '+', 6) +
                         tableRecord("ORD1", "Ordinary 1       -RW", '-', 1);

// Saved edits from another firmware: ORD21 and PLUS6 are carried, GONE9 is not.
const QByteArray edits =
    configWith({"@PLUS_PATCHES = (", "[ PLUS6, 22 ],", ");", "@DASHR_PATCHES = (", "[ ORD21, 23 ],",
                "[ GONE9, 3 ],", ");"});

struct Ran {
    int exitCode = -1;
    QString out;
    QString err;
};

// The program as the build made it. A Windows build's tests run under Wine, where the build
// machine's folders are on drive Z:.
QString builtProgram()
{
    const QString built = QStringLiteral(QUARNEL_FRONTEND);
#ifdef Q_OS_WIN
    if (built.startsWith(u'/'))
        return u"Z:"_s + built;
#endif
    return built;
}

// The program beside the back ends in the fixture's folder, started from that folder.
class Program {
public:
    explicit Program(const ProgramDirFixture &dir)
        : m_dir(dir)
        , m_path(dir.file(QFileInfo(builtProgram()).fileName()))
    {
        QVERIFY(QFile::exists(m_path) || QFile::copy(builtProgram(), m_path));
    }

    // Started, not waited for: no display, and English.
    std::unique_ptr<QProcess> start(const QStringList &arguments,
                                    const QString &language = u"C.UTF-8"_s) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
            environment.remove(name);
        environment.insert(u"LC_ALL"_s, language);
        environment.insert(u"LANGUAGE"_s, QString());
        // Where this process looks for a front end's socket too, named, so that no warning
        // about a folder that the desktop would have named comes along.
        environment.insert(u"XDG_RUNTIME_DIR"_s,
                           QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(m_dir.path());
        process->start(m_path, arguments);
        return process;
    }

    // Waits with the event loop running, so that a front end of this process can answer.
    static Ran finish(QProcess &process)
    {
        QSignalSpy finished(&process, &QProcess::finished);
        Ran ran;
        if (process.state() != QProcess::NotRunning && !finished.wait(backendWaitMs))
            return ran;
        ran.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        // Windows' console streams end each line with CR LF.
        ran.out = QString::fromUtf8(process.readAllStandardOutput()).replace(u"\r\n"_s, u"\n"_s);
        ran.err = QString::fromUtf8(process.readAllStandardError()).replace(u"\r\n"_s, u"\n"_s);
        return ran;
    }

    Ran run(const QStringList &arguments, const QString &language = u"C.UTF-8"_s) const
    {
        return finish(*start(arguments, language));
    }

private:
    const ProgramDirFixture &m_dir;
    QString m_path;
};

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

#ifndef Q_OS_WIN
// Whether the process runs: a zombie that nobody has reaped yet runs no more.
bool runs(pid_t pid)
{
    if (!QFileInfo::exists(u"/proc/self"_s))
        return ::kill(pid, 0) == 0; // without /proc a zombie counts as running
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return !line.mid(line.lastIndexOf(')') + 2).startsWith('Z');
}
#endif

} // namespace

class CommandLineRunTest : public QObject {
    Q_OBJECT

private slots:
    // The whole road, next to the window's for the same firmware and edits: the same texts,
    // the same config.pl, byte for byte, and the patcher run on the firmware and the output.
    void wholeRoad_writesWhatTheWindowWrites()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        WindowDriver ui;
        ui.dir.write(u"saved.pl"_s, edits);
        ui.dir.writeBackend(ProgramDirFixture::patcher(), ProgramDirFixture::copyConfigToOutput());
        ui.loadTable(table, u"FW.BIN"_s);
        FileDialogSeam::queueAnswer(ui.dir.file(u"saved.pl"_s));
        ui.window.findChild<QAction *>(u"applyEdits"_s)->trigger();
        ui.clickPatch(ui.dir.file(u"window.bin"_s));
        QUARNEL_TRY_COMPARE(ui.status(), u"Patched firmware written to window.bin."_s);
        const QByteArray windowConfig = ui.dir.read(u"config.pl"_s);
        QCOMPARE(windowConfig,
                 configWith({"@DASHR_PATCHES = (", "[ ORD21, 23 ],", ");", "@PLUS_PATCHES = (",
                             "[ PLUS6, 22 ],", ");", "@DASHRW_PATCHES = (", ");"}));
        QVERIFY(QFile::remove(ui.dir.file(u"config.pl"_s)));
        const qsizetype patcherStarts = ui.dir.backendStarts(ProgramDirFixture::patcher()).size();

        // Relative paths are taken in the folder the program was started from.
        const Ran ran = Program(ui.dir).run(
            {u"--apply"_s, u"saved.pl"_s, u"--output"_s, u"cli.bin"_s, u"FW.BIN"_s});
        QCOMPARE(ran.exitCode, 0);
        QCOMPARE(ran.err, u"Waiting for media code analysis...\n"
                          "FW.BIN (3 codes)\n"
                          "Applied 2 edits.\n"
                          "This firmware does not carry the file's media code \"GONE9\".\n"
                          "Patched firmware written to cli.bin.\n"_s);
        QCOMPARE(ran.out, QString());
        QCOMPARE(ui.dir.read(u"config.pl"_s), windowConfig);
        QCOMPARE(ui.dir.read(u"cli.bin"_s), windowConfig);
        const QList<QStringList> starts = ui.dir.backendStarts(ProgramDirFixture::patcher());
        QCOMPARE(starts.size(), patcherStarts + 1);
        QCOMPARE(starts.last(), (QStringList{native(ui.dir.file(u"FW.BIN"_s)),
                                             native(ui.dir.file(u"cli.bin"_s))}));
    }

    // One line per code in table order: its code with each byte that is no text escaped, its
    // family and its speeds, on standard output alone.
    void list_printsEveryCode()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        ProgramDirFixture dir;
        dir.writeFirmware(u"FW.BIN"_s,
                          table + tableRecord("A\tB\\C\x01", "Odd             +R/W", '+', 0xe7));
        const Ran ran = Program(dir).run({u"--list"_s, u"FW.BIN"_s});
        QCOMPARE(ran.exitCode, 0);
        QCOMPARE(ran.out, u"ORD21\t-R\t1x 4x 8x\n"
                          "PLUS6\t+R/W\t2.4x 4x\n"
                          "ORD1\t-RW\t1x\n"
                          "A\\x09B\\\\C\\x01\t+R/W\t2.4x 4x\n"_s);
        QCOMPARE(ran.err, u"Waiting for media code analysis...\nFW.BIN (4 codes)\n"_s);
        QVERIFY(!QFile::exists(dir.file(u"config.pl"_s)));
    }

    // The texts in the language the window would speak.
    void texts_areTranslatedAsTheWindowsAre()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        ProgramDirFixture dir;
        dir.writeFirmware(u"FW.BIN"_s, table);
        const Ran ran = Program(dir).run({u"--list"_s, u"FW.BIN"_s}, u"de_DE.UTF-8"_s);
        QCOMPARE(ran.exitCode, 0);
        QCOMPARE(ran.err, u"Warte auf die Analyse der Medien-Codes...\nFW.BIN (3 Codes)\n"_s);
    }

    // An edits file that the window would refuse is refused before anything runs, and so is an
    // output that Patch would refuse. %1 is the edits file, %2 the output.
    void refusedBeforeAnythingRuns_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("text");
        QTest::newRow("a line Patch does not write")
            << configWith({"@DASHR_PATCHES = (", "[ ORD21, 23 ],", ");", "system(\"touch x\");"})
            << u"out.bin"_s
            << u"Could not apply the edits in %1.\nLine 7 is not a line that Patch writes.\n"_s;
        QTest::newRow("a mask Patch cannot write")
            << configWith({"@DASHR_PATCHES = (", "[ ORD21, 256 ],", ");"}) << u"out.bin"_s
            << u"Could not apply the edits in %1.\nLine 5 is not a line that Patch writes.\n"_s;
        QTest::newRow("a speed the boxes cannot give")
            << configWith({"@DASHR_PATCHES = (", "[ ORD21, 255 ],", ");"}) << u"out.bin"_s
            << u"Could not apply the edits in %1.\nLine 5 is not a line that Patch writes: its "
               u"mask "
               "255 holds more than the five speeds.\n"_s;
        QTest::newRow("the program's own file as the output")
            << edits << u"fe_input.dat"_s
            << u"The patched firmware cannot be written to %2.\nIt is one of the program's own "
               "files. Choose another output file.\n"_s;
    }

    void refusedBeforeAnythingRuns()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, output);
        QFETCH(QString, text);
        ProgramDirFixture dir;
        dir.writeFirmware(u"FW.BIN"_s, table);
        dir.writeBackend(ProgramDirFixture::patcher());
        dir.write(u"saved.pl"_s, content);
        const Ran ran =
            Program(dir).run({u"--apply"_s, u"saved.pl"_s, u"--output"_s, output, u"FW.BIN"_s});
        QCOMPARE(ran.exitCode, 1);
        QCOMPARE(ran.err, QString(text)
                              .replace(u"%1"_s, native(dir.file(u"saved.pl"_s)))
                              .replace(u"%2"_s, native(dir.file(output))));
        QVERIFY(dir.backendStarts(ProgramDirFixture::analyzer()).isEmpty());
        QVERIFY(dir.backendStarts(ProgramDirFixture::patcher()).isEmpty());
        QVERIFY(!QFile::exists(dir.file(u"config.pl"_s)));
    }

    // Each failure on the road ends the run with status 1 and its text; what comes after it
    // does not run.
    void failure_endsWithStatus1_data()
    {
        QTest::addColumn<QByteArray>("analyzer");
        QTest::addColumn<QByteArray>("patcher");
        QTest::addColumn<QByteArray>("savedEdits");
        QTest::addColumn<QString>("lastLines");
        QTest::addColumn<bool>("patched");
        QTest::newRow("analyzer fails")
            << QByteArray("echo broken image >&2\nexit 3\n") << QByteArray() << edits
            << u"Analysis failed.\nThe analyzer ended with exit status 3 and wrote no "
               "fe_input.dat.\nbroken image\n"_s
            << false;
        QTest::newRow("patcher fails")
            << QByteArray() << QByteArray("echo no room >&2\nexit 4\n") << edits
            << u"Patch failed.\nThe patcher ended with exit status 4.\nno room\n"_s << true;
        QTest::newRow("patcher writes no output")
            << QByteArray() << QByteArray("exit 0\n") << edits
            << u"The patcher ended, but out.bin is missing.\n"_s << true;
        QTest::newRow("no edit fits")
            << QByteArray() << QByteArray()
            << configWith({"@DASHR_PATCHES = (", "[ GONE9, 3 ],", ");"})
            << u"None of the edits in %1 fits a media code of this firmware, so nothing was "
               "patched.\nThis firmware does not carry the file's media code \"GONE9\".\n"_s
            << false;
    }

    void failure_endsWithStatus1()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        QFETCH(QByteArray, analyzer);
        QFETCH(QByteArray, patcher);
        QFETCH(QByteArray, savedEdits);
        QFETCH(QString, lastLines);
        QFETCH(bool, patched);
        ProgramDirFixture dir;
        dir.writeFirmware(u"FW.BIN"_s, table);
        if (!analyzer.isEmpty())
            dir.writeBackend(ProgramDirFixture::analyzer(), analyzer);
        dir.writeBackend(ProgramDirFixture::patcher(), patcher);
        dir.write(u"saved.pl"_s, savedEdits);
        const Ran ran = Program(dir).run(
            {u"--apply"_s, u"saved.pl"_s, u"--output"_s, u"out.bin"_s, u"FW.BIN"_s});
        QCOMPARE(ran.exitCode, 1);
        const QString expected = lastLines.contains(u"%1"_s)
                                     ? lastLines.arg(native(dir.file(u"saved.pl"_s)))
                                     : lastLines;
        QVERIFY2(ran.err.endsWith(expected), qPrintable(ran.err));
        QCOMPARE(dir.backendStarts(ProgramDirFixture::patcher()).size(), patched ? 1 : 0);
        QCOMPARE(QFile::exists(dir.file(u"config.pl"_s)), patched);
    }

    // A window that holds the program folder keeps it: the run touches none of its files.
    void folderHeldByAWindow_isLeftAlone()
    {
        ProgramDirFixture dir;
        dir.writeFirmware(u"FW.BIN"_s, table);
        dir.write(u"fe_input.dat"_s, table);
        dir.write(u"config.pl"_s, edits);
        dir.write(u"saved.pl"_s, edits);
        FrontEndServer window;
        QVERIFY(
            window.listen(instanceServerAddress(instanceServerName(dir.path(), currentUserKey()))));
        QSignalSpy handedOver(&window, &FrontEndServer::handedOver);
        const Program program(dir);
        for (const QStringList &arguments :
             {QStringList{u"--apply"_s, u"saved.pl"_s, u"--output"_s, u"out.bin"_s, u"FW.BIN"_s},
              QStringList{u"--list"_s, u"FW.BIN"_s}}) {
            const Ran ran = program.run(arguments);
            QCOMPARE(ran.exitCode, 1);
            QVERIFY2(ran.err.startsWith(
                         u"The window of Quarnel Frontend is open in this program folder.\n"_s),
                     qPrintable(ran.err));
        }
        QVERIFY(dir.backendStarts(ProgramDirFixture::analyzer()).isEmpty());
        QCOMPARE(dir.read(u"fe_input.dat"_s), table);
        QCOMPARE(dir.read(u"config.pl"_s), edits);
        QCOMPARE(handedOver.size(), 0); // the window was asked nothing that raises it
    }

    // Something that is no front end in the way of the folder's address: the run does not go
    // on unclaimed beside whatever may hold the folder, as a window's start does not.
    void addressInTheWay_endsTheRunUntouched()
    {
#ifdef Q_OS_WIN
        QSKIP("a named pipe's name has no folder to plant");
#else
        ProgramDirFixture dir;
        dir.writeFirmware(u"FW.BIN"_s, table);
        const QString address =
            instanceServerAddress(instanceServerName(dir.path(), currentUserKey()));
        QVERIFY(QDir().mkpath(address));
        const auto removed = qScopeGuard([&] { QDir().rmdir(address); });
        const Ran ran = Program(dir).run({u"--list"_s, u"FW.BIN"_s});
        QCOMPARE(ran.exitCode, 1);
        QVERIFY2(ran.err.contains(u"is in the way at"_s), qPrintable(ran.err));
        QVERIFY(dir.backendStarts(ProgramDirFixture::analyzer()).isEmpty());
#endif
    }

    // A run holds the folder until it ends: a second run and a window's start are told so.
    void folderHeldByARun_refusesTheOthers()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        ProgramDirFixture dir;
        dir.writeFirmware(u"FW.BIN"_s, table);
        dir.writeBackend(
            ProgramDirFixture::analyzer(),
            "for i in $(seq 600); do [ -e stop ] && break; sleep 0.05; done\nexit 1\n");
        const Program program(dir);
        const auto first = program.start({u"--list"_s, u"FW.BIN"_s});
        const auto stopped = qScopeGuard([&] { dir.write(u"stop"_s, ""); });
        QUARNEL_TRY_COMPARE(dir.backendStarts(ProgramDirFixture::analyzer()).size(), 1);

        const Ran second = program.run({u"--list"_s, u"FW.BIN"_s});
        QCOMPARE(second.exitCode, 1);
        QCOMPARE(second.err, u"A command-line patch is running in this program folder.\n"
                             "Wait until it has ended, then start again.\n"_s);
        const QString name =
            instanceServerAddress(instanceServerName(dir.path(), currentUserKey()));
        QCOMPARE(handOverToRunning(name, {}, backendWaitMs), OtherFrontEnd::CommandLineRun);
        QCOMPARE(dir.backendStarts(ProgramDirFixture::analyzer()).size(), 1);

        dir.write(u"stop"_s, "");
        QCOMPARE(Program::finish(*first).exitCode, 1);
    }

    // Ctrl+C and SIGTERM end the analyzer that runs and leave config.pl as it was.
    void interrupt_endsTheAnalysis_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("text");
#ifndef Q_OS_WIN
        QTest::newRow("Ctrl+C") << int(SIGINT) << 130 << u"Interrupted by Ctrl+C.\n"_s;
        QTest::newRow("SIGTERM") << int(SIGTERM) << 143 << u"Ended on request.\n"_s;
#endif
    }

    void interrupt_endsTheAnalysis()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
#ifndef Q_OS_WIN
        QFETCH(int, signal);
        QFETCH(int, exitCode);
        QFETCH(QString, text);
        ProgramDirFixture dir;
        dir.write(u"FW.BIN"_s, "firmware");
        dir.write(u"config.pl"_s, edits);
        dir.write(u"saved.pl"_s, edits);
        // Runs until it is ended, and says which process it is.
        dir.writeBackend(ProgramDirFixture::analyzer(),
                         "echo $$ > analyzer.pid\nwhile :; do sleep 0.05; done\n");
        const auto process = Program(dir).start(
            {u"--apply"_s, u"saved.pl"_s, u"--output"_s, u"out.bin"_s, u"FW.BIN"_s});
        QUARNEL_TRY_VERIFY(!dir.read(u"analyzer.pid"_s).trimmed().isEmpty());
        const pid_t analyzer = dir.read(u"analyzer.pid"_s).trimmed().toInt();
        const auto left = qScopeGuard([&] { ::kill(analyzer, SIGKILL); });
        QVERIFY(::kill(pid_t(process->processId()), signal) == 0);
        const Ran ran = Program::finish(*process);
        QCOMPARE(ran.exitCode, exitCode);
        QVERIFY2(ran.err.endsWith(text), qPrintable(ran.err));
        QUARNEL_TRY_VERIFY(!runs(analyzer));
        QCOMPARE(dir.read(u"config.pl"_s), edits);
        QVERIFY(dir.backendStarts(ProgramDirFixture::patcher()).isEmpty());
#endif
    }
};

QTEST_MAIN(CommandLineRunTest)
#include "tst_commandlinerun.moc"
