#include "patch/patcher.h"

#include "platform/run/backend.h"

Patcher::Patcher(QObject *parent)
    : QObject(parent)
{
}

std::optional<Failure> Patcher::start(int number, const QString &firmwarePath,
                                      const QString &outputPath)
{
    auto *run = new BackendRun(this);
    connect(run, &BackendRun::ended, this, [this, run, number, outputPath](const RunEnd &end) {
        if (end.workersLeft) { // one of the processes it started may still write the output
            connect(run, &BackendRun::workersEnded, this, [this, run, number, outputPath, end] {
                run->deleteLater();
                RunEnd last = end;
                last.workersLeft = false;
                emit patcherEnded(number, outputPath, last);
            });
            return;
        }
        run->deleteLater();
        emit patcherEnded(number, outputPath, end);
    });
    connect(run, &BackendRun::failedToStart, this,
            [this, run, number, outputPath](const Failure &failure) {
                run->deleteLater();
                emit patcherFailedToStart(number, outputPath, failure);
            });
    connect(run, &BackendRun::notStartedYet, this, &Patcher::patcherNotStartedYet);
    if (auto failure = run->start(Backend::Patcher, {firmwarePath, outputPath}, findTerminal())) {
        delete run;
        return failure;
    }
    return std::nullopt;
}

std::optional<Failure> Patcher::stopAll()
{
    std::optional<Failure> failure;
    for (BackendRun *run : findChildren<BackendRun *>(Qt::FindDirectChildrenOnly)) {
        run->disconnect(this);
        if (std::optional<Failure> left = run->stop(); left && !failure)
            failure = left;
        run->deleteLater();
    }
    return failure;
}
