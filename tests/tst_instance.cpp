// One front end per program folder: the name it listens under, the request a second start
// hands over, and two real starts of the program in one folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "app/frontendinstance.h"
#include "platform/dialogs/messages.h"
#include "platform/instance/instance.h"
#include "platform/instance/localchannel.h"
#include "programdirfixture.h"

#ifndef Q_OS_WIN
#include <QSignalSpy>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

bool listening(const QString &name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    return probe.waitForConnected(backendWaitMs);
}

// Whether a front end runs under the name and answers, once its start-up is over: a start
// on a busy machine may take longer than a second start waits.
bool answers(const QString &name)
{
    return handOverToRunning(name, {}, backendWaitMs) == OtherFrontEnd::TookOver;
}

// A start in dir that meets what is there: how it ended, and the messages it showed.
struct Start {
    std::optional<int> ended;
    QList<MessageSeam::Shown> messages;
};
Start startIn(const ProgramDirFixture &dir, const HandOver &handOver)
{
    Start start;
    MessageSeam::capture(&start.messages);
    FrontEndServer server;
    start.ended = becomeTheFrontEnd(server, dir.path(), handOver);
    MessageSeam::capture(nullptr);
    return start;
}

QString addressFor(const QTemporaryDir &dir)
{
    return instanceServerAddress(instanceServerName(dir.path(), currentUserKey()));
}

// What a caller of the running front end got.
enum class Got { Nothing, Dropped, Answer };

} // namespace

