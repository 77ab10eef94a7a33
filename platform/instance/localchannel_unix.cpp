// The channel between starts on Unix: a socket of the program's own rather than Qt's local
// server (which Windows uses, localchannel_win.cpp), for two reasons.
// - Every start pays for it. Qt's server comes with Qt Network, one more library to load
//   before the window: measured from outside (bench/outside.cpp: the program's start-up to its
//   first drawn window with Qt 6.4's server against this socket, in turns drawn at random), it
//   cost 1.1 ms of a 45.6 ms start, 2.4 % (median of 1,600 turns' differences in four runs on
//   a loaded machine, 95 % interval 1.8 to 3.5 %; the runs alone 1.6 to 4.0 %), more than the
//   2 % that the channel may take of a start; a quiet machine's start, half as long, would
//   lose a larger share.
// - It would not keep what this one keeps. Asked for a socket of this user's alone, Qt 6.4's
//   server binds it in a folder of its own and renames it over whatever is at the address, so
//   that two starts at once both listen and neither learns that the name is taken; and an
//   accept that fails, out of descriptors, closes the server and removes its socket, so that
//   the next start runs as a second front end in the same folder.
#include "platform/instance/localchannel.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#ifndef Q_OS_LINUX
#include <sys/types.h> // getpeereid
#endif

namespace {

#ifdef MSG_NOSIGNAL
constexpr int sendFlags = MSG_NOSIGNAL; // a caller gone is an error, not a SIGPIPE
#else
constexpr int sendFlags = 0; // SO_NOSIGPIPE is set on each socket instead
#endif
constexpr int pendingConnections = 50;
constexpr size_t readChunk = 16 * 1024;
// How long a caller waits before it asks again a server whose queue of connections is full.
constexpr int fullQueueRetryMs = 10;

// One file descriptor, closed with its owner.
class Descriptor {
    Q_DISABLE_COPY_MOVE(Descriptor)

public:
    explicit Descriptor(int owned = -1)
        : fd(owned)
    {
    }
    ~Descriptor() { reset(); }
    int get() const { return fd; }
    int release() { return std::exchange(fd, -1); }
    void reset(int other = -1)
    {
        if (fd >= 0)
            ::close(fd); // never retried: after EINTR the descriptor is closed already
        fd = other;
    }

private:
    int fd;
};

// The socket's address, or nothing when the path does not fit into one.
std::optional<sockaddr_un> socketAddress(const QString &address)
{
    const QByteArray path = QFile::encodeName(address);
    sockaddr_un result{};
    result.sun_family = AF_UNIX;
    if (path.isEmpty() || path.contains('\0') || size_t(path.size()) >= sizeof(result.sun_path))
        return std::nullopt;
    std::memcpy(result.sun_path, path.constData(), size_t(path.size()));
    return result;
}

const sockaddr *asSockaddr(const sockaddr_un &address)
{
    return reinterpret_cast<const sockaddr *>(&address);
}

// Keeps the socket from any program started from here, and from blocking.
[[maybe_unused]] void setDescriptorFlags(int fd)
{
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Where sends cannot say so themselves, writes to a caller gone raise no SIGPIPE.
int withoutSigpipe(int fd)
{
#ifdef SO_NOSIGPIPE
    const int on = 1;
    if (fd >= 0)
        ::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
    return fd;
}

int newSocket()
{
#if defined(SOCK_CLOEXEC) && defined(SOCK_NONBLOCK)
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
#else
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0)
        setDescriptorFlags(fd);
#endif
    return withoutSigpipe(fd);
}

int acceptOne(int listening)
{
    for (;;) {
#ifdef Q_OS_LINUX
        const int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
#else
        const int fd = ::accept(listening, nullptr, nullptr);
        if (fd >= 0)
            setDescriptorFlags(fd);
#endif
        if (fd >= 0 || errno != EINTR)
            return withoutSigpipe(fd);
    }
}

// What one read brought.
enum class Read { Data, WouldBlock, Ended };

Read readSome(int fd, QByteArray &into)
{
    char chunk[readChunk];
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            into.append(chunk, qsizetype(n));
            return Read::Data;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return Read::WouldBlock;
        return Read::Ended; // the end of the stream, or an error
    }
}

// The bytes sent of data, 0 when the socket's buffer is full; nothing on an error.
std::optional<qsizetype> sendSome(int fd, QByteArrayView data)
{
    for (;;) {
        const ssize_t n = ::send(fd, data.data(), size_t(data.size()), sendFlags);
        if (n >= 0)
            return qsizetype(n);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        return std::nullopt;
    }
}

// Waits until the socket is ready for events, or has an error or its end to tell; false
// when the deadline passed first.
bool waitFor(int fd, short events, QDeadlineTimer deadline)
{
    for (;;) {
        pollfd polled{fd, events, 0};
        const qint64 left = deadline.remainingTime();
        const int n = ::poll(&polled, 1, left < 0 ? -1 : int(std::min<qint64>(left, INT_MAX)));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
        if (n == 0 && deadline.hasExpired())
            return false;
    }
}

