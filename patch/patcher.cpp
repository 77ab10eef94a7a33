#include "patch/patcher.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "platform/backend.h"

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Patcher", text);
}

} // namespace

PatchReport patchReport(const QString &outputPath, const RunEnd &end, bool outputExists)
{
    const QString name = QFileInfo(outputPath).fileName();
    if (!end.exitStatus)
        return {{}, Failure{tr("The patcher was ended before it finished."), {}, end.lastLines}};
    if (*end.exitStatus != 0)
        return {{},
                Failure{tr("The patcher ended with exit status %1.").arg(*end.exitStatus),
                        {},
                        end.lastLines}};
    if (!outputExists)
        return {tr("The patcher ended, but %1 is missing.").arg(name), std::nullopt};
    return {tr("Patched firmware written to %1.").arg(name), std::nullopt};
}

Patcher::Patcher(QObject *parent)
    : QObject(parent)
{
}

std::optional<Failure> Patcher::start(const QString &firmwarePath, const QString &outputPath)
{
    auto *run = new BackendRun(this);
    connect(run, &BackendRun::ended, this, [this, run, outputPath](const RunEnd &end) {
        run->deleteLater();
        emit patcherEnded(patchReport(outputPath, end, QFileInfo::exists(outputPath)));
    });
    connect(run, &BackendRun::failedToStart, this, [this, run](const Failure &failure) {
        run->deleteLater();
        emit patcherFailedToStart(failure);
    });
    if (auto failure = run->start(Backend::Patcher, {firmwarePath, outputPath}, findTerminal())) {
        delete run;
        return failure;
    }
    return std::nullopt;
}