class InstanceTest : public QObject {
    Q_OBJECT

private slots:
    void serverName_followsTheFolderAndTheUser()
    {
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).filePath(u"program dir"_s);
        QVERIFY(QDir().mkpath(folder + u"/sub"_s));
        const QString name = instanceServerName(folder, u"1000"_s);
        QVERIFY(name.startsWith(u"quarnel-frontend-"_s));
        QVERIFY(name.size() < 48); // socket paths are short on some systems
        QCOMPARE(instanceServerName(folder + u"/"_s, u"1000"_s), name);
        QCOMPARE(instanceServerName(folder + u"/sub/.."_s, u"1000"_s), name);
#ifndef Q_OS_WIN
        QVERIFY(QFile::link(folder, dir.filePath(u"link"_s)));
        QCOMPARE(instanceServerName(dir.filePath(u"link"_s), u"1000"_s), name);
#endif
        QVERIFY(instanceServerName(folder + u"/sub"_s, u"1000"_s) != name);
        QVERIFY(instanceServerName(folder, u"1001"_s) != name);
        QVERIFY(!currentUserKey().isEmpty());
#ifndef Q_OS_WIN
        // In a folder that no other user can put a socket of that name into.
        const QFileInfo folderOfSocket(QFileInfo(instanceServerAddress(name)).absolutePath());
        QVERIFY(folderOfSocket.isDir());
        QCOMPARE(folderOfSocket.ownerId(), ::getuid());
        QVERIFY(!(folderOfSocket.permissions() & (QFile::WriteGroup | QFile::WriteOther)));
#endif
    }

    void handOver_keepsAnyName_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::newRow("none: to the front only") << QString();
        QTest::newRow("plain") << u"/media/fw/A.BIN"_s;
        QTest::newRow("spaces, quotes, a line break") << u"/media/my \"best\"\nfw $(x).bin"_s;
        QTest::newRow("not Latin") << u"/media/прошивка/固件.bin"_s;
        QTest::newRow("a replacement character") << u"/media/fw\uFFFD.bin"_s;
    }
    void handOver_keepsAnyName()
    {
        QFETCH(QString, firmware);
        const QByteArray line = handOverMessage({firmware});
        QVERIFY(line.endsWith('\n'));
        QCOMPARE(line.count('\n'), 1);
        const std::optional<HandOver> read = parseHandOver(line);
        QVERIFY(read);
        QCOMPARE(read->firmware, firmware);
    }

    void handOver_refusesOtherLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("another program") << QByteArray("GET / HTTP/1.0\n");
        QTest::newRow("another version") << QByteArray("quarnel-frontend/2 raise\n");
        QTest::newRow("unknown request") << QByteArray("quarnel-frontend/1 quit\n");
        QTest::newRow("no name") << QByteArray("quarnel-frontend/1 open \n");
        QTest::newRow("not base64") << QByteArray("quarnel-frontend/1 open ***\n");
        QTest::newRow("a relative path") << QByteArray(
            "quarnel-frontend/1 open " + QByteArray("fe_input.dat").toBase64() + '\n');
    }
    void handOver_refusesOtherLines()
    {
        QFETCH(QByteArray, line);
        QVERIFY(!parseHandOver(line));
    }

    // Something that listens under the name and never answers: this start says so, and that
    // its firmware was not loaded, in a box with the program's icon, and ends with status 1;
    // nothing is taken over.
    void frontEndThatDoesNotAnswer_endsTheStartWithStatus1_data()
    {
        QTest::addColumn<bool>("withFirmware");
        QTest::newRow("with a firmware") << true;
        QTest::newRow("without one") << false;
    }
    void frontEndThatDoesNotAnswer_endsTheStartWithStatus1()
    {
        QFETCH(bool, withFirmware);
        ProgramDirFixture dir;
        const QString name =
            instanceServerAddress(instanceServerName(dir.path(), currentUserKey()));
        QLocalServer silent;
        QVERIFY(silent.listen(name));
        const QString firmware = withFirmware ? dir.file(u"A.BIN"_s) : QString();
        QApplication::setWindowIcon(QIcon());
        const auto [ended, messages] = startIn(dir, HandOver{firmware});
        QCOMPARE(ended, std::optional<int>(1));
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].isError);
        QCOMPARE(messages[0].text, u"Quarnel Frontend already runs from this program folder, but "
                                   "it did not answer within 10 seconds."_s);
        const QString notLoaded = u"The firmware %1 was not loaded.\n"_s.arg(firmware);
        QCOMPARE(messages[0].reason.startsWith(notLoaded), withFirmware);
        QVERIFY(messages[0].reason.contains(u"Only one Quarnel Frontend at a time"_s));
        QVERIFY(!QApplication::windowIcon().isNull());
        QVERIFY(silent.isListening());
    }

    // A socket left behind by a front end that was killed blocks no start.
    void socketLeftBehind_isTakenOver()
    {
#ifdef Q_OS_WIN
        QSKIP("a pipe of a killed process goes with it");
#else
        ProgramDirFixture dir;
        const QString name =
            instanceServerAddress(instanceServerName(dir.path(), currentUserKey()));
        QVERIFY(name.startsWith(u'/'));
        const QByteArray path = QFile::encodeName(name);
        ::unlink(path.constData());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(path.size()) < sizeof(address.sun_path));
        std::copy(path.begin(), path.end(), address.sun_path);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        ::close(fd); // bound, never listened, never removed: as a killed front end leaves it
        QVERIFY(QFile::exists(QFile::decodeName(path)));

        FrontEndServer server;
        QCOMPARE(becomeTheFrontEnd(server, dir.path(), HandOver{}), std::nullopt);
        QVERIFY(listening(name));
