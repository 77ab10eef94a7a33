/*
 * Accepts a drag only if it holds exactly one URL, of a local file; otherwise the path comes back
 * empty.
 */
#include "app/filedrop.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

QString droppedFile(const QMimeData &data)
{
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    const QString path = urls.first().toLocalFile();
    if (path.isEmpty() || QFileInfo(path).isDir())
        return {};
    return QDir::toNativeSeparators(path);
}
