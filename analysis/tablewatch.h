#pragma once

#include <QObject>
#include <QString>

#include <QtGlobal>

#include <optional>

#include "platform/files/changeevents.h"

class QFileSystemWatcher;
class QTimer;

// The program folder watched until the analyzer's table is there. A change in the folder or
// the table is looked at at once; the tick looks every 100 ms as well, and every 15 ms on
// file systems whose change events cannot be trusted (network shares, FUSE). While the
// analyzer runs, an empty table is not taken, as it may be one still being written, and a
// table that changes after it was read is told of again, so that it is read once more. The
// watch ends once the analyzer has ended and its table has been told of.
class TableWatch : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TableWatch)

public:
    explicit TableWatch(QObject *parent = nullptr);

    // Watches the folder, an absolute path, for the table of an analyzer that has started.
    void start(const QString &folder);
    void stop();
    // Whether the table is watched: not yet there, or there while the analyzer still runs.
    bool isWaiting() const;
    // The analyzer has ended, with every process it started: a table there now is its final
    // one, and is looked for at once. Whether the wait goes on with no table told of.
    bool analyzerEnded();
    // The table could not be read just now: it is told of again at the next look.
    void lookAgain() { told.reset(); }

signals:
    // The table is in the folder; the wait is over.
    void tableAppeared();
    // The analyzer has ended, and the table as last told of is its final one.
    void tableFinal();

private:
    // Looks for the table now; ends the wait when it is there.
    void poll();
    // Ends a wait that found its table, the watches removed once the table is shown.
    void endWaiting();
    void unwatch();

    // What tells one state of the table from another.
    struct Seen {
        qint64 size = -1;
        qint64 modified = 0; // milliseconds since the epoch
        bool operator==(const Seen &) const = default;
    };

    QTimer *ticker = nullptr;
    QFileSystemWatcher *watcher = nullptr;
    QString tablePath;
    FileLook table;
    bool analyzerRuns = false;
    // The table's state when it was last told of while it could still change; none before
    // that.
    std::optional<Seen> told;
};