#endif
    }

    // A caller that sends too much, something else or nothing at all gets no answer, and the
    // front end takes the next caller's request all the same.
    void caller_getsTheAnswerOnlyToARequest_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<Got>("got");
        const QByteArray tag("quarnel-frontend/1 open ");
        // The longest name whose request is still under the longest line taken, and one more.
        const qsizetype longest = (64 * 1024 - tag.size() - 1) / 4 * 3;
        QTest::newRow("says nothing") << QByteArray() << Got::Nothing;
        QTest::newRow("half a line") << QByteArray("quarnel-frontend/1 rai") << Got::Nothing;
        QTest::newRow("not a request") << QByteArray("GET / HTTP/1.0\n") << Got::Dropped;
        QTest::newRow("no line end in 64 KiB") << QByteArray(64 * 1024, 'x') << Got::Dropped;
        QTest::newRow("a request over 64 KiB")
            << handOverMessage({QString(longest + 3, u'a')}) << Got::Dropped;
        QTest::newRow("the longest request")
            << handOverMessage({u'/' + QString(longest - 1, u'a')}) << Got::Answer;
    }
    void caller_getsTheAnswerOnlyToARequest()
    {
        QFETCH(QByteArray, sent);
        QFETCH(Got, got);
        QTemporaryDir dir;
        const QString name = addressFor(dir);
        FrontEndServer server;
        QStringList taken;
        connect(&server, &FrontEndServer::handedOver, this,
                [&taken](const HandOver &handOver) { taken << handOver.firmware; });
        QVERIFY(server.listen(name));

        QLocalSocket first;
        first.connectToServer(name);
        QVERIFY(first.waitForConnected(backendWaitMs));
        first.write(sent);
        QLocalSocket next;
        next.connectToServer(name);
        QVERIFY(next.waitForConnected(backendWaitMs));
        next.write(handOverMessage({u"/media/B.BIN"_s}));
        QUARNEL_TRY_VERIFY(next.canReadLine());
        QCOMPARE(next.readLine(), handOverAnswer());
        QUARNEL_TRY_VERIFY(taken.contains(u"/media/B.BIN"_s));

        if (got == Got::Answer) {
            QUARNEL_TRY_VERIFY(first.canReadLine());
            QCOMPARE(first.readLine(), handOverAnswer());
            QUARNEL_TRY_COMPARE(taken.size(), 2);
        }
        // An answered or refused call is closed by the server, and its close arrives later.
        if (got != Got::Nothing)
            QUARNEL_TRY_COMPARE(first.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(first.readAll(), QByteArray());
        QCOMPARE(first.state() == QLocalSocket::ConnectedState, got == Got::Nothing);
        QCOMPARE(taken.size(), got == Got::Answer ? 2 : 1);
    }

    // A front end of an earlier version, which listened with Qt's local server, takes the
    // request of this one.
    void earlierFrontEnd_takesTheRequest()
    {
        QTemporaryDir dir;
        const QString name = addressFor(dir);
        QSemaphore listening;
        bool listens = false;
        QByteArray request;
        std::unique_ptr<QThread> earlier(QThread::create([&] {
            QLocalServer server;
            server.setSocketOptions(QLocalServer::UserAccessOption);
            listens = server.listen(name);
            listening.release();
            if (!listens || !server.waitForNewConnection(backendWaitMs))
                return;
            QLocalSocket *socket = server.nextPendingConnection();
            while (!socket->canReadLine() && socket->waitForReadyRead(backendWaitMs)) {
            }
            request = socket->readLine();
            socket->write(handOverAnswer());
            socket->waitForBytesWritten(backendWaitMs);
            socket->disconnectFromServer();
        }));
        earlier->start();
        const auto joined = qScopeGuard([&] { earlier->wait(); });
        listening.acquire();
        QVERIFY(listens);
        QCOMPARE(handOverToRunning(name, {u"/media/fw/A B.BIN"_s}, backendWaitMs),
                 OtherFrontEnd::TookOver);
        earlier->wait();
        QCOMPARE(request, handOverMessage({u"/media/fw/A B.BIN"_s}));
    }

#ifndef Q_OS_WIN
    // Only this user can connect, whatever the umask; a path too long for a socket is no
    // socket at all, and none under a shortened name either.
    void socketFile_isTheUsersOwnAndNeverShortened()
    {
        QTemporaryDir dir;
        const mode_t mask = ::umask(0);
        const auto restored = qScopeGuard([mask] { ::umask(mask); });
        FrontEndServer server;
        const QString name = dir.filePath(u"s"_s);
        QVERIFY(server.listen(name));
        struct stat made {};
        QCOMPARE(::stat(QFile::encodeName(name).constData(), &made), 0);
        QVERIFY(S_ISSOCK(made.st_mode));
        QCOMPARE(made.st_mode & (S_IRWXG | S_IRWXO), 0u);

        const QString tooLong = dir.filePath(QString(sizeof(sockaddr_un::sun_path), u'x'));
        FrontEndServer other;
        QVERIFY(!other.listen(tooLong));
        QCOMPARE(handOverToRunning(tooLong, {}, 1000), OtherFrontEnd::None);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{u"s"_s});
    }
