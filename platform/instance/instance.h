#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// One front end per program folder and user: the decisions of finding the running one and
// handing a firmware over to it, without the sockets themselves.

// The name of the local server that the running front end of a program folder listens on,
// for one user: the same for every spelling of the folder that leads to the same place, and
// short enough for any system's socket names.
QString instanceServerName(const QString &programDir, const QString &userKey);
// What tells this system's users apart, for the server name.
QString currentUserKey();
// Where the server of that name is to be found: on Unix the path of a socket in the user's
// own runtime folder, which no other user can open, never in a folder that users share.
// Empty when there is no such folder; instanceFolderFailure() then says why.
QString instanceServerAddress(const QString &name);
// Why no server address can be trusted, as a failure's reason: on Unix, why the runtime
// folder is not the user's own.
std::optional<QString> instanceFolderFailure();
// Why folder is not one that only this user can open: a link, no folder, another user's, or
// open to others (its mode other than 0700). Nothing where the system has no such notion.
std::optional<QString> privateFolderFailure(const QString &folder);

// What a second start asks of the running front end: to come to the front and, when
// firmware is set, to load it.
struct HandOver {
    QString firmware; // empty: only to the front
};
// The request as one line, and back: nothing when the line is no request of this program, or
// names a firmware by a path that is not absolute.
QByteArray handOverMessage(const HandOver &handOver);
std::optional<HandOver> parseHandOver(QByteArrayView line);
// The running front end's answer once it has taken the request.
QByteArray handOverAnswer();

// A command-line run claims the program folder as the window does. It asks first which front
// end runs there, with a question that asks nothing of a window but its answer.
QByteArray presenceQuestion();
bool isPresenceQuestion(QByteArrayView line);
// A window's answer to that question.
QByteArray windowPresentAnswer();
// A command-line run's answer to every request, a window's hand-over included: it takes none.
QByteArray commandLineRunAnswer();
// What a start that meets a command-line run is told.
QString commandLineRunText();

// How long a start waits for the front end that listens in its program folder. It answers
// from its event loop, which on a busy machine may not run for a while: two seconds have been
// crossed with nothing wrong.
inline constexpr int instanceAnswerTimeoutMs = 10000;

// What a start is told, the window's or a command-line run's, that cannot be the one front end
// of its folder: the front end there did not answer in time; it cannot make sure that it runs
// only once (with the reason: a program of another user listens at address, or something that
// is no front end is in the way there).
QString notAnsweredText();
QString onlyOneAtATimeText();
QString cannotRunOnlyOnceText();
QString strangerListensText(const QString &address);
QString somethingInTheWayText(const QString &address);
