#include "patch/outputpath.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/samefile.h"

namespace {

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity fileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity fileNameCase = Qt::CaseSensitive;
#endif

// Where a write to path lands: links at the path followed (a dangling one too, since writing
// creates its target), then the folder resolved as the system resolves it ("link/.." is the
// folder above the link's target, not the link's own folder), then the name.
QString landingPath(const QString &path)
{
    QString target = QDir::fromNativeSeparators(path);
    for (int depth = 0; depth < 40 && QFileInfo(target).isSymLink(); ++depth)
        target = QDir::fromNativeSeparators(QFileInfo(target).symLinkTarget());
    const qsizetype slash = target.lastIndexOf(u'/');
    // The folder keeps its slash: "/" and "C:/" stay roots.
    const QString folderPart = slash < 0 ? QStringLiteral(".") : target.left(slash + 1);
    const QString folder = QFileInfo(folderPart).canonicalFilePath();
    return QDir(folder.isEmpty() ? QFileInfo(folderPart).absoluteFilePath() : folder)
        .filePath(target.mid(slash + 1));
}

} // namespace

QStringList programFileNames()
{
    return {QStringLiteral("config.pl"),  QStringLiteral("fe_input.dat"),
            QStringLiteral("analyze.sh"), QStringLiteral("analyze.bat"),
            QStringLiteral("quarnel.sh"), QStringLiteral("quarnel.bat")};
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
    }
    const QString landing = landingPath(outputPath);
    return std::any_of(own.cbegin(), own.cend(), [&](const QString &file) {
        return landingPath(file).compare(landing, fileNameCase) == 0 || isSameFile(landing, file);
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
