// The session without a window: the order of the steps of Load, the table, the edits and
// Patch, which one of several Loads wins, and the one report shape of every outcome.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

#include "platform/run/backend.h"
#include "platform/run/backendrun.h"
#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif
#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/files/programdir.h"
#ifndef Q_OS_WIN
#include "platform/run/processes_unix.h"
#endif
#include "programdirfixture.h"
#include "session/recovery.h"
#include "session/reports.h"
#include "session/session.h"
#include "tabledata.h"

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::optional<RunEnd>)

namespace {

QByteArray records(int count)
{
    QByteArray table;
    for (int i = 0; i < count; ++i)
        table += tableRecord("CODE" + QByteArray::number(i), "Label " + QByteArray::number(i),
                             i % 2 ? '+' : '-', quint8(i + 1));
    return table;
}

} // namespace

class SessionTest : public QObject {
    Q_OBJECT

    // A started session in a program folder of the test's own, with every later report it
    // gave and every replacement of its rows counted.
    struct Started {
        Started()
        {
            setRecoveryFolderForTesting(dir.file(u"recovery"_s));
            QObject::connect(&session, &Session::reported, &session,
                             [this](const Report &report) { later.append(report); });
            QObject::connect(&session, &Session::tableAppeared, &session, [this] { ++tables; });
            QObject::connect(&session, &Session::rowsReplaced, &session,
                             [this] { ++replacements; });
            startReport = session.startUp();
        }
        // Loads a firmware made in the program folder, with an analyzer that publishes the
        // table, and reads the table once it is there.
        Report loadTable(const QByteArray &table, const QString &name = u"FW.BIN"_s)
        {
            const QString firmware = dir.writeFirmware(name, table);
            const int before = tables;
            const Report loading = session.load(QDir::toNativeSeparators(firmware));
            [&] {
                // The run before may still be ending; the new analyzer starts after it.
                if (loading.status == u"Ending the earlier analysis..."_s)
                    QUARNEL_TRY_VERIFY(!later.isEmpty() && later.last().status == waiting);
                else
                    QCOMPARE(loading.status, waiting);
                QUARNEL_TRY_COMPARE(tables, before + 1);
                // The analyzer's end makes the table final.
                QUARNEL_TRY_VERIFY(!session.findChild<QTimer *>(u"ticker"_s)->isActive());
            }();
            return session.readTable();
        }

        const QString waiting = u"Waiting for media code analysis..."_s;
        ProgramDirFixture dir;
        Session session;
        Report startReport;
        QList<Report> later;
        int tables = 0;
        int replacements = 0;
    };

private slots:
    void init() { s = std::make_unique<Started>(); }
    void cleanup()
    {
        s.reset();
        setRecoveryFolderForTesting(std::nullopt);
        setTerminalForTesting(std::nullopt);
    }

    void startUp_takesTheProgramFolder_andMakesItCurrent()
    {
        s.reset();
        QTemporaryDir elsewhere;
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        s = std::make_unique<Started>();
        QCOMPARE(s->startReport.status, u"Click 'Load' to select a firmware."_s);
        QVERIFY(!s->startReport.failure);
        QCOMPARE(s->session.programDir(), s->dir.path());
        QCOMPARE(QDir::current().canonicalPath(), QDir(s->dir.path()).canonicalPath());
    }

    // The run folders of a front end that was killed; those of running ones stay.
    void removeStaleRuns_takesOnlyThoseOfEndedFrontEnds()
    {
        QTemporaryDir stale(QDir::tempPath() + u"/quarnel-run-XXXXXX"_s);
        QFile owner(stale.filePath(u"owner"_s));
        QVERIFY(owner.open(QIODevice::WriteOnly));
        owner.write(QByteArray::number(QCoreApplication::applicationPid()) + " an-earlier-start\n");
        owner.close();
        QTemporaryDir live(QDir::tempPath() + u"/quarnel-run-XXXXXX"_s);
        QFile liveOwner(live.filePath(u"owner"_s));
        QVERIFY(liveOwner.open(QIODevice::WriteOnly));
        liveOwner.write(QByteArray::number(QCoreApplication::applicationPid()) + ' ' +
                        processStartMark(QCoreApplication::applicationPid()).value().toUtf8() +
                        '\n');
        liveOwner.close();
        s->session.removeStaleRuns();
#ifdef Q_OS_WIN
        // Windows removes no file that another process reads just then, and the tests that run
        // beside this one start sessions that read every run folder's owner: the next start's
        // removal takes what this one could not.
        QUARNEL_TRY_VERIFY((removeStaleRunFolders(), !QFileInfo::exists(stale.path())));
#else
        QVERIFY(!QFileInfo::exists(stale.path()));
#endif
        QVERIFY(QFileInfo::exists(live.filePath(u"owner"_s)));
    }

    void startUp_withoutAUsableFolder_fails()
    {
        s.reset();
        QTemporaryDir gone;
        const QString path = gone.path();
        gone.remove();
        ProgramDirFixture dir;
        setProgramDirForTesting(path);
        Session session;
        const Report report = session.startUp();
        QVERIFY(report.failure);
        QVERIFY(report.failure->what.contains(QDir::toNativeSeparators(path)));
        QVERIFY(!report.status);
    }

    void load_storesTheChoice_dropsTheTable_andStartsTheAnalyzerOnIt()
    {
        s->loadTable(records(2));
        s->session.setMask(0, 31);
        s->dir.writeBackend(ProgramDirFixture::analyzer()); // never writes a table
        s->dir.write(u"fe_input.dat"_s, records(4));        // a stale table of an earlier run
        const QString firmware = QDir::toNativeSeparators(s->dir.file(u"my fw $(x).bin"_s));
        const int replacements = s->replacements;

        const Report report = s->session.load(firmware);
        QCOMPARE(report.status, u"Waiting for media code analysis..."_s);
        QVERIFY(!report.failure && !report.statusAfterMessage && !report.warning);
        QCOMPARE(s->session.state().firmwarePath, firmware);
        QCOMPARE(s->session.state().firmwareName, u"my fw $(x).bin"_s);
        QCOMPARE(s->replacements, replacements + 1);
        QVERIFY(s->session.state().rows.isEmpty()); // no edit of the old table reaches it
        QVERIFY(!QFile::exists(s->dir.file(u"fe_input.dat"_s)));
        QUARNEL_TRY_COMPARE(s->dir.backendStarts(ProgramDirFixture::analyzer()).size(), 2);
        QCOMPARE(s->dir.backendStarts(ProgramDirFixture::analyzer()).last(), QStringList{firmware});
    }

    // A cancelled dialog, and one that left another current folder behind: back to the
    // program folder, and nothing else changes.
    void cancelledLoad_returnsToTheProgramFolder_only()
    {
        s->loadTable(records(2), u"OLD.BIN"_s);
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
        const Report report = s->session.load(QString());
        QVERIFY(!report.status && !report.failure);
        QCOMPARE(QDir::current().canonicalPath(), QDir(s->dir.path()).canonicalPath());
        QCOMPARE(s->session.state().firmwareName, u"OLD.BIN"_s);
        QCOMPARE(s->session.state().codeCount(), 2);
    }

    void programFolderGone_refusesTheLoad_andKeepsTheEarlierChoice()
    {
        s->loadTable(records(2), u"OLD.BIN"_s);
        const QString folder = QDir(s->dir.path()).absolutePath();
        // Windows renames no folder that is current.
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
        QVERIFY(QDir().rename(folder, folder + u".away"_s));
        const Report report = s->session.load(s->dir.file(u"NEW.BIN"_s));
        QVERIFY(QDir().rename(folder + u".away"_s, folder));
        QVERIFY(report.failure);
        QCOMPARE(report.failure->what, u"Could not make the program directory %1 current."_s.arg(
                                           s->dir.path().chopped(1)));
        QVERIFY(!report.status);
        QCOMPARE(s->session.state().firmwareName, u"OLD.BIN"_s);
        QCOMPARE(s->session.state().codeCount(), 2);
    }