#endif

    // A folder planted where the socket goes leaves no server to listen: the start says so and
    // ends, rather than run as a second front end in the same program folder.
    void somethingInTheWayOfTheName_endsTheStart()
    {
#ifdef Q_OS_WIN
        QSKIP("a pipe's name has no file to plant");
#else
        ProgramDirFixture dir;
        const QString name =
            instanceServerAddress(instanceServerName(dir.path(), currentUserKey()));
        QVERIFY(QDir().mkpath(name + u"/planted"_s));
        const auto removed = qScopeGuard([&name] { QDir(name).removeRecursively(); });
        const auto [ended, messages] = startIn(dir, HandOver{});
        QCOMPARE(ended, std::optional<int>(1));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, u"Quarnel Frontend cannot make sure that it runs only once "
                                   "from this program folder."_s);
        QCOMPARE(messages[0].reason, u"Something that is not a running Quarnel Frontend is in "
                                     "the way at %1. Remove it, then start again."_s.arg(name));
        QVERIFY(QFileInfo(name).isDir());
#endif
    }

    // Idle callers by the hundred neither keep a caller with a request out nor use up the
    // server; one that says nothing is dropped after a while.
    void idleCallers_neitherWearOutTheServerNorStay()
    {
        QTemporaryDir dir;
        const QString name = addressFor(dir);
        FrontEndServer server;
        QStringList taken;
        connect(&server, &FrontEndServer::handedOver, this,
                [&taken](const HandOver &handOver) { taken << handOver.firmware; });
        QVERIFY(server.listen(name));
        std::vector<std::unique_ptr<QLocalSocket>> idle;
        for (int i = 0; i < 300; ++i) {
            idle.push_back(std::make_unique<QLocalSocket>());
            idle.back()->connectToServer(name);
            // The server takes callers in its own events, which the wait lets run; on Windows
            // a connection is made at once, and the server's next pipe is made in its events.
            QUARNEL_TRY_COMPARE(idle.back()->state(), QLocalSocket::ConnectedState);
            QCoreApplication::processEvents();
        }
        const auto handOver = [&](const QString &firmware) {
            QLocalSocket caller;
            caller.connectToServer(name);
            QUARNEL_TRY_COMPARE(caller.state(), QLocalSocket::ConnectedState);
            caller.write(handOverMessage({firmware}));
            QUARNEL_TRY_VERIFY(caller.canReadLine());
            QCOMPARE(caller.readLine(), handOverAnswer());
            QUARNEL_TRY_VERIFY(taken.contains(firmware));
        };
        handOver(u"/media/A.BIN"_s);
        if (QTest::currentTestFailed())
            return;
        // The oldest went first, for the newer ones; the last ones go once idle too long.
        QUARNEL_TRY_COMPARE(idle.front()->state(), QLocalSocket::UnconnectedState);
        QTRY_COMPARE_WITH_TIMEOUT(idle.back()->state(), QLocalSocket::UnconnectedState,
                                  channelCallerIdleMs + backendWaitMs);
        handOver(u"/media/B.BIN"_s);
    }

