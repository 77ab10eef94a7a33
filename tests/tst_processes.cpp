// The program as the subreaper of its runs: what a back end leaves behind stays the program's
// own, is found there, and is collected once it ends, while the children that others spawned
// keep their exit status.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <unistd.h>

#include "platform/files/programdir.h"
#include "platform/run/backendrun.h"
#include "platform/run/processes_unix.h"
#include "programdirfixture.h"

using namespace Qt::StringLiterals;

namespace {

// This process's children that have ended and that no one has collected.
QList<qint64> zombieChildren()
{
    QList<qint64> zombies;
    const QString tasks = u"/proc/self/task"_s;
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks + u'/' + task + u"/children"_s);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &child : file.readAll().split(' ')) {
            const auto s = Processes::stat(QString::fromLatin1(child.trimmed()));
            if (s && s->state == 'Z')
                zombies.append(child.trimmed().toLongLong());
        }
    }
    return zombies;
}

} // namespace

class TestProcesses : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Processes::adoptOrphans(); }

    void worker_isAdoptedFoundAndCollected_data()
    {
        QTest::addColumn<QByteArray>("worker"); // how the back end leaves its worker behind
        const QByteArray worker(
            "sh -c 'echo $$ > worker.pid; while [ ! -e go ]; do sleep 0.05; done'");
        QTest::newRow("a double fork") << "( " + worker + " & )\n";
        QTest::newRow("a session of its own") << "setsid -f " + worker + "\n";
    }
    void worker_isAdoptedFoundAndCollected()
    {
        QFETCH(QByteArray, worker);
        ProgramDirFixture dir;
        dir.writeBackend(u"analyze.sh"_s, worker + "exit 0\n");
        // A child of this process's own, in its session, ending with a status of its own.
        QProcess own;
        own.setWorkingDirectory(dir.path());
        own.start(u"/bin/sh"_s, {u"-c"_s, u"while [ ! -e go ]; do sleep 0.05; done; exit 7"_s});
        QVERIFY(own.waitForStarted(backendWaitMs));

        BackendRun run;
        QVERIFY(!run.start(Backend::Analyzer, {u"/fw.bin"_s}, ProgramDir(), {}, LateStart::Fails));
        QUARNEL_TRY_VERIFY(!dir.read(u"worker.pid"_s).isEmpty());
        const QString workerPid = QString::fromLatin1(dir.read(u"worker.pid"_s).trimmed());
        // Once the processes between have ended, the worker is this process's child.
        QUARNEL_TRY_VERIFY(Processes::stat(workerPid).value_or(Processes::Stat{}).parent ==
                           ::getpid());
        QVERIFY(run.anyProcessLeft());

        dir.write(u"go"_s, {});
        QUARNEL_TRY_VERIFY(!run.anyProcessLeft());
        QUARNEL_TRY_VERIFY(zombieChildren().isEmpty());
        QUARNEL_TRY_COMPARE(own.state(), QProcess::NotRunning);
        QCOMPARE(own.exitStatus(), QProcess::NormalExit);
        QCOMPARE(own.exitCode(), 7);
    }

    void detachedStart_isCollected()
    {
        // Qt's detached start leaves its program to this process, which nothing else looks at.
        qint64 pid = 0;
        QVERIFY(QProcess::startDetached(u"/bin/sh"_s, {u"-c"_s, u"exit 0"_s}, {}, &pid));
        QUARNEL_TRY_VERIFY(!Processes::stat(QString::number(pid)));
        QVERIFY(zombieChildren().isEmpty());
    }

    void runOutlivingItsObject_isCollected()
    {
        ProgramDirFixture dir;
        // The shell that the run started, which this process spawned itself.
        dir.writeBackend(u"analyze.sh"_s,
                         "echo $PPID > shell.pid; while [ ! -e go ]; do sleep 0.05; done\n");
        {
            BackendRun run;
            QVERIFY(
                !run.start(Backend::Analyzer, {u"/fw.bin"_s}, ProgramDir(), {}, LateStart::Fails));
            QUARNEL_TRY_VERIFY(!dir.read(u"shell.pid"_s).isEmpty());
        }
        const QString shell = QString::fromLatin1(dir.read(u"shell.pid"_s).trimmed());
        QCOMPARE(Processes::stat(shell).value_or(Processes::Stat{}).parent, qint64(::getpid()));
        dir.write(u"go"_s, {});
        QUARNEL_TRY_VERIFY(!Processes::stat(shell));
        QVERIFY(zombieChildren().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestProcesses)
#include "tst_processes.moc"
