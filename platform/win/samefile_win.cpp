#include "platform/samefile.h"

#include <QFileInfo>

bool isSameFile(const QString &a, const QString &b)
{
    // The file system ignores case, and so does this comparison.
    const QString first = QFileInfo(a).canonicalFilePath();
    return !first.isEmpty() &&
           first.compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
}