    void analyzerThatCannotStart_isReportedAfterTheWait_data()
    {
        QTest::addColumn<QString>("inTheWay"); // what lies in the program folder
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason"); // empty: any
        const QString analyzer = ProgramDirFixture::analyzer();
        QTest::newRow("analyzer missing")
            << QString() << u"Could not start %1."_s.arg(analyzer) << QString();
        QTest::newRow("analyzer is a folder")
            << u"analyzer folder"_s << u"Could not start %1."_s.arg(analyzer)
            << u"%1 is not a regular file"_s.arg(analyzer);
        QTest::newRow("analyzer cannot be read")
            << u"unreadable analyzer"_s << u"Could not start %1."_s.arg(analyzer)
            << u"%1 cannot be read: Permission denied"_s.arg(analyzer);
    }
    void analyzerThatCannotStart_isReportedAfterTheWait()
    {
        QFETCH(QString, inTheWay);
        QFETCH(QString, what);
        QFETCH(QString, reason);
        // A folder of that name cannot be read as a file, not even by root.
        if (inTheWay == u"analyzer folder"_s)
            QVERIFY(QDir().mkpath(s->dir.file(ProgramDirFixture::analyzer())));
        if (inTheWay == u"unreadable analyzer"_s &&
            !s->dir.writeUnreadable(ProgramDirFixture::analyzer()))
            QSKIP("no file can be made here that this process cannot read");
        s->dir.write(u"FW.BIN"_s, "firmware");
        const Report report = s->session.load(s->dir.file(u"FW.BIN"_s));
        QCOMPARE(report.status, u"Waiting for media code analysis..."_s);
        QVERIFY(report.failure);
        QCOMPARE(report.failure->what, what);
        QVERIFY(!report.failure->reason.isEmpty());
        if (!reason.isEmpty())
            QCOMPARE(report.failure->reason, reason);
        QCOMPARE(report.statusAfterMessage, u"Analysis could not be started."_s);
        QCOMPARE(s->session.state().firmwareName, u"FW.BIN"_s);
        QVERIFY(s->session.state().rows.isEmpty());
        QVERIFY(s->dir.backendStarts(ProgramDirFixture::analyzer()).isEmpty());
    }

    // The stale-table step deletes an ordinary file only: a folder of the table's name stays,
    // the analyzer runs all the same, and its failure to write the table names the folder.
    void tableFolderInTheWay_isNamedWhenTheAnalyzerWritesNoTable_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("what");
        const bool batch = ProgramDirFixture::analyzer().endsWith(u".bat"_s);
        // The usual publishing moves the file into the folder and ends well.
        QTest::newRow("moved into the folder")
            << (batch ? QByteArray("copy /y FW.BIN fe_input.tmp >nul\r\n"
                                   "move /y fe_input.tmp fe_input.dat >nul\r\n")
                      : QByteArray("cp FW.BIN fe_input.tmp && mv fe_input.tmp fe_input.dat\n"))
            << u"The analyzer ended without writing fe_input.dat."_s;
        QTest::newRow("writing fails")
            << (batch ? QByteArray("copy /y FW.BIN fe_input.dat >nul\r\nexit /b 1\r\n")
                      : QByteArray("cat FW.BIN > fe_input.dat || exit 1\n"))
            << u"The analyzer ended with exit status 1 and wrote no fe_input.dat."_s;
    }
    void tableFolderInTheWay_isNamedWhenTheAnalyzerWritesNoTable()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, what);
        QVERIFY(QDir().mkpath(s->dir.file(u"fe_input.dat/keep"_s)));
        s->dir.writeBackend(ProgramDirFixture::analyzer(), lines);
        s->dir.write(u"FW.BIN"_s, "firmware");
        const Report report = s->session.load(s->dir.file(u"FW.BIN"_s));
        QCOMPARE(report.status, u"Waiting for media code analysis..."_s);
        QVERIFY(!report.failure);
        QUARNEL_TRY_COMPARE(s->later.size(), 1);
        QCOMPARE(s->dir.backendStarts(ProgramDirFixture::analyzer()).size(), 1);
        const Report &ended = s->later.first();
        QVERIFY(ended.failure);
        QCOMPARE(ended.failure->what, what);
        QCOMPARE(ended.failure->reason,
                 u"A folder named fe_input.dat is in the program folder, where the table is "
                 "written. Move or rename it, then load again."_s);
        QCOMPARE(ended.status, u"Analysis failed."_s);
        QVERIFY(QFileInfo(s->dir.file(u"fe_input.dat/keep"_s)).isDir());
        QCOMPARE(s->tables, 0);
    }

    void namedFirmware_mustBeReadable()
    {
        s->dir.writeBackend(ProgramDirFixture::analyzer());
        const QString path = QDir::toNativeSeparators(s->dir.file(u"NOPE.BIN"_s));
        const Report report = s->session.loadNamed(path);
        QVERIFY(report.failure);
        QCOMPARE(report.failure->what, u"Could not open %1."_s.arg(path));
        QVERIFY(s->session.state().firmwarePath.isEmpty());
        QVERIFY(s->dir.backendStarts(ProgramDirFixture::analyzer()).isEmpty());
    }

    // A named pipe would hold the window in its opening until a writer came; a folder or a
    // device is no firmware and no edits file either. Each is refused by its kind, however it
    // was named.
    void userFileThatIsNoFile_isRefusedByItsKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("reason");
        const QString pipe = u"%1 is a named pipe, not a file."_s;
        const QString folder = u"%1 is a folder, not a file."_s;
        for (const QString &operation : {u"named"_s, u"chosen in the dialog"_s, u"edits"_s}) {
#ifndef Q_OS_WIN
            QTest::addRow("named pipe, %s", qPrintable(operation))
                << u"pipe"_s << operation << pipe;
#endif
            QTest::addRow("folder, %s", qPrintable(operation))
                << u"folder"_s << operation << folder;
        }
#ifndef Q_OS_WIN
        QTest::newRow("device, named")
            << u"/dev/null"_s << u"named"_s << u"%1 is a device, not a file."_s;