// Whether the program at the other end of a connected socket runs as this user: a folder of
// the user's own keeps others out, and this keeps out what got in all the same.
bool peerIsThisUser(int fd)
{
#ifdef Q_OS_LINUX
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == ::geteuid();
#else
    uid_t user = 0;
    gid_t group = 0;
    return ::getpeereid(fd, &user, &group) == 0 && user == ::geteuid();
#endif
}

// A connection to the server under address, or the outcome that there is none.
std::optional<ChannelCall::Outcome> connectTo(const QString &address, QDeadlineTimer deadline,
                                              Descriptor &socket)
{
    const std::optional<sockaddr_un> to = socketAddress(address);
    if (!to)
        return ChannelCall::NothingListens; // no socket can be there
    const auto refused = [](int error) {
        return error == ENOENT || error == ECONNREFUSED ? ChannelCall::NothingListens
                                                        : ChannelCall::NoAnswer;
    };
    for (;;) {
        socket.reset(newSocket());
        if (socket.get() < 0)
            return ChannelCall::NoAnswer;
        if (::connect(socket.get(), asSockaddr(*to), sizeof *to) == 0)
            return peerIsThisUser(socket.get()) ? std::nullopt
                                                : std::optional(ChannelCall::Stranger);
        if (errno == EAGAIN) {
            // Its queue of connections is full: the server is there, maybe busy.
            if (deadline.hasExpired())
                return ChannelCall::NoAnswer;
            const qint64 left = deadline.remainingTime();
            ::poll(nullptr, 0,
                   int(left < 0 ? fullQueueRetryMs : std::min<qint64>(fullQueueRetryMs, left)));
            continue;
        }
        if (errno != EINPROGRESS && errno != EINTR)
            return refused(errno);
        if (!waitFor(socket.get(), POLLOUT, deadline))
            return ChannelCall::NoAnswer;
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            return ChannelCall::NoAnswer;
        if (error == 0)
            return peerIsThisUser(socket.get()) ? std::nullopt
                                                : std::optional(ChannelCall::Stranger);
        return refused(error);
    }
}

// One caller's connection to the server: its request line read, the answer written, then
// closed. Nothing in it waits, so that a caller that says nothing keeps no one waiting.
class Connection : public QObject {
    Q_DISABLE_COPY_MOVE(Connection)

public:
    Connection(int fd, LocalChannelServer::Responder responder, QObject *parent)
        : QObject(parent)
        , socket(fd)
        , respond(std::move(responder))
        , readable(new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this))
        , writable(new QSocketNotifier(qintptr(fd), QSocketNotifier::Write, this))
    {
        writable->setEnabled(false);
        connect(readable, &QSocketNotifier::activated, this, &Connection::read);
        connect(writable, &QSocketNotifier::activated, this, &Connection::write);
        // A caller that keeps its connection without a request holds a descriptor for nothing.
        QTimer::singleShot(channelCallerIdleMs, this, &Connection::end);
    }
    ~Connection() override
    {
        // Before the descriptor closes, so that no one watches it any more.
        readable->setEnabled(false);
        writable->setEnabled(false);
    }

private:
    void read()
    {
        for (;;) {
            switch (readSome(socket.get(), request)) {
            case Read::WouldBlock:
                return;
            case Read::Ended: // before the line ended
                end();
                return;
            case Read::Data:
                break;
            }
            const qsizetype lineEnd = request.indexOf('\n');
            if (lineEnd >= longestChannelRequest ||
                (lineEnd < 0 && request.size() >= longestChannelRequest)) {
                end();
                return;
            }
            if (lineEnd >= 0) {
                readable->setEnabled(false);
                const std::optional<QByteArray> reply = respond(request.first(lineEnd + 1));
                if (!reply) {
                    end();
                    return;
                }
                answer = *reply;
                write();
                return;
            }
        }
    }

    void write()
    {
        while (!answer.isEmpty()) {
            const std::optional<qsizetype> sent = sendSome(socket.get(), answer);
            if (!sent) {
                end();
                return;
            }
            if (*sent == 0) {
                writable->setEnabled(true);
                return;
            }
            answer.remove(0, *sent);
        }
        end();
    }

public:
    // Closes at once, so that the caller learns it, and goes once the event at hand is over.
    void end()
    {
        readable->setEnabled(false);
        writable->setEnabled(false);
        socket.reset();
        deleteLater();
    }
    bool ended() const { return socket.get() < 0; }

private:
    Descriptor socket;
    LocalChannelServer::Responder respond;
    QSocketNotifier *readable;
    QSocketNotifier *writable;
    QByteArray request;
    QByteArray answer;
};

} // namespace

