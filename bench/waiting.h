#pragma once

// The window waiting for the analyzer's table, as it does behind an analyzer that takes its
// time, so that a read can be timed from the moment the table is in place.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QString>

#include "app/mainwindow.h"
#include "platform/dialogs/filedialog.h"
#include "session/session.h"

namespace probe {

// Where a benchmark keeps the table while the window waits; Load deletes a table it finds.
inline const QString readyTableName = QStringLiteral("table.ready");

// Puts a firmware and an analyzer that ends at once without a table into dir.
inline void writeSilentAnalyzer(const QString &dir)
{
    for (const auto &[name, content] :
         {std::pair{"firmware.bin", "firmware"}, std::pair{"analyze.sh", "exit 0\n"}}) {
        QFile file(QDir(dir).filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) < 0)
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }
}

// Load, with the file dialog answered through its seam by dir's firmware.bin, and the event
// loop run until the session reports the end of its analyzer, for up to 10 s: the window then
// waits for the table. False when no end came.
inline bool loadAndAwaitAnalyzerEnd(MainWindow &window, const QString &dir)
{
    auto *session = window.findChild<Session *>();
    auto *load = window.findChild<QPushButton *>(QStringLiteral("load"));
    if (!session || !load)
        qFatal("the window has no session or no Load button");
    bool ended = false;
    const QMetaObject::Connection connection =
        QObject::connect(session, &Session::reported, [&ended](const Report &) { ended = true; });
    FileDialogSeam::queueAnswer(QDir(dir).filePath(QStringLiteral("firmware.bin")));
    load->click();
    const QDeadlineTimer deadline(10000);
    while (!ended && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    QObject::disconnect(connection);
    return ended;
}

} // namespace probe