#endif
    }
    void userFileThatIsNoFile_isRefusedByItsKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, operation);
        QFETCH(QString, reason);
        s->dir.writeBackend(ProgramDirFixture::analyzer());
        if (operation == u"edits"_s)
            s->loadTable(records(1));
        QString path = kind;
        if (kind == u"folder"_s) {
            path = s->dir.file(u"odd.pl"_s);
            QVERIFY(QDir().mkpath(path));
        } else if (kind == u"pipe"_s) {
#ifndef Q_OS_WIN
            path = s->dir.file(u"odd.pl"_s);
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        }
        const int starts = int(s->dir.backendStarts(ProgramDirFixture::analyzer()).size());
        const Report report = operation == u"named"_s   ? s->session.loadNamed(path)
                              : operation == u"edits"_s ? s->session.applyEditsFile(path)
                                                        : s->session.load(path);
        QVERIFY(report.failure);
        QCOMPARE(report.failure->what, u"Could not open %1."_s.arg(QDir::toNativeSeparators(path)));
        QCOMPARE(report.failure->reason, reason.arg(QFileInfo(path).fileName()));
        QCOMPARE(s->dir.backendStarts(ProgramDirFixture::analyzer()).size(), starts);
        if (operation == u"edits"_s)
            QCOMPARE(s->session.state().rows.at(0).mask, qint16(1));
        else
            QVERIFY(s->session.state().firmwarePath.isEmpty());
    }

    // A file whose name's bytes are not valid text comes to the program with replacement
    // characters in its name, which name no file: the name is refused as such, from the
    // command line or a drop as from the Open dialog.
    void firmwareNameThatIsNotText_isRefusedAsSuch_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("named") << true;
        QTest::newRow("chosen in the dialog") << false;
    }
    void firmwareNameThatIsNotText_isRefusedAsSuch()
    {
#ifndef Q_OS_LINUX
        QSKIP("only Linux keeps a file name as bytes that need not be text");
#else
        QFETCH(bool, named);
        s->dir.writeBackend(ProgramDirFixture::analyzer());
        const QByteArray bytes = QFile::encodeName(s->dir.path()) + "fw\xff\xfe.bin";
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        const auto removed = qScopeGuard([&bytes] { ::unlink(bytes.constData()); });
        const QString path = QFile::decodeName(bytes);
        const Report report = named ? s->session.loadNamed(path) : s->session.load(path);
        QVERIFY(report.failure);
        QCOMPARE(report.failure->what, u"Could not open %1."_s.arg(path));
        QCOMPARE(report.failure->reason,
                 u"Its name is not valid text in the system's encoding (UTF-8), so the program "
                 "cannot name the file. Rename it, then load it again."_s);
        QVERIFY(!report.status);
        QVERIFY(s->session.state().firmwarePath.isEmpty());
        QVERIFY(s->dir.backendStarts(ProgramDirFixture::analyzer()).isEmpty());
#endif
    }

    // Tables of five, three and no codes: each replaces the rows whole, each row starts
    // unchanged with its own mask.
    void tables_replaceTheRowsWhole_andAreCounted()
    {
        for (const int count : {5, 3, 0}) {
            const Report report = s->loadTable(records(count));
            QCOMPARE(report.status, u"FW.BIN (%1 codes)"_s.arg(count));
            QVERIFY(!report.failure && !report.warning);
            QCOMPARE(s->session.state().codeCount(), count);
            for (int i = 0; i < count; ++i) {
                const CodeRow &row = s->session.state().rows.at(i);
                QCOMPARE(bytes(row.record.code).trimmed(), "CODE" + QByteArray::number(i));
                QCOMPARE(row.mask, qint16(i + 1));
                QVERIFY(!row.isChanged());
            }
        }
    }

    void tableEndingInAPartialRecord_isReadWithAWarning()
    {
        const Report report = s->loadTable(records(2) + "partial", u"100%2.bin"_s);
        QCOMPARE(report.status, u"100%2.bin (2 codes)"_s);
        QCOMPARE(report.warning,
                 u"fe_input.dat ends in an incomplete record of 7 bytes; it was ignored."_s);
    }

    void incompleteLastRecord_isIgnoredWithAWarning_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("count");
        QTest::newRow("27 bytes") << 27 << 0;
        QTest::newRow("28 bytes") << 28 << 0;
        QTest::newRow("80 bytes") << 80 << 1;
        QTest::newRow("81 bytes") << 81 << 1;
        QTest::newRow("135 bytes") << 135 << 2;
    }
    void incompleteLastRecord_isIgnoredWithAWarning()
    {
        QFETCH(int, length);
        QFETCH(int, count);
        const Report report = s->loadTable(records(3).left(length));
        QCOMPARE(report.status, u"FW.BIN (%1 codes)"_s.arg(count));
        QCOMPARE(s->session.state().codeCount(), count);
        QCOMPARE(report.warning,
                 u"fe_input.dat ends in an incomplete record of %1 bytes; it was ignored."_s.arg(
                     length - count * 54));
    }

    // The table is read in pieces: every record must arrive whole and in its place however
    // the pieces fall.
    void largeTables_areReadWhole_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("extra");
        QTest::newRow("one piece exactly") << 1024 << 0;
        QTest::newRow("one record over a piece") << 1025 << 0;
        QTest::newRow("several pieces and a partial record") << 3000 << 53;
        QTest::newRow("the largest table") << 32766 << 0;
    }
    void largeTables_areReadWhole()
    {
        QFETCH(int, count);
        QFETCH(int, extra);
        const Report report = s->loadTable(records(count) + QByteArray(extra, 'x'));
        QCOMPARE(report.warning.has_value(), extra > 0);
        QCOMPARE(s->session.state().codeCount(), count);
        for (int i = 0; i < count; ++i) {
            const CodeRow &row = s->session.state().rows.at(i);
            QCOMPARE(bytes(row.record.code), ("CODE" + QByteArray::number(i)).leftJustified(32));
            QCOMPARE(row.loadedMask(), qint16(quint8(i + 1)));
            QCOMPARE(row.mask, row.loadedMask());
        }
    }

    void tableAboveTheLargest_isRefused()
    {
        const Report report = s->loadTable(records(2).repeated(32768 / 2));
        QVERIFY(report.failure);
        QCOMPARE(report.failure->what,
                 u"fe_input.dat holds 32768 media codes; at most 32766 are supported."_s);
        QCOMPARE(report.statusAfterMessage, u"Media code table could not be read."_s);
        QVERIFY(!report.status);
        QVERIFY(s->session.state().rows.isEmpty());
    }

    // A Load supersedes the one before: its analyzer run ends and only the new table counts.
    void laterLoad_supersedesTheWaitingOne()
    {
        s->dir.writeBackend(ProgramDirFixture::analyzer()); // never writes a table
        s->dir.write(u"FIRST.BIN"_s, "firmware");
        s->session.load(s->dir.file(u"FIRST.BIN"_s));
        const Report report = s->loadTable(records(1), u"SECOND.BIN"_s);
        QCOMPARE(report.status, u"SECOND.BIN (1 codes)"_s);
        QCOMPARE(s->tables, 1);
        QCOMPARE(s->dir.backendStarts(ProgramDirFixture::analyzer()).last(),
                 QStringList{s->session.state().firmwarePath});
    }

    // The earlier run is ended with all it started before the new one begins, so no table of
    // the earlier firmware can appear afterwards.
    void laterLoad_endsTheSlowAnalysis_andOnlyItsOwnTableIsRead()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
#ifndef Q_OS_WIN // what runs is read from /proc
        // The slow analyzer and what it started would publish three codes after two seconds;
        // the fast one publishes one code at once.
        s->dir.write(u"slow.src"_s, records(3));
        s->dir.write(u"fast.src"_s, records(1));
        s->dir.writeBackend(ProgramDirFixture::analyzer(),
                            "case \"$1\" in\n"
                            "*slow*) echo $$ > slow.pid\n"
                            "  (sleep 2; cp slow.src t.slow && mv t.slow fe_input.dat) &\n"
                            "  wait ;;\n"
                            "*) cp fast.src t.fast && mv t.fast fe_input.dat ;;\n"
                            "esac\n");
        s->session.load(s->dir.file(u"slow.bin"_s));
        QUARNEL_TRY_VERIFY(!s->dir.read(u"slow.pid"_s).isEmpty());
        const qint64 slowGroup =
            Processes::groupOf(s->dir.read(u"slow.pid"_s).trimmed().toLongLong());
        QVERIFY(slowGroup > 0 && Processes::groupIsRunning(slowGroup));

        QCOMPARE(s->session.load(s->dir.file(u"fast.bin"_s)).status,
                 u"Ending the earlier analysis..."_s);
        QUARNEL_TRY_COMPARE(s->later.size(), 1);
        QCOMPARE(s->later.first().status, s->waiting);
        // Ended before the new analyzer started: nothing of it is left to publish later.
        QVERIFY(!Processes::groupIsRunning(slowGroup));
        QUARNEL_TRY_COMPARE(s->tables, 1);
        QCOMPARE(s->session.readTable().status, u"fast.bin (1 codes)"_s);
        QCOMPARE(s->dir.read(u"fe_input.dat"_s), records(1));
        QCOMPARE(s->later.size(), 1);
