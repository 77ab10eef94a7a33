#include "patch/outputpath.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/files/samefile.h"
#include "platform/run/backend.h"

namespace {

#ifdef Q_OS_WIN
// Here "CONFIG.PL" and "config.pl" in one folder count as the same target; elsewhere they differ.
constexpr Qt::CaseSensitivity fileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity fileNameCase = Qt::CaseSensitive;
#endif

} // namespace

QStringList programFileNames()
{
    QStringList names{patchConfigFileName, codeTableFileName, consoleHostName};
    for (const OsFamily os : {OsFamily::Unix, OsFamily::Windows}) {
        for (const Backend backend : {Backend::Analyzer, Backend::Patcher})
            names.append(backendScriptName(backend, os));
    }
    return names;
}

bool isProgramsOwnFile(const QString &outputPath, const QString &programDir,
                       const QString &executablePath)
{
    const QDir folder(programDir);
    QStringList own;
    for (const QString &name : programFileNames())
        own.append(folder.filePath(name));
    if (!executablePath.isEmpty()) {
        own.append(executablePath);
        own.append(folder.filePath(QFileInfo(executablePath).fileName()));
#ifdef Q_OS_WIN
        // Its console twin, which cmd.exe finds first.
        own.append(
            folder.filePath(QFileInfo(executablePath).completeBaseName() + QStringLiteral(".com")));
#endif
    }
    // An output that exists is compared as the file the system reaches, whatever the links
    // on the way say as text.
    const QString landing = writeTarget(outputPath);
    return std::any_of(own.cbegin(), own.cend(), [&](const QString &file) {
        return writeTarget(file).compare(landing, fileNameCase) == 0 ||
               isSameFile(outputPath, file) || isSameFile(landing, file);
    });
}

std::optional<Failure> refusedOutputPath(const QString &outputPath, const QString &programDir)
{
    if (!isProgramsOwnFile(outputPath, programDir, QCoreApplication::applicationFilePath()))
        return std::nullopt;
    return Failure{
        QCoreApplication::translate("OutputPath", "The patched firmware cannot be written to %1.")
            .arg(outputPath),
        QCoreApplication::translate(
            "OutputPath", "It is one of the program's own files. Choose another output file.")};
}

std::optional<Failure> refusedEditsPath(const QString &editsPath, const QString &programDir,
                                        const QString &firmwarePath)
{
    const auto refused = [&editsPath](const QString &reason) {
        return Failure{QCoreApplication::translate("OutputPath", "The edits cannot be saved to %1.")
                           .arg(editsPath),
                       reason};
    };
    if (isProgramsOwnFile(editsPath, programDir, QCoreApplication::applicationFilePath()))
        return refused(QCoreApplication::translate(
            "OutputPath", "It is one of the program's own files. Choose another file."));
    // An empty firmwarePath skips this test. refusedOutputPath has no such test, as it is not
    // given the firmware's path.
    if (!firmwarePath.isEmpty() && isSameFile(editsPath, firmwarePath))
        return refused(QCoreApplication::translate(
            "OutputPath", "It is the firmware that is loaded. Choose another file."));
    return std::nullopt;
}