#ifdef Q_OS_LINUX
    // Out of descriptors, the server cannot take its callers for a moment; it goes on
    // listening, and takes them once descriptors are there again.
    void outOfDescriptors_leavesTheServerListening()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(u"s"_s);
        FrontEndServer server;
        QStringList taken;
        connect(&server, &FrontEndServer::handedOver, this,
                [&taken](const HandOver &handOver) { taken << handOver.firmware; });
        QVERIFY(server.listen(name));

        int highest = 0;
        for (const QString &fd :
             QDir(u"/proc/self/fd"_s).entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files))
            highest = std::max(highest, fd.toInt());
        rlimit before{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &before), 0);
        rlimit low = before;
        low.rlim_cur = rlim_t(highest + 8);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
        std::vector<int> callers;
        const auto restore = [&] {
            ::setrlimit(RLIMIT_NOFILE, &before);
            for (const int fd : callers)
                ::close(fd);
            callers.clear();
        };
        const auto restored = qScopeGuard(restore);
        const QByteArray path = QFile::encodeName(name);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::copy(path.begin(), path.end(), address.sun_path);
        // A few callers wait in the queue, then every descriptor left is taken.
        for (int i = 0; i < 4; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            QVERIFY(fd >= 0);
            callers.push_back(fd);
            QVERIFY2(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0,
                     std::strerror(errno));
        }
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            callers.push_back(fd);
        QCOMPARE(errno, EMFILE);
        // The listening socket is readable: the server tries to take them now, and cannot.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QVERIFY(QFileInfo::exists(name));

        restore();
        QLocalSocket caller;
        caller.connectToServer(name);
        QUARNEL_TRY_COMPARE(caller.state(), QLocalSocket::ConnectedState);
        caller.write(handOverMessage({u"/media/A.BIN"_s}));
        QUARNEL_TRY_VERIFY(caller.canReadLine());
        QCOMPARE(caller.readLine(), handOverAnswer());
        QUARNEL_TRY_COMPARE(taken, QStringList{u"/media/A.BIN"_s});
    }
#endif