#endif
    }

    // An earlier analyzer that ignores being asked to end: Load returns at once, saying that
    // it is being ended, and the analyzer starts on the newest choice once it is gone.
    void laterLoad_endsAStubbornAnalysis_withoutWaitingForIt_data()
    {
        QTest::addColumn<QStringList>("loads"); // while the earlier analysis is ended
        QTest::newRow("one Load") << QStringList{u"new.bin"_s};
        QTest::newRow("another Load in that time") << QStringList{u"other.bin"_s, u"new.bin"_s};
    }
    void laterLoad_endsAStubbornAnalysis_withoutWaitingForIt()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        QFETCH(QStringList, loads);
        s->dir.write(u"new.src"_s, records(1));
        s->dir.writeBackend(ProgramDirFixture::analyzer(),
                            "case \"$1\" in\n"
                            "*old*) trap '' TERM; : > old.ready\n"
                            "  while [ -e old.ready ]; do sleep 0.1; done ;;\n"
                            "*new*) cp new.src t.new && mv t.new fe_input.dat ;;\n"
                            "esac\n");
        QCOMPARE(s->session.load(s->dir.file(u"old.bin"_s)).status, s->waiting);
        QUARNEL_TRY_VERIFY(QFile::exists(s->dir.file(u"old.ready"_s)));
        for (const QString &name : loads) {
            const Report report = s->session.load(s->dir.file(name));
            QCOMPARE(report.status, u"Ending the earlier analysis..."_s);
            QVERIFY(!report.failure && !report.statusAfterMessage);
            QCOMPARE(s->session.state().firmwareName, name);
            QVERIFY(s->session.state().rows.isEmpty());
            QCOMPARE(s->dir.backendStarts(ProgramDirFixture::analyzer()).size(), 1);
        }
        QUARNEL_TRY_COMPARE(s->later.size(), 1);
        QCOMPARE(s->later.first().status, s->waiting);
        QVERIFY(!s->later.first().failure);
        QUARNEL_TRY_COMPARE(s->tables, 1);
        QCOMPARE(s->session.readTable().status, u"new.bin (1 codes)"_s);
        QCOMPARE(s->dir.backendStarts(ProgramDirFixture::analyzer()),
                 (QList<QStringList>{{s->dir.file(u"old.bin"_s)}, {s->dir.file(u"new.bin"_s)}}));
        QCOMPARE(s->later.size(), 1);
    }

    // A worker of the earlier analysis that left its group writes its table while the run is
    // ended: the new analyzer starts only once it is gone, so that table is never taken for
    // the new firmware's.
    void tableOfASupersededWorker_isNeverTakenForTheNewFirmware()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        s->dir.write(u"old.src"_s, records(3));
        s->dir.writeBackend(
            ProgramDirFixture::analyzer(),
            "case \"$1\" in\n"
            "*old*) setsid sh -c 'trap \"cp old.src t.old && mv t.old fe_input.dat\" TERM\n"
            "    : > old.ready; while [ -e old.ready ]; do sleep 0.1; done' &\n"
            "  wait ;;\n"
            "esac\n"); // the new one writes no table
        s->session.load(s->dir.file(u"old.bin"_s));
        QUARNEL_TRY_VERIFY(QFile::exists(s->dir.file(u"old.ready"_s)));
        QCOMPARE(s->session.load(s->dir.file(u"new.bin"_s)).status,
                 u"Ending the earlier analysis..."_s);
        QUARNEL_TRY_COMPARE(s->later.size(), 2);
        QCOMPARE(s->later.at(0).status, s->waiting);
        QVERIFY(s->later.at(1).failure);
        QCOMPARE(s->later.at(1).failure->what,
                 u"The analyzer ended without writing fe_input.dat."_s);
        QCOMPARE(s->tables, 0);
        QVERIFY(!QFile::exists(s->dir.file(u"fe_input.dat"_s)));
        QCOMPARE(s->dir.backendStarts(ProgramDirFixture::analyzer()).size(), 2);
    }

    // An analyzer that writes its table in place: an empty file is no table while it runs,
    // and each change to the table while it runs is read again, so the rows follow the file.
    void tableWrittenInPlace_isReadAgainAsItGrows_data()
    {
        QTest::addColumn<bool>("byWorker");
        QTest::newRow("by the analyzer") << false;
        // The analyzer's own command has ended: the table is not final while its worker runs.
        QTest::newRow("by a worker the analyzer leaves running") << true;
    }
    void tableWrittenInPlace_isReadAgainAsItGrows()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        QFETCH(bool, byWorker);
        s->dir.write(u"two.src"_s, records(2));
        s->dir.write(u"three.src"_s, records(3).mid(2 * 54));
        const QByteArray writing = "wait_for() { for i in $(seq 600); do [ -e \"$1\" ] && return; "
                                   "sleep 0.05; done; }\n"
                                   ": > fe_input.dat; : > created\n"
                                   "wait_for go1; cat two.src >> fe_input.dat\n"
                                   // half a record first: no warning while more may follow
                                   "wait_for go2; head -c 20 three.src >> fe_input.dat\n"
                                   "wait_for go3; tail -c +21 three.src >> fe_input.dat\n"
                                   "wait_for go4\n";
        s->dir.writeBackend(ProgramDirFixture::analyzer(),
                            byWorker ? "( " + writing + ") >/dev/null 2>&1 &\nexit 0\n" : writing);
        s->dir.write(u"FW.BIN"_s, "firmware");
        s->session.load(s->dir.file(u"FW.BIN"_s));
        QUARNEL_TRY_VERIFY(QFile::exists(s->dir.file(u"created"_s)));
        auto *ticker = s->session.findChild<QTimer *>(u"ticker"_s);
        QVERIFY(ticker);
        QSignalSpy ticks(ticker, &QTimer::timeout);
        QVERIFY(ticks.wait(backendWaitMs) &&
                ticks.wait(backendWaitMs)); // the empty table was looked at, twice
        QCOMPARE(s->tables, 0);

        s->dir.write(u"go1"_s, "");
        QUARNEL_TRY_COMPARE(s->tables, 1);
        QCOMPARE(s->session.readTable().status, u"FW.BIN (2 codes)"_s);
        s->dir.write(u"go2"_s, "");
        QUARNEL_TRY_COMPARE(s->tables, 2);
        Report report = s->session.readTable();
        QCOMPARE(report.status, u"FW.BIN (2 codes)"_s);
        QVERIFY(!report.warning);
        s->dir.write(u"go3"_s, "");
        QUARNEL_TRY_COMPARE(s->tables, 3);
        report = s->session.readTable();
        QCOMPARE(report.status, u"FW.BIN (3 codes)"_s);
        QCOMPARE(s->session.state().rows.at(2).mask, qint16(3));
        s->dir.write(u"go4"_s, "");
        QUARNEL_TRY_VERIFY(!s->session.findChild<QTimer *>(u"ticker"_s)->isActive());
        QCOMPARE(s->tables, 3); // unchanged at the end: not read once more
        QVERIFY(s->later.isEmpty());
    }

    // Edits made between a table and its rewrite by the running analyzer stay with their codes;
    // an edited code that the rewrite lacks is named once.
    void tableReadAgain_keepsTheEdits_data()
    {
        QTest::addColumn<QByteArray>("rewrite");
        QTest::addColumn<QList<qint16>>("masks");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("edits");
        QTest::newRow("touched") << QByteArray("touch fe_input.dat\n") << QList<qint16>{31, 6, 3}
                                 << QString() << 2;
        // CODE1 gone, CODE0 moved behind a new code and CODE2
        QTest::newRow("rewritten without an edited code")
            << QByteArray("cat next.src > fe_input.dat\n") << QList<qint16>{9, 3, 31}
            << u"The analyzer's new table no longer holds the edited media code \"CODE1\": its "
               "edit is gone."_s
            << 1;
    }
    void tableReadAgain_keepsTheEdits()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        QFETCH(QByteArray, rewrite);
        QFETCH(QList<qint16>, masks);
        QFETCH(QString, warning);
        QFETCH(int, edits);
        s->dir.write(u"first.src"_s, records(3));
        s->dir.write(u"next.src"_s,
                     tableRecord("NEW", "New", '-', 9) + records(3).mid(2 * 54) + records(1));
        s->dir.writeBackend(ProgramDirFixture::analyzer(),
                            "wait_for() { for i in $(seq 600); do [ -e \"$1\" ] && return; "
                            "sleep 0.05; done; }\n"
                            "cat first.src > fe_input.dat\nwait_for go1\n" +
                                rewrite + "wait_for go2\n");
        s->dir.write(u"FW.BIN"_s, "firmware");
        s->session.load(s->dir.file(u"FW.BIN"_s));
        QUARNEL_TRY_COMPARE(s->tables, 1);
        QCOMPARE(s->session.readTable().status, u"FW.BIN (3 codes)"_s);
        s->session.setMasks({{0, 1}}, {31, 6});

        s->dir.write(u"go1"_s, "");
        QUARNEL_TRY_COMPARE(s->tables, 2);
        const Report report = s->session.readTable();
        QCOMPARE(s->session.state().rows.masks(), masks);
        QCOMPARE(report.warning.value_or(QString()), warning);
        QCOMPARE(s->session.unwrittenEditCount(), edits);
        s->dir.write(u"go2"_s, "");
        QUARNEL_TRY_VERIFY(!s->session.findChild<QTimer *>(u"ticker"_s)->isActive());
        QCOMPARE(s->tables, 2);
    }

    // An analyzer that ends leaving an empty table has written a table of no codes.
    void emptyTableAtTheAnalyzersEnd_isFinal()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        s->dir.writeBackend(ProgramDirFixture::analyzer(), ": > fe_input.dat\n");
        s->dir.write(u"FW.BIN"_s, "firmware");
        s->session.load(s->dir.file(u"FW.BIN"_s));
        QUARNEL_TRY_COMPARE(s->tables, 1);
        QCOMPARE(s->session.readTable().status, u"FW.BIN (0 codes)"_s);
        QUARNEL_TRY_VERIFY(!s->session.findChild<QTimer *>(u"ticker"_s)->isActive());
        QCOMPARE(s->tables, 1);
        QVERIFY(s->later.isEmpty());
    }

    void analyzerEnd_withoutATable_isReported_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("statusText"); // empty: the status line stays
        QTest::newRow("exit status 3")
            << 3 << u"The analyzer ended with exit status 3 and wrote no fe_input.dat."_s
            << u"Analysis failed."_s;
        // A process that the analyzer started may still write the table.
        QTest::newRow("exit status 0")
            << 0 << u"The analyzer ended without writing fe_input.dat."_s << QString();
    }
    void analyzerEnd_withoutATable_isReported()
    {
        QFETCH(int, status);
        QFETCH(QString, what);
        QFETCH(QString, statusText);
        s->dir.writeBackend(ProgramDirFixture::analyzer(), ProgramDirFixture::exitWith(status));
        s->dir.write(u"FW.BIN"_s, "firmware");
        s->session.load(s->dir.file(u"FW.BIN"_s));
        QUARNEL_TRY_COMPARE(s->later.size(), 1);
        const Report &report = s->later.first();
        QVERIFY(report.failure);
        QCOMPARE(report.failure->what, what);
        QCOMPARE(report.status.value_or(QString()), statusText);
    }

    // The last run of each back end, whether it succeeded or not, for Show Back-End Output.
    void lastRuns_keepTheCommandLineTheEndAndTheOutput()
    {
        QVERIFY(!s->session.lastRun(Backend::Analyzer) && !s->session.lastRun(Backend::Patcher));
        const bool batch = ProgramDirFixture::analyzer().endsWith(u".bat"_s);
        s->dir.writeBackend(ProgramDirFixture::patcher(),
                            batch ? QByteArray("echo patched with a warning\r\n")
                                  : QByteArray("echo patched with a warning\n"));
        s->loadTable(records(1));
        const QString firmware = s->session.state().firmwarePath;
        QUARNEL_TRY_VERIFY(s->session.lastRun(Backend::Analyzer)->end);
        const LastRun analyzer = *s->session.lastRun(Backend::Analyzer);
        QCOMPARE(analyzer.script, ProgramDirFixture::analyzer());
        QCOMPARE(analyzer.commandLine,
                 commandLineText(*launchPlan(Backend::Analyzer, {firmware}, hostOs(),
                                             s->session.programDir())));
        QCOMPARE(analyzer.end->exitStatus, std::optional<int>(0));

        const QString output = s->dir.file(u"out.bin"_s);
        QVERIFY(!s->session.patch(output).failure);
        QVERIFY(!s->session.lastRun(Backend::Patcher)->end); // still running
        QUARNEL_TRY_COMPARE(s->later.size(), 1);
        const LastRun patcher = *s->session.lastRun(Backend::Patcher);
        QVERIFY(patcher.commandLine.contains(ProgramDirFixture::patcher()));
        QCOMPARE(patcher.end->exitStatus, std::optional<int>(0));
        if (!batch) // a console window shows it on Windows
            QCOMPARE(patcher.end->output, std::optional<QByteArray>("patched with a warning\n"));
    }

    void lastRunsText_saysHowEachRunEnded_data()
    {
        QTest::addColumn<std::optional<RunEnd>>("end");
        QTest::addColumn<QString>("text"); // of the analyzer; the patcher has not run
        const QString head =
            backendScriptName(Backend::Analyzer) + u"\nCommand line: /bin/sh analyze.sh /fw\n"_s;
        QTest::newRow("running") << std::optional<RunEnd>() << head + u"It is still running.\n"_s;
        QTest::newRow("output kept") << std::optional<RunEnd>(RunEnd{3, {}, QByteArray("one\ntwo")})
                                     << head + u"Exit status: 3\nWhat it printed:\none\ntwo\n"_s;
        QTest::newRow("output kept from its end")
            << std::optional<RunEnd>(RunEnd{0, {}, QByteArray(keptOutputBytes, 'x')})
            << head + u"Exit status: 0\nThe last 64 KiB of what it printed:\n"_s +
                   QString(keptOutputBytes, u'x') + u'\n';
        QTest::newRow("nothing printed") << std::optional<RunEnd>(RunEnd{0, {}, QByteArray()})
                                         << head + u"Exit status: 0\nIt printed nothing.\n"_s;
        QTest::newRow("ended from outside, in a window")
            << std::optional<RunEnd>(RunEnd{})
            << head + u"It was ended before it recorded an exit status.\n"_s +
                   (hostOs() == OsFamily::Windows
                        ? u"Its output was shown in its console window.\n"_s
                        : u"Its output was shown in its terminal window.\n"_s);
    }
    void lastRunsText_saysHowEachRunEnded()
    {
        QFETCH(std::optional<RunEnd>, end);
        QFETCH(QString, text);
        const LastRun run{u"analyze.sh"_s, u"/bin/sh analyze.sh /fw"_s, end};
        QCOMPARE(Reports::lastRuns(run, std::nullopt),
                 text + u'\n' + backendScriptName(Backend::Patcher) + u"\nIt has not run yet.\n"_s);
    }

    // A back end that hands its result to a process it started, and ends before it is there:
    // no end is reported while that process lives, and the result is taken as usual.
    void resultOfAWorker_isAwaitedBeforeTheEndIsReported_data()
    {
        QTest::addColumn<bool>("patcher");
        QTest::newRow("analyzer") << false;
        QTest::newRow("patcher") << true;
    }
    void resultOfAWorker_isAwaitedBeforeTheEndIsReported()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        QFETCH(bool, patcher);
        if (patcher) {
            s->loadTable(records(1));
            s->dir.writeBackend(ProgramDirFixture::patcher(),
                                "(sleep 1; cp config.pl t.out && mv t.out \"$2\") &\nexit 0\n");
            QVERIFY(!s->session.patch(s->dir.file(u"out.bin"_s)).failure);
            QUARNEL_TRY_COMPARE(s->later.size(), 1);
            QCOMPARE(s->later.first().status, u"Patched firmware written to out.bin."_s);
            QVERIFY(!s->later.first().failure);
            return;
        }
        s->dir.write(u"table.src"_s, records(2));
        s->dir.writeBackend(ProgramDirFixture::analyzer(),
                            "(sleep 1; cp table.src t && mv t fe_input.dat) &\nexit 0\n");
        QCOMPARE(s->session.load(s->dir.file(u"FW.BIN"_s)).status, s->waiting);
        QUARNEL_TRY_COMPARE(s->tables, 1);
        QCOMPARE(s->session.readTable().status, u"FW.BIN (2 codes)"_s);
        QVERIFY(s->later.isEmpty());
    }

    // A terminal that runs the back end only after the grace: told, with the status as it
    // is, and the late start is taken as usual. It gives up once the test's folder is gone.
    void backEndNotStartedInItsTerminal_isToldAndAwaited_data()
    {
        QTest::addColumn<bool>("patcher");
        QTest::newRow("analyzer") << false;
        QTest::newRow("patcher") << true;
    }
    void backEndNotStartedInItsTerminal_isToldAndAwaited()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        QFETCH(bool, patcher);
        if (patcher)
            s->loadTable(records(1));
        const QString terminal = s->dir.writeTerminal(
            "shift\n" // the title
            "setsid -f sh -c 'while [ ! -e go ]; do [ -e term ] || exit; sleep 0.05; "
            "done; exec \"$@\"' "
            "sh \"$@\" </dev/null >/dev/null 2>&1\nexit 0\n");
        setTerminalForTesting(Terminal{terminal, false});
        const QString script =
            patcher ? ProgramDirFixture::patcher() : ProgramDirFixture::analyzer();
        if (patcher) {
            s->dir.writeBackend(script, "cp config.pl \"$2\"\n");
            QVERIFY(!s->session.patch(s->dir.file(u"out.bin"_s)).failure);
        } else {
            s->dir.writeAnalyzer(records(2));
            QCOMPARE(s->session.load(s->dir.file(u"FW.BIN"_s)).status, s->waiting);
        }
        // The notice comes after the 5-s grace.
        QUARNEL_TRY_COMPARE(s->later.size(), 1);
        const Report &notice = s->later.first();
        QVERIFY(notice.failure);
        QCOMPARE(notice.failure->what, u"%1 has not started yet."_s.arg(script));
        QVERIFY(!notice.status && !notice.statusAfterMessage);
        s->dir.write(u"go"_s, {});
        if (patcher) {
            QUARNEL_TRY_COMPARE(s->later.size(), 2);
            QCOMPARE(s->later.at(1).status, u"Patched firmware written to out.bin."_s);
        } else {
            QUARNEL_TRY_COMPARE(s->tables, 1);
            QCOMPARE(s->session.readTable().status, u"FW.BIN (2 codes)"_s);
            QCOMPARE(s->later.size(), 1);
        }
    }

    void edits_changeOnlyTheCurrentMask_andRestore()
    {
        s->loadTable(records(3));
        QList<std::pair<int, int>> changed;
        connect(&s->session, &Session::masksChanged, this, [&changed](int first, int last) {
            changed.append({first, last});
        });
        s->session.setMask(1, 31);
        s->session.setMask(2, 5);
        QCOMPARE(s->session.state().rows.at(1).mask, qint16(31));
        QCOMPARE(s->session.state().rows.at(1).loadedMask(), qint16(2));
        QVERIFY(s->session.state().rows.at(1).isChanged());
        s->session.restoreMasks({{1, 1}});
        QVERIFY(!s->session.state().rows.at(1).isChanged());
        QVERIFY(s->session.state().rows.at(2).isChanged());
        s->session.restoreAllMasks();
        QVERIFY(!s->session.state().rows.at(2).isChanged());
        QCOMPARE(changed, (QList<std::pair<int, int>>{{1, 1}, {2, 2}, {1, 1}, {0, 2}}));
    }

    // config.pl goes into the program folder, whichever folder is current.
    void patch_writesTheConfig_thenStartsThePatcher_andReportsItsEnd()
    {
        s->loadTable(records(2));
        s->session.setMask(0, 4);
        s->dir.writeBackend(ProgramDirFixture::patcher(), ProgramDirFixture::copyConfigToOutput());
        QTemporaryDir elsewhere;
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        const QString output = QDir::toNativeSeparators(elsewhere.filePath(u"out.bin"_s));
        const Report report = s->session.patch(output);
        QVERIFY(!report.failure && !report.status);
        QVERIFY(s->dir.read(u"config.pl"_s).contains("[ CODE0, 4 ],\r\n"));
        QVERIFY(!QFile::exists(elsewhere.filePath(u"config.pl"_s)));
        QUARNEL_TRY_COMPARE(s->later.size(), 1);
        QCOMPARE(s->later.first().status, u"Patched firmware written to out.bin."_s);
        QCOMPARE(s->dir.backendStarts(ProgramDirFixture::patcher()),
                 (QList<QStringList>{{s->session.state().firmwarePath, output}}));
        QCOMPARE(QFile(output).size(), QFile(s->dir.file(u"config.pl"_s)).size());
    }

    // A status of 0 alone writes nothing: the edits count as written only when the output is
    // there and is not the file that was there before the patcher started.
    void patcherEnd_isReported_data()
    {
        QTest::addColumn<QByteArray>("outputBefore");
        QTest::addColumn<QByteArray>("lines"); // empty: exit 0, copy: config.pl copied
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("unwritten");
        const QByteArray none;
        QTest::newRow("no output")
            << none << none << 0 << u"The patcher ended, but out.bin is missing."_s << QString()
            << 1;
        QTest::newRow("an earlier output left as it was")
            << QByteArray("earlier") << none << 0
            << u"The patcher ended, but out.bin was not changed."_s << QString() << 1;
        QTest::newRow("an earlier output written over")
            << QByteArray("earlier") << QByteArray("copy") << 0
            << u"Patched firmware written to out.bin."_s << QString() << 0;
        QTest::newRow("exit status 2") << QByteArray("earlier") << none << 2 << u"Patch failed."_s
                                       << u"The patcher ended with exit status 2."_s << 1;
    }
    void patcherEnd_isReported()
    {
        QFETCH(QByteArray, outputBefore);
        QFETCH(QByteArray, lines);
        QFETCH(int, status);
        QFETCH(QString, statusText);
        QFETCH(QString, what);
        QFETCH(int, unwritten);
        s->loadTable(records(1));
        s->session.setMask(0, 9);
        if (!outputBefore.isNull())
            s->dir.write(u"out.bin"_s, outputBefore);
        s->dir.writeBackend(ProgramDirFixture::patcher(),
                            lines.isEmpty() ? ProgramDirFixture::exitWith(status)
                                            : ProgramDirFixture::copyConfigToOutput());
        QVERIFY(!s->session.patch(s->dir.file(u"out.bin"_s)).failure);
        QUARNEL_TRY_COMPARE(s->later.size(), 1);
        const Report &report = s->later.first();
        QCOMPARE(report.status.value_or(QString()), statusText);
        QCOMPARE(report.failure ? report.failure->what : QString(), what);
        QCOMPARE(s->session.state().rows.at(0).mask, qint16(9)); // the edits stay for another try
        QCOMPARE(s->session.unwrittenEditCount(), unwritten);
    }

    // Written in place with the same bytes, the output is still written: its time changed.
    void outputRewrittenInPlace_countsAsWritten()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        s->loadTable(records(1));
        s->session.setMask(0, 9);
        s->dir.write(u"out.bin"_s, "same bytes");
        s->dir.writeBackend(ProgramDirFixture::patcher(),
                            "sleep 0.05; cat \"$2\" > keep && cat keep > \"$2\"\n");
        const QString output = s->dir.file(u"out.bin"_s);
        QVERIFY(!s->session.patch(output).failure);
        QUARNEL_TRY_COMPARE(s->later.size(), 1);
        QCOMPARE(s->later.first().status.value_or(QString()),
                 u"Patched firmware written to out.bin."_s);
        QCOMPARE(s->dir.read(u"out.bin"_s), QByteArray("same bytes"));
        QCOMPARE(s->session.unwrittenEditCount(), 0);
    }

    // Patch, then Load at once: the patcher's end must not take the status line from the Load
    // that waits for its table. Its status goes aside, for the line's tooltip; a failure keeps
    // its box.
    void earlierPatchEnd_leavesTheStatusToTheLoadInProgress_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QString>("what");
        QTest::newRow("written") << QByteArray("cp \"$1\" \"$2\"\n")
                                 << u"Patched firmware written to out.bin."_s << QString();
        QTest::newRow("missing") << QByteArray("exit 0\n")
                                 << u"The patcher ended, but out.bin is missing."_s << QString();
        QTest::newRow("failed") << QByteArray("exit 4\n") << u"Patch failed."_s
                                << u"The patcher ended with exit status 4."_s;
    }
    void earlierPatchEnd_leavesTheStatusToTheLoadInProgress()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        QFETCH(QByteArray, lines);
        QFETCH(QString, earlier);
        QFETCH(QString, what);
        s->loadTable(records(1));
        // The patcher ends once the test lets it.
        s->dir.writeBackend(ProgramDirFixture::patcher(),
                            "while [ ! -e go ]; do sleep 0.05; done\n" + lines);
        QVERIFY(!s->session.patch(s->dir.file(u"out.bin"_s)).failure);
        // An analyzer that writes no table and runs until the test has seen the outcome.
        s->dir.writeBackend(ProgramDirFixture::analyzer(),
                            "for i in $(seq 600); do [ -e stop ] && break; sleep 0.05; done\n");
        s->dir.write(u"NEXT.BIN"_s, "firmware");
        QCOMPARE(s->session.load(s->dir.file(u"NEXT.BIN"_s)).status,
                 u"Waiting for media code analysis..."_s);
        s->dir.write(u"go"_s, "");
        QUARNEL_TRY_VERIFY(!s->later.isEmpty());
        s->dir.write(u"stop"_s, "");
        const Report &report = s->later.first();
        QVERIFY(!report.status);
        QVERIFY(!report.statusAfterMessage);
        QCOMPARE(report.earlier.value_or(QString()), earlier);
        QCOMPARE(report.failure ? report.failure->what : QString(), what);
    }

    // A config.pl that cannot be written ends the Patch before the patcher starts.
    void unwritableConfig_startsNoPatcher()
    {
        s->loadTable(records(1));
        s->dir.writeBackend(ProgramDirFixture::patcher());
        QVERIFY(QDir().mkpath(s->dir.file(u"config.pl/keep"_s)));
        const Report report = s->session.patch(s->dir.file(u"out.bin"_s));
        QVERIFY(report.failure);
        QCOMPARE(report.failure->what, u"Could not write config.pl."_s);
        QVERIFY(s->dir.backendStarts(ProgramDirFixture::patcher()).isEmpty());
    }

    // However the path reaches them; the firmware itself may be overwritten.
    void programsOwnFileAsOutput_isRefused_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"config.pl", "fe_input.dat", "analyze.sh", "analyze.bat",
                                 "quarnel.sh", "quarnel.bat", "./quarnel.sh"})
            QTest::newRow(name) << QString::fromLatin1(name);
        QTest::newRow("the executable") << QString();
    }
    void programsOwnFileAsOutput_isRefused()
    {
        QFETCH(QString, name);
        s->loadTable(records(1));
        s->dir.writeBackend(ProgramDirFixture::patcher());
        s->dir.write(u"config.pl"_s, "old");
        const QString output = QDir::toNativeSeparators(
            name.isEmpty() ? QCoreApplication::applicationFilePath() : s->dir.file(name));
        const Report report = s->session.patch(output);
        QVERIFY(report.failure);
        QCOMPARE(report.failure->what,
                 u"The patched firmware cannot be written to %1."_s.arg(output));
        QCOMPARE(s->dir.read(u"config.pl"_s), QByteArray("old"));
        QVERIFY(s->dir.backendStarts(ProgramDirFixture::patcher()).isEmpty());
    }

    void severalRows_areEditedAtOnce_andToldOnce()
    {
        s->loadTable(records(5));
        QList<std::pair<int, int>> changed;
        connect(&s->session, &Session::masksChanged, this, [&changed](int first, int last) {
            changed.append({first, last});
        });
        s->session.setMasks({{3, 3}, {1, 1}}, {30, 10});
        QCOMPARE(s->session.state().rows.at(3).mask, qint16(30));
        QCOMPARE(s->session.state().rows.at(1).mask, qint16(10));
        QVERIFY(s->session.restoreMasks({{1, 3}}));
        QVERIFY(!s->session.state().rows.at(1).isChanged());
        QVERIFY(!s->session.state().rows.at(3).isChanged());
        // Nothing left to restore: nothing told.
        QVERIFY(!s->session.restoreMasks({{0, 4}}));
        QCOMPARE(changed, (QList<std::pair<int, int>>{{1, 3}, {1, 3}}));
    }

    // Only a patcher that ended with status 0 and left its output writes the edits; what it
    // wrote is the config.pl of its start, and a code set back to its loaded speeds, or to
    // the patched ones, holds no unwritten edit.
    void unwrittenEdits_areThoseNoSuccessfulPatchWrote_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("writesOutput");
        QTest::addColumn<int>("afterTheRun");
        QTest::newRow("status 0 and the output") << 0 << true << 1;
        QTest::newRow("status 0 and no output") << 0 << false << 3;
        QTest::newRow("status 2 and the output") << 2 << true << 3;
    }
    void unwrittenEdits_areThoseNoSuccessfulPatchWrote()
    {
        QFETCH(int, status);
        QFETCH(bool, writesOutput);
        QFETCH(int, afterTheRun);
        s->loadTable(records(4)); // masks 1, 2, 3, 4
        QCOMPARE(s->session.unwrittenEditCount(), 0);
        s->session.setMasks({{0, 1}, {3, 3}}, {9, 9, 9});
        s->session.setMask(3, 4); // back to the loaded speeds
        QCOMPARE(s->session.unwrittenEditCount(), 2);

        const QByteArray output =
            writesOutput ? ProgramDirFixture::copyConfigToOutput() : QByteArray();
        s->dir.writeBackend(ProgramDirFixture::patcher(),
                            output + ProgramDirFixture::exitWith(status));
        QVERIFY(!s->session.patch(s->dir.file(u"out.bin"_s)).failure);
        // After config.pl was written: this edit is not in the patched firmware.
        s->session.setMask(2, 9);
        QUARNEL_TRY_COMPARE(s->later.size(), 1);
        QCOMPARE(s->session.unwrittenEditCount(), afterTheRun);
        // The edits stay, marked as differing from the loaded firmware.
        QCOMPARE(s->session.state().rows.at(0).mask, qint16(9));
        QVERIFY(s->session.state().rows.at(0).isChanged());

        s->session.setMask(2, 3); // back to its loaded speeds
        QCOMPARE(s->session.unwrittenEditCount(), afterTheRun - 1);
        if (afterTheRun == 1) {
            s->session.setMask(0, 8);
            QCOMPARE(s->session.unwrittenEditCount(), 1);
            s->session.setMask(0, 9); // back to the patched speeds
            QCOMPARE(s->session.unwrittenEditCount(), 0);
        }
        // A new table starts with nothing to write.
        s->loadTable(records(4));
        QCOMPARE(s->session.unwrittenEditCount(), 0);
    }

    // Two runs at once to one output: which of them wrote it last is not known, so neither
    // marks its edits as written, whatever the order of their ends.
    void patchesToOneOutputAtOnce_writeNoEditForCertain()
    {
#ifdef Q_OS_WIN
        QSKIP("the gate below is a shell script; the session keeps its runs alike everywhere");
#else
        s->loadTable(records(2)); // masks 1, 2
        // Each run takes config.pl at its start and writes it out once let go.
        s->dir.writeBackend(ProgramDirFixture::patcher(),
                            "n=$(ls started.* 2>/dev/null | wc -l)\n"
                            "cp config.pl \"config.$n\" && : > \"started.$n\"\n"
                            "while [ ! -e \"release.$n\" ]; do sleep 0.02; done\n"
                            "cp \"config.$n\" \"$2\"\n");
        const QString output = s->dir.file(u"out.bin"_s);
        s->session.setMask(0, 9);
        QVERIFY(!s->session.patch(output).failure);
        QUARNEL_TRY_VERIFY(QFile::exists(s->dir.file(u"started.0"_s)));
        s->session.setMask(1, 9);
        QVERIFY(!s->session.patch(output).failure);
        QUARNEL_TRY_VERIFY(QFile::exists(s->dir.file(u"started.1"_s)));

        // The later run ends first; the earlier one then writes its older config.pl over it.
        s->dir.write(u"release.1"_s, {});
        QUARNEL_TRY_COMPARE(s->later.size(), 1);
        QCOMPARE(s->session.unwrittenEditCount(), 2);
        s->dir.write(u"release.0"_s, {});
        QUARNEL_TRY_COMPARE(s->later.size(), 2);
        QCOMPARE(s->dir.read(u"out.bin"_s), s->dir.read(u"config.0"_s));
        QCOMPARE(s->session.unwrittenEditCount(), 2);

        // A run of its own to that output afterwards writes what it took.
        s->dir.writeBackend(ProgramDirFixture::patcher(), ProgramDirFixture::copyConfigToOutput());
        QVERIFY(!s->session.patch(output).failure);
        QUARNEL_TRY_COMPARE(s->later.size(), 3);
        QCOMPARE(s->session.unwrittenEditCount(), 0);
#endif
    }

    // What Save Edits As writes is what Patch writes into config.pl, and what Apply Edits reads
    // back on another firmware: codes found by their bytes, the missing ones named. Edits that
    // the file holds are kept until they change.
    void savedEdits_applyToAnotherTable()
    {
        s->loadTable(records(4));
        s->session.setMasks({{0, 0}, {2, 3}}, {31, 17, 0});
        const QString saved = s->dir.file(u"saved edits.pl"_s);
        const Report report = s->session.saveEdits(saved);
        QVERIFY(!report.failure);
        QCOMPARE(report.status, u"Edits saved to saved edits.pl."_s);
        QCOMPARE(s->session.unwrittenEditCount(), 0);
        QVERIFY(!s->session.writePatchConfig().failure);
        QCOMPARE(s->dir.read(u"saved edits.pl"_s), s->dir.read(u"config.pl"_s));

        // The next firmware lacks CODE2 and carries CODE0 and CODE3 at other places.
        QByteArray next = tableRecord("CODE3", "Label 3", '+', 7) +
                          tableRecord("CODE9", "Label 9", '-', 5) +
                          tableRecord("CODE0", "Label 0", '-', 1);
        s->loadTable(next);
        const Report applied = s->session.applyEditsFile(saved);
        QVERIFY(!applied.failure);
        QCOMPARE(applied.information,
                 u"Applied 2 edits.\nThis firmware does not carry the file's media code "
                 "\"CODE2\"."_s);
        QCOMPARE(s->session.state().rows.masks(), (QList<qint16>{0, 5, 31}));
        QCOMPARE(s->session.unwrittenEditCount(), 0);
        // A change of its own, and one of an applied code, count; one set back to the file's
        // mask again does not.
        s->session.setMasks({{1, 2}}, {4, 30});
        QCOMPARE(s->session.unwrittenEditCount(), 2);
        s->session.setMask(2, 31);
        QCOMPARE(s->session.unwrittenEditCount(), 1);
    }

    void refusedEditsFile_appliesNothing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a command among the entries")
            << QByteArray("# This configuration file was automatically generated by the "
                          "Quarnel Frontend.\r\n$ENABLE_PLUS_FORMAT_HACKING = 1;\r\n"
                          "$ENABLE_DASH_FORMAT_HACKING = 1;\r\n@PLUS_PATCHES = (\r\n"
                          "[ CODE1, 31 ],\r\nsystem(\"rm -rf ~\");\r\n);\r\n1;\r\n")
            << u"Line 6 is not a line that Patch writes."_s;
        QTest::newRow("empty") << QByteArray() << u"The file is empty."_s;
        const QByteArray opening =
            "# This configuration file was automatically generated by the Quarnel Frontend.\r\n"
            "$ENABLE_PLUS_FORMAT_HACKING = 1;\r\n$ENABLE_DASH_FORMAT_HACKING = 1;\r\n";
        QTest::newRow("a mask beyond the five speeds")
            << opening + "@DASHR_PATCHES = (\r\n[ CODE0, 31 ],\r\n[ CODE0, 255 ],\r\n);\r\n1;\r\n"
            << u"Line 6 is not a line that Patch writes: its mask 255 holds more than the five "
               "speeds."_s;
        QTest::newRow("1x for a plus-format code")
            << opening + "@PLUS_PATCHES = (\r\n[ CODE1, 3 ],\r\n);\r\n1;\r\n"
            << u"Line 5 is not a line that Patch writes: the media code \"CODE1\" is "
               "plus-format, which has no 1x."_s;
    }
    void refusedEditsFile_appliesNothing()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        s->loadTable(records(2));
        s->dir.write(u"edits.pl"_s, text);
        const QString path = s->dir.file(u"edits.pl"_s);
        const Report report = s->session.applyEditsFile(path);
        QVERIFY(report.failure);
        QCOMPARE(report.failure->what,
                 u"Could not apply the edits in %1."_s.arg(QDir::toNativeSeparators(path)));
        QCOMPARE(report.failure->reason, reason);
        QVERIFY(!report.information);
        QCOMPARE(s->session.state().rows.at(1).mask, qint16(2));
        QCOMPARE(s->session.unwrittenEditCount(), 0);
    }

    void editsThatCannotBeSaved_nameTheFile()
    {
        s->loadTable(records(1));
        s->session.setMask(0, 9);
        QVERIFY(QDir().mkpath(s->dir.file(u"edits.pl/keep"_s)));
        const QString path = s->dir.file(u"edits.pl"_s);
        const Report report = s->session.saveEdits(path);
        QVERIFY(report.failure);
        QCOMPARE(report.failure->what,
                 u"Could not write %1."_s.arg(QDir::toNativeSeparators(path)));
        QVERIFY(!report.status);
    }

    // Saved edits are text: over a back end the next Load would run them, over the firmware
    // the firmware would be gone.
    void editsOverTheProgramsFilesOrTheFirmware_areRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a back end")
            << ProgramDirFixture::analyzer()
            << u"It is one of the program's own files. Choose another file."_s;
        QTest::newRow("the table")
            << u"fe_input.dat"_s << u"It is one of the program's own files. Choose another file."_s;
        QTest::newRow("the firmware")
            << u"FW.BIN"_s << u"It is the firmware that is loaded. Choose another file."_s;
    }
    void editsOverTheProgramsFilesOrTheFirmware_areRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        s->loadTable(records(1));
        s->session.setMask(0, 9);
        const QString path = s->dir.file(name);
        const QByteArray before = s->dir.read(name);
        const Report report = s->session.saveEdits(path);
        QVERIFY(report.failure);
        QCOMPARE(report.failure->what, u"The edits cannot be saved to %1."_s.arg(path));
        QCOMPARE(report.failure->reason, reason);
        QCOMPARE(s->dir.read(name), before);
    }

    // Unwritten edits are kept a moment after each change in the form of config.pl, in a file
    // named by the firmware's bytes, which goes once a file holds them, a Patch writes them or
    // the user lets them go.
    void unwrittenEdits_areKeptInARecoveryFile_untilTheyAreSafe_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("saved") << u"save"_s;
        QTest::newRow("set back") << u"restore"_s;
        QTest::newRow("let go") << u"discard"_s;
        QTest::newRow("another firmware loaded") << u"load"_s;
