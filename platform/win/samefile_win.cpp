#include "platform/samefile.h"

#include <QDir>
#include <QFileInfo>

bool isSameFile(const QString &a, const QString &b)
{
    // The file system ignores case, and so does this comparison.
    const QString first = QFileInfo(a).canonicalFilePath();
    return !first.isEmpty() &&
           first.compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
}

QString writeTarget(const QString &path)
{
    QString target = QDir::fromNativeSeparators(path);
    for (int depth = 0; depth < 40 && QFileInfo(target).isSymLink(); ++depth)
        target = QDir::fromNativeSeparators(QFileInfo(target).symLinkTarget());
    const qsizetype slash = target.lastIndexOf(u'/');
    // The folder keeps its slash: "C:/" stays a root.
    const QString folderPart = slash < 0 ? QStringLiteral(".") : target.left(slash + 1);
    const QString folder = QFileInfo(folderPart).canonicalFilePath();
    return QDir(folder.isEmpty() ? QFileInfo(folderPart).absoluteFilePath() : folder)
        .filePath(target.mid(slash + 1));
}
