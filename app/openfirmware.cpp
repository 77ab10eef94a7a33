// Firmwares named outside the Open dialog: on the command line and by drag and drop.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include "app/filedrop.h"
#include "app/mainwindow.h"
#include "session/session.h"

void MainWindow::openFirmware(const QString &path)
{
    beginOperation();
    showReport(session->loadNamed(path));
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
        if (!QApplication::activeModalWidget())
            openFirmware(path);
    });
}