ChannelCall callLocalChannel(const QString &address, QByteArrayView request,
                             QDeadlineTimer deadline)
{
    Descriptor socket;
    if (const std::optional<ChannelCall::Outcome> failed = connectTo(address, deadline, socket))
        return {*failed, {}};
    while (!request.isEmpty()) {
        const std::optional<qsizetype> sent = sendSome(socket.get(), request);
        if (!sent)
            return {ChannelCall::NoAnswer, {}};
        if (*sent == 0 && !waitFor(socket.get(), POLLOUT, deadline))
            return {ChannelCall::NoAnswer, {}};
        request = request.sliced(*sent);
    }
    QByteArray answer;
    for (;;) {
        if (const qsizetype lineEnd = answer.indexOf('\n'); lineEnd >= 0)
            return {ChannelCall::Answered, answer.first(lineEnd + 1)};
        if (answer.size() >= longestChannelRequest)
            return {ChannelCall::NoAnswer, {}};
        switch (readSome(socket.get(), answer)) {
        case Read::Data:
            break;
        case Read::WouldBlock:
            if (!waitFor(socket.get(), POLLIN, deadline))
                return {ChannelCall::NoAnswer, {}};
            break;
        case Read::Ended:
            return {ChannelCall::NoAnswer, {}};
        }
    }
}

bool nothingListensAt(const QString &address, QDeadlineTimer deadline)
{
    Descriptor socket;
    return connectTo(address, deadline, socket) == ChannelCall::NothingListens;
}

void removeLocalChannel(const QString &address)
{
    ::unlink(QFile::encodeName(address).constData());
}

struct LocalChannelServer::Private {
    explicit Private(Responder respond)
        : responder(std::move(respond))
    {
    }

    Responder responder;
    Descriptor socket;
    QSocketNotifier *notifier = nullptr;
    QList<QPointer<Connection>> callers; // oldest first
    QTimer *retry = nullptr;             // after an error, accepting goes on a moment later
    QByteArray path;
    // The socket file as this server made it, so that closing removes no other one.
    dev_t device = 0;
    ino_t inode = 0;

    // Holds the caller on fd, the oldest one dropped first when there are as many as may be.
    void take(int fd, QObject *server)
    {
        callers.removeIf([](const QPointer<Connection> &c) { return !c || c->ended(); });
        if (callers.size() >= channelCallersAtOnce)
            callers.takeFirst()->end();
        callers.append(new Connection(fd, responder, server));
    }

    void close()
    {
        if (retry)
            retry->stop();
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
            notifier = nullptr;
        }
        if (socket.get() < 0)
            return;
        socket.reset();
        struct stat now {};
        if (::stat(path.constData(), &now) == 0 && now.st_dev == device && now.st_ino == inode)
            ::unlink(path.constData());
    }
};

LocalChannelServer::LocalChannelServer(Responder responder, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(std::move(responder)))
{
}

LocalChannelServer::~LocalChannelServer()
{
    d->close();
}

LocalChannelServer::Listen LocalChannelServer::listen(const QString &address)
{
    d->close();
    const std::optional<sockaddr_un> at = socketAddress(address);
    if (!at)
        return Listen::Failed;
    Descriptor socket(newSocket());
    if (socket.get() < 0)
        return Listen::Failed;
#ifdef Q_OS_LINUX
    // The socket file is this user's alone from the moment it exists: Linux gives it the
    // socket's own mode, less the umask.
    if (::fchmod(socket.get(), S_IRUSR | S_IWUSR) != 0)
        return Listen::Failed;
    const int bound = ::bind(socket.get(), asSockaddr(*at), sizeof *at);
#else
    // Elsewhere the umask decides it.
    const mode_t mask = ::umask(S_IXUSR | S_IRWXG | S_IRWXO);
    const int bound = ::bind(socket.get(), asSockaddr(*at), sizeof *at);
    ::umask(mask);
#endif
    if (bound != 0)
        return errno == EADDRINUSE ? Listen::InUse : Listen::Failed;
    struct stat made {};
    if (::listen(socket.get(), pendingConnections) != 0 || ::stat(at->sun_path, &made) != 0) {
        ::unlink(at->sun_path);
        return Listen::Failed;
    }
    d->path = QByteArray(at->sun_path);
    d->device = made.st_dev;
    d->inode = made.st_ino;
    d->socket.reset(socket.release());
    d->notifier = new QSocketNotifier(qintptr(d->socket.get()), QSocketNotifier::Read, this);
    if (!d->retry) {
        d->retry = new QTimer(this);
        d->retry->setSingleShot(true);
        d->retry->setInterval(100);
        connect(d->retry, &QTimer::timeout, this, [this] {
            if (d->notifier)
                d->notifier->setEnabled(true);
        });
    }
    connect(d->notifier, &QSocketNotifier::activated, this, [this] {
        for (;;) {
            const int fd = acceptOne(d->socket.get());
            if (fd >= 0) {
                if (peerIsThisUser(fd))
                    d->take(fd, this);
                else
                    ::close(fd);
                continue;
            }
            if (errno == ECONNABORTED)
                continue;
            // Out of descriptors or worse: the server stays, and takes the waiting callers
            // once idle ones have been dropped, rather than wake for ever meanwhile.
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                d->notifier->setEnabled(false);
                d->retry->start();
            }
            return;
        }
    });
    return Listen::Listening;
}