#ifndef Q_OS_WIN
    // The socket's folder must be the user's alone: no link, no other owner, no access for
    // others. Without such a folder a start says so and ends.
    void socketFolder_mustBeTheUsersAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("own, 0700") << u"own"_s << QString();
        QTest::newRow("open to others") << u"0755"_s << u"Other users can open %1."_s;
        QTest::newRow("a link to an own folder") << u"link"_s << u"%1 is a link, not a folder."_s;
        QTest::newRow("a file") << u"file"_s << u"%1 is not a folder."_s;
        QTest::newRow("missing") << u"missing"_s << u"%1 does not exist."_s;
        QTest::newRow("another user's") << u"other"_s << u"%1 belongs to another user."_s;
    }
    void socketFolder_mustBeTheUsersAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString own = dir.filePath(u"own"_s);
        QVERIFY(QDir().mkdir(own));
        QCOMPARE(::chmod(QFile::encodeName(own).constData(), 0700), 0);
        QString folder = own;
        if (kind == u"0755"_s) {
            QCOMPARE(::chmod(QFile::encodeName(own).constData(), 0755), 0);
        } else if (kind == u"link"_s) {
            folder = dir.filePath(u"link"_s);
            QVERIFY(QFile::link(own, folder));
        } else if (kind == u"file"_s) {
            folder = dir.filePath(u"file"_s);
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (kind == u"missing"_s) {
            folder = dir.filePath(u"missing"_s);
        } else if (kind == u"other"_s) {
            if (::geteuid() != 0)
                QSKIP("only root can give a folder to another user");
            QCOMPARE(::chown(QFile::encodeName(own).constData(), 65534, 65534), 0);
        }
        QCOMPARE(privateFolderFailure(folder).value_or(QString()),
                 reason.isEmpty() ? QString() : reason.arg(folder));
    }

    // Without XDG_RUNTIME_DIR the runtime folder is one in the temporary folder named after the
    // user, which another user may have made first: the start then ends with a message, and
    // listens nowhere else.
    void runtimeFolderPlantedByAnotherUser_endsTheStart()
    {
        if (::geteuid() != 0)
            QSKIP("only root can give a folder to another user");
        ProgramDirFixture dir;
        QTemporaryDir temp;
        const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray tmp = qgetenv("TMPDIR");
        const auto restored = qScopeGuard([&] {
            for (const auto &[variable, value] : {std::pair{"XDG_RUNTIME_DIR", xdg},
                                                  { "TMPDIR",
                                                    tmp }})
                value.isNull() ? void(qunsetenv(variable)) : void(qputenv(variable, value));
        });
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        const QString planted = QDir(QDir::tempPath()).filePath(u"runtime-root"_s);
        QVERIFY(QDir().mkdir(planted));
        QCOMPARE(::chown(QFile::encodeName(planted).constData(), 65534, 65534), 0);

        QVERIFY(instanceServerAddress(instanceServerName(dir.path(), currentUserKey())).isEmpty());
        const auto [ended, messages] = startIn(dir, HandOver{});
        QCOMPARE(ended, std::optional<int>(1));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, u"Quarnel Frontend cannot make sure that it runs only once "
                                   "from this program folder."_s);
        QVERIFY2(
            messages[0].reason.startsWith(u"There is no runtime folder of this user's own."_s) ||
                messages[0].reason.startsWith(u"%1 belongs to another user."_s.arg(planted)),
            qPrintable(messages[0].reason));
        QCOMPARE(
            QDir(temp.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            QStringList{u"runtime-root"_s});
    }

    // A program of another user is told nothing, and gets nothing: a start that finds one
    // listening ends, and the front end drops one that calls it.
    void strangerAtEitherEnd_isToldNothing()
    {
        if (::geteuid() != 0)
            QSKIP("only root can be another user");
        QTemporaryDir dir;
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        const QString strangers = dir.filePath(u"strangers"_s);
        const QByteArray path = QFile::encodeName(strangers);
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // A stranger that answers every caller as a front end would, and keeps the request.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(1);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::copy(path.begin(), path.end(), address.sun_path);
            if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
                ::listen(fd, 4) != 0)
                ::_exit(1);
            (void)!::write(ready[1], "r", 1);
            for (;;) {
                const int caller = ::accept(fd, nullptr, nullptr);
                const QByteArray answer = handOverAnswer();
                (void)!::write(caller, answer.constData(), size_t(answer.size()));
                char got = 0;
                (void)!::write(ready[1], ::read(caller, &got, 1) > 0 ? "t" : "n", 1);
                ::close(caller);
            }
        }
        const auto ended = qScopeGuard([child] {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        });
        ::close(ready[1]);
        char byte = 0;
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
        QCOMPARE(byte, 'r');
        QCOMPARE(handOverToRunning(strangers, {u"/media/secret.bin"_s}, backendWaitMs),
                 OtherFrontEnd::Stranger);
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
        QCOMPARE(byte, 'n'); // no request came

        // The front end's side: a caller of another user is dropped without an answer.
        const QString ours = dir.filePath(u"ours"_s);
        FrontEndServer server;
        QStringList taken;
        connect(&server, &FrontEndServer::handedOver, this,
                [&taken](const HandOver &handOver) { taken << handOver.firmware; });
        QVERIFY(server.listen(ours));
        QCOMPARE(::chmod(QFile::encodeName(ours).constData(), 0777), 0);
        int result[2];
        QCOMPARE(::pipe(result), 0);
        const pid_t caller = ::fork();
        if (caller == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(1);
            const QByteArray to = QFile::encodeName(ours);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::copy(to.begin(), to.end(), address.sun_path);
            if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
                ::_exit(2);
            const QByteArray request = handOverMessage({u"/tmp/planted.bin"_s});
            (void)!::write(fd, request.constData(), size_t(request.size()));
            char got = 0;
            (void)!::write(result[1], ::read(fd, &got, 1) > 0 ? "a" : "d", 1);
            ::_exit(0);
        }
        ::close(result[1]);
        QSocketNotifier done(result[0], QSocketNotifier::Read);
        QSignalSpy told(&done, &QSocketNotifier::activated);
        QVERIFY(told.wait(backendWaitMs));
        QCOMPARE(::read(result[0], &byte, 1), ssize_t(1));
        QCOMPARE(byte, 'd');
        ::waitpid(caller, nullptr, 0);
        QCoreApplication::processEvents();
        QVERIFY(taken.isEmpty());
        ::close(result[0]);
        ::close(ready[0]);
    }
