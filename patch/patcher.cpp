#include "patch/patcher.h"

#include "platform/backend.h"

Patcher::Patcher(QObject *parent)
    : QObject(parent)
{
}

std::optional<Failure> Patcher::start(const QString &firmwarePath, const QString &outputPath)
{
    auto *run = new BackendRun(this);
    connect(run, &BackendRun::ended, this, [this, run, outputPath](const RunEnd &end) {
        if (end.workersLeft) { // one of the processes it started may still write the output
            connect(run, &BackendRun::workersEnded, this, [this, run, outputPath, end] {
                run->deleteLater();
                RunEnd last = end;
                last.workersLeft = false;
                emit patcherEnded(outputPath, last);
            });
            return;
        }
        run->deleteLater();
        emit patcherEnded(outputPath, end);
    });
    connect(run, &BackendRun::failedToStart, this, [this, run, outputPath](const Failure &failure) {
        run->deleteLater();
        emit patcherFailedToStart(outputPath, failure);
    });
    connect(run, &BackendRun::notStartedYet, this, &Patcher::patcherNotStartedYet);
    if (auto failure = run->start(Backend::Patcher, {firmwarePath, outputPath}, findTerminal())) {
        delete run;
        return failure;
    }
    return std::nullopt;
}
