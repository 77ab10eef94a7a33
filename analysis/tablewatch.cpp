#include "analysis/tablewatch.h"

#include <QDir>
#include <QFileSystemWatcher>
#include <QTimer>

#include "analysis/tablefile.h"
#include "platform/files/changeevents.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int pollInterval = 100;       // milliseconds
constexpr int unheardPollInterval = 15; // where the folder's change events cannot be trusted

} // namespace

TableWatch::TableWatch(QObject *parent)
    : QObject(parent)
    , ticker(new QTimer(this))
    , watcher(new QFileSystemWatcher(this))
{
    ticker->setObjectName(u"ticker"_s);
    ticker->setInterval(pollInterval);
    connect(ticker, &QTimer::timeout, this, &TableWatch::poll);
    watcher->setObjectName(u"watcher"_s);
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, &TableWatch::poll);
    connect(watcher, &QFileSystemWatcher::fileChanged, this, &TableWatch::poll);
}

void TableWatch::start(const QString &folder)
{
    stop();
    tablePath = QDir(folder).filePath(codeTableFileName);
    table = FileLook(tablePath);
    analyzerRuns = true;
    watcher->addPath(folder);
    ticker->setInterval(changeEventsTrusted(folder) ? pollInterval : unheardPollInterval);
    ticker->start();
}

void TableWatch::stop()
{
    told.reset();
    ticker->stop();
    unwatch();
}

bool TableWatch::isWaiting() const
{
    return ticker->isActive();
}

bool TableWatch::analyzerEnded()
{
    analyzerRuns = false;
    // A table written just before the end is read, not reported missing.
    poll();
    return isWaiting() && !told;
}

void TableWatch::poll()
{
    if (!isWaiting())
        return;
    // The tick looks often where the folder's change events cannot be trusted: one system
    // call when nothing is there.
    const std::optional<FileLook::State> now = table.look();
    if (!now)
        return;
    const bool running = analyzerRuns;
    if (running && now->size == 0)
        return;
    // A table first seen after the analyzer's end ends the wait, and nothing asks of it again.
    bool changed = true;
    if (running || told) {
        const Seen seen{now->size, now->modified};
        changed = !told || *told != seen;
        told = seen;
    }
    // While the analyzer runs, the table may yet be written in place; once it has ended, the
    // wait is over.
    if (running && changed && !watcher->files().contains(tablePath))
        watcher->addPath(tablePath);
    if (!running)
        endWaiting();
    if (changed)
        emit tableAppeared();
    if (!running)
        emit tableFinal();
}

void TableWatch::endWaiting()
{
    ticker->stop();
    // After the table it waited for is on the screen: a watch is slow to remove.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!isWaiting())
                unwatch();
        },
        Qt::QueuedConnection);
}

void TableWatch::unwatch()
{
    if (const QStringList watched = watcher->directories() + watcher->files(); !watched.isEmpty())
        watcher->removePaths(watched);
}