#endif

    // Two real starts in one program folder: the second hands its firmware to the first and
    // ends; a start without a firmware only brings the first to the front; once the first is
    // killed, the next start is the front end.
    void secondStart_handsItsFirmwareToTheRunningFrontEnd()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        ProgramDirFixture dir;
        const QString program = dir.file(QFileInfo(QStringLiteral(QUARNEL_FRONTEND)).fileName());
        QVERIFY(QFile::copy(QStringLiteral(QUARNEL_FRONTEND), program));
        // Writes no table and runs on, so that no box about its end waits for an answer.
        dir.writeBackend(ProgramDirFixture::analyzer(),
                         "for i in $(seq 600); do [ -e stop ] && break; sleep 0.05; done\n");
        const QString name =
            instanceServerAddress(instanceServerName(dir.path(), currentUserKey()));
        QVERIFY(!listening(name));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        const auto start = [&](const QStringList &arguments) {
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(environment);
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->setWorkingDirectory(dir.path());
            process->start(program, arguments);
            return process;
        };
        const auto second = [&](const QStringList &arguments) {
            const auto process = start(arguments);
            return process->waitForFinished(backendWaitMs) &&
                   process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        };

        auto first = start({});
        std::unique_ptr<QProcess> next;
        // Whatever fails, no front end or analyzer of the test is left running, nor the
        // socket that the killed one leaves behind.
        const auto ended = qScopeGuard([&] {
            dir.write(u"stop"_s, "");
            for (QProcess *process : {first.get(), next.get()}) {
                if (process) {
                    process->kill();
                    process->waitForFinished(backendWaitMs);
                }
            }
            QLocalServer::removeServer(name);
        });
        QVERIFY(first->waitForStarted(backendWaitMs));
        QUARNEL_TRY_VERIFY(answers(name));
        const QString a = dir.file(u"A.BIN"_s), b = dir.file(u"B B.BIN"_s);
        dir.write(u"A.BIN"_s, "a");
        dir.write(u"B B.BIN"_s, "b");

        QVERIFY(second({a}));
        QUARNEL_TRY_COMPARE(dir.backendStarts(ProgramDirFixture::analyzer()),
                            (QList<QStringList>{{a}}));
        QVERIFY(second({}));
        QVERIFY(second({u"B B.BIN"_s})); // relative to the folder the start was made in
        QUARNEL_TRY_COMPARE(dir.backendStarts(ProgramDirFixture::analyzer()).size(), 2);
        QCOMPARE(dir.backendStarts(ProgramDirFixture::analyzer()).last(), QStringList{b});
        QCOMPARE(first->state(), QProcess::Running);

        first->kill();
        QVERIFY(first->waitForFinished(backendWaitMs));
        next = start({});
        QVERIFY(next->waitForStarted(backendWaitMs));
        QUARNEL_TRY_VERIFY(answers(name));
        QVERIFY(second({a}));
        QUARNEL_TRY_COMPARE(dir.backendStarts(ProgramDirFixture::analyzer()).size(), 3);
        QCOMPARE(dir.backendStarts(ProgramDirFixture::analyzer()).last(), QStringList{a});
    }
};

QTEST_MAIN(InstanceTest)
#include "tst_instance.moc"
