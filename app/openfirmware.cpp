// Firmwares named outside the Open dialog: on the command line and by drag and drop.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include <utility>

#include "app/filedrop.h"
#include "app/mainwindow.h"
#include "session/session.h"

// The one way in for a firmware named outside the Open dialog: the command line, a drop and
// a firmware that another start handed over. Its callers ask about unsaved edits first.
void MainWindow::openFirmware(const QString &path)
{
    beginOperation();
    showReport(session->loadNamed(path));
}

void MainWindow::takeHandOver(const QString &firmware)
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // A dialog that waits for an answer stays in front of the window.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
    if (firmware.isEmpty())
        return;
    // One hand-over waits at a time: a newer one takes the place of the waiting one, so that
    // however many come while a dialog or the question about the edits is open, one question
    // is asked, for the newest firmware.
    const bool oneWaits = !handOverWaiting.isEmpty();
    handOverWaiting = firmware;
    if (oneWaits)
        return;
    // Once no dialog waits for an answer, as for a drop; the dialog's answer comes first.
    auto *waiting = new QTimer(this);
    waiting->setInterval(200);
    const auto tryOpen = [this, waiting] {
        if (QApplication::activeModalWidget() || handOverWaiting.isEmpty())
            return;
        waiting->deleteLater();
        waiting->stop();
        // A hand-over that comes while the question is open takes the waiting one's place, and
        // the newest is loaded: the edits that the user lets go are gone for any of them.
        const bool mayGo = mayDiscardEdits(handOverWaiting);
        const QString newest = std::exchange(handOverWaiting, QString());
        if (mayGo)
            openFirmware(newest);
    };
    connect(waiting, &QTimer::timeout, this, tryOpen);
    waiting->start();
    QTimer::singleShot(0, waiting, tryOpen);
}

namespace {

// A drop is taken only when it names one local file and no dialog is waiting for an answer.
bool takesDrop(const QMimeData *data)
{
    return data && !QApplication::activeModalWidget() && !droppedFile(*data).isEmpty();
}

} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Entering is the first move: the same answer.
    dragMoveEvent(event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (takesDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    if (!takesDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // After the drop has ended, so that a message box does not hold the dragging program.
    QTimer::singleShot(0, this, [this, path = droppedFile(*event->mimeData())] {
        if (!QApplication::activeModalWidget() && mayDiscardEdits(path))
            openFirmware(path);
    });
}
