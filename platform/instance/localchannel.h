#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// A local channel between starts of the program for one user: a server that takes one
// request line from each caller, answers it with one line and closes, and the caller's side.
// The address is a socket's path on Unix and a pipe's name on Windows. Each side talks only to
// a peer of the same user; the server drops a caller that stays silent, and holds a bounded
// number of callers at once.

// The longest request line a server takes, its line break included.
constexpr qsizetype longestChannelRequest = 64 * 1024;
// How long a caller may take to send its request; an honest one needs a moment.
constexpr int channelCallerIdleMs = 10000;
// How many callers the server holds at once; the oldest goes for a newer one.
constexpr int channelCallersAtOnce = 64;

struct ChannelCall {
    enum Outcome {
        NothingListens, // no one listens there: no socket, or one left behind
        NoAnswer,       // something listens there but gave no answer line in time
        Stranger,       // another user's program listens there; it was told nothing
        Answered,
    };
    Outcome outcome = NothingListens;
    QByteArray answer; // the answer line, its line break included
};

// Sends request, one line, to the server under address and waits until deadline for its
// answer line.
ChannelCall callLocalChannel(const QString &address, QByteArrayView request,
                             QDeadlineTimer deadline);
// Whether certainly no one listens under address, asked with a connection alone until
// deadline.
bool nothingListensAt(const QString &address, QDeadlineTimer deadline);
// Removes what is left under address by a server that is gone.
void removeLocalChannel(const QString &address);

class LocalChannelServer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocalChannelServer)

public:
    // The answer to a request line (its line break included); nothing drops the caller
    // without an answer.
    using Responder = std::function<std::optional<QByteArray>(QByteArrayView request)>;

    explicit LocalChannelServer(Responder responder, QObject *parent = nullptr);
    ~LocalChannelServer() override;

    enum class Listen {
        Listening,
        InUse,  // something is there under the address, listening or left behind
        Failed, // the address cannot be had
    };
    // Listens under address, where only this user can connect.
    Listen listen(const QString &address);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