#ifndef Q_OS_WIN
        QTest::newRow("patched") << u"patch"_s;
#endif
    }
    void unwrittenEdits_areKeptInARecoveryFile_untilTheyAreSafe()
    {
        QFETCH(QString, how);
        s->loadTable(records(3));
        const QString key = recoveryKey(s->session.state().firmwarePath);
        QCOMPARE(key.size(), 64);
        const QString recovery = recoveryPath(key);
        auto *timer = s->session.findChild<QTimer *>(u"recoveryTimer"_s);
        QVERIFY(timer);
        s->session.setMasks({{0, 0}, {2, 2}}, {31, 17});
        QVERIFY(!QFile::exists(recovery)); // a moment later
        QUARNEL_TRY_VERIFY(QFile::exists(recovery));
        QVERIFY(!s->session.writePatchConfig().failure);
        {
            // Closed again: Windows removes no file that is open.
            QFile written(recovery);
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), s->dir.read(u"config.pl"_s));
        }

        if (how == u"save"_s) {
            QVERIFY(!s->session.saveEdits(s->dir.file(u"kept.pl"_s)).failure);
        } else if (how == u"restore"_s) {
            s->session.restoreAllMasks();
            QUARNEL_TRY_VERIFY(!timer->isActive());
        } else if (how == u"discard"_s) {
            s->session.discardRecovery();
        } else if (how == u"load"_s) {
            s->loadTable(records(1), u"OTHER.BIN"_s);
        } else {
            s->dir.writeBackend(ProgramDirFixture::patcher(),
                                ProgramDirFixture::copyConfigToOutput());
            QVERIFY(!s->session.patch(s->dir.file(u"out.bin"_s)).failure);
            QUARNEL_TRY_COMPARE(s->later.size(), 1);
        }
        QVERIFY(!QFile::exists(recovery));
    }

    // The next Load of the same firmware, under any name, offers the edits back once; another
    // firmware gets no offer.
    void recoveredEdits_areOfferedForTheSameFirmware_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::newRow("restored") << true;
        QTest::newRow("declined") << false;
    }
    void recoveredEdits_areOfferedForTheSameFirmware()
    {
        QFETCH(bool, restore);
        // The file that a front end ended with its edits unwritten leaves.
        s->loadTable(records(3), u"FW.BIN"_s);
        const QString recovery = recoveryPath(recoveryKey(s->session.state().firmwarePath));
        s->session.setMasks({{0, 0}, {2, 2}}, {31, 17});
        QUARNEL_TRY_VERIFY(!s->session.findChild<QTimer *>(u"recoveryTimer"_s)->isActive());
        const QString left = s->dir.file(u"left.pl"_s);
        QVERIFY(QFile::copy(recovery, left));

        s->dir.writeAnalyzer(records(3));
        s->dir.write(u"OTHER.BIN"_s, "other bytes");
        s->session.load(s->dir.file(u"OTHER.BIN"_s));
        QUARNEL_TRY_COMPARE(s->tables, 2);
        s->session.readTable();
        QVERIFY(!s->session.takeRecoveryOffer());
        QVERIFY(!QFile::exists(recovery));
        QVERIFY(QFile::rename(left, recovery));

        s->loadTable(records(3), u"renamed.bin"_s); // the bytes of FW.BIN
        const std::optional<Session::RecoveryOffer> offer = s->session.takeRecoveryOffer();
        QVERIFY(offer);
        QCOMPARE(offer->count, 2);
        QVERIFY(qAbs(offer->written.secsTo(QDateTime::currentDateTime())) < 600);
        QVERIFY(!s->session.takeRecoveryOffer());
        s->session.recover(restore);
        QCOMPARE(s->session.state().rows.masks(),
                 restore ? (QList<qint16>{31, 2, 17}) : (QList<qint16>{1, 2, 3}));
        QCOMPARE(s->session.unwrittenEditCount(), restore ? 2 : 0);
        QCOMPARE(QFile::exists(recovery), restore);
    }

    void cancelledPatch_returnsToTheProgramFolder_only()
    {
        s->loadTable(records(1));
        s->dir.write(u"config.pl"_s, "old");
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
        const Report report = s->session.patch(QString());
        QVERIFY(!report.failure && !report.status);
        QCOMPARE(QDir::current().canonicalPath(), QDir(s->dir.path()).canonicalPath());
        QCOMPARE(s->dir.read(u"config.pl"_s), QByteArray("old"));
    }

private:
    std::unique_ptr<Started> s;
};

QTEST_GUILESS_MAIN(SessionTest)
#include "tst_session.moc"
