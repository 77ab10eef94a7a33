#include "platform/instance/localchannel.h"

#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>

#include <windows.h>

namespace {

// No one listens under the pipe's name.
bool nothingListens(const QLocalSocket &socket)
{
    return socket.error() == QLocalSocket::ServerNotFoundError ||
           socket.error() == QLocalSocket::ConnectionRefusedError;
}

// The user that the process runs as, of the process's own token.
std::unique_ptr<char[]> tokenUser(HANDLE process)
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &token))
        return nullptr;
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    auto user = std::make_unique<char[]>(size ? size : 1);
    const bool known = size && ::GetTokenInformation(token, TokenUser, user.get(), size, &size);
    ::CloseHandle(token);
    return known ? std::move(user) : nullptr;
}

// Whether the process that serves the connected pipe runs as this user: the pipe admits only
// the user's own callers, and a caller talks only to the user's own server in turn.
bool serverIsThisUser(const QLocalSocket &socket)
{
    const auto pipe = reinterpret_cast<HANDLE>(socket.socketDescriptor());
    ULONG serverId = 0;
    if (!::GetNamedPipeServerProcessId(pipe, &serverId))
        return false;
    const HANDLE server = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, serverId);
    if (!server)
        return false;
    const std::unique_ptr<char[]> theirs = tokenUser(server);
    ::CloseHandle(server);
    const std::unique_ptr<char[]> ours = tokenUser(::GetCurrentProcess());
    return theirs && ours &&
           ::EqualSid(reinterpret_cast<TOKEN_USER *>(theirs.get())->User.Sid,
                      reinterpret_cast<TOKEN_USER *>(ours.get())->User.Sid);
}

int remaining(QDeadlineTimer deadline)
{
    const qint64 left = deadline.remainingTime();
    return left < 0 ? -1 : int(std::min<qint64>(left, std::numeric_limits<int>::max()));
}

} // namespace

ChannelCall callLocalChannel(const QString &address, QByteArrayView request,
                             QDeadlineTimer deadline)
{
    QLocalSocket socket;
    socket.connectToServer(address);
    if (!socket.waitForConnected(remaining(deadline)))
        return {nothingListens(socket) ? ChannelCall::NothingListens : ChannelCall::NoAnswer, {}};
    if (!serverIsThisUser(socket))
        return {ChannelCall::Stranger, {}};
    socket.write(request.data(), request.size());
    while (!socket.canReadLine()) {
        if (socket.bytesAvailable() >= longestChannelRequest || deadline.hasExpired() ||
            !socket.waitForReadyRead(remaining(deadline)))
            return {ChannelCall::NoAnswer, {}};
    }
    return {ChannelCall::Answered, socket.readLine()};
}

bool nothingListensAt(const QString &address, QDeadlineTimer deadline)
{
    QLocalSocket probe;
    probe.connectToServer(address);
    return !probe.waitForConnected(remaining(deadline)) && nothingListens(probe);
}

void removeLocalChannel(const QString &address)
{
    QLocalServer::removeServer(address);
}

struct LocalChannelServer::Private {
    explicit Private(Responder respond)
        : responder(std::move(respond))
    {
    }

    Responder responder;
    QLocalServer server;
    QList<QPointer<QLocalSocket>> callers; // oldest first

    // Holds the caller, the oldest one dropped first when there are as many as may be.
    void take(QLocalSocket *socket)
    {
        callers.removeIf([](const QPointer<QLocalSocket> &c) {
            return !c || c->state() == QLocalSocket::UnconnectedState;
        });
        if (callers.size() >= channelCallersAtOnce)
            callers.takeFirst()->abort();
        callers.append(socket);
        // A caller that keeps its connection without a request holds a pipe for nothing.
        QTimer::singleShot(channelCallerIdleMs, socket, [socket] {
            if (!socket->canReadLine())
                socket->abort();
        });
    }
};

LocalChannelServer::LocalChannelServer(Responder responder, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(std::move(responder)))
{
    // Only this user's starts may connect.
    d->server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&d->server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = d->server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            d->take(socket);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() >= longestChannelRequest)
                        socket->abort();
                    return;
                }
                const QByteArray line = socket->readLine(longestChannelRequest + 1);
                const std::optional<QByteArray> answer =
                    line.endsWith('\n') ? d->responder(line) : std::nullopt;
                if (!answer) {
                    socket->abort();
                    return;
                }
                socket->write(*answer);
                socket->flush();
                socket->disconnectFromServer();
            });
        }
    });
}

LocalChannelServer::~LocalChannelServer() = default;

LocalChannelServer::Listen LocalChannelServer::listen(const QString &address)
{
    d->server.close();
    if (d->server.listen(address))
        return Listen::Listening;
    return d->server.serverError() == QAbstractSocket::AddressInUseError ? Listen::InUse
                                                                         : Listen::Failed;
}
