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
        run->deleteLater();
        emit patcherEnded(outputPath, end);
    });
    connect(run, &BackendRun::failedToStart, this, [this, run, outputPath](const Failure &failure) {
        run->deleteLater();
        emit patcherFailedToStart(outputPath, failure);
    });
    if (auto failure = run->start(Backend::Patcher, {firmwarePath, outputPath}, findTerminal())) {
        delete run;
        return failure;
    }
    return std::nullopt;
}
