#include "app/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QPushButton>

#include "app/codelabelmodel.h"
#include "app/codelist.h"
#include "app/statusline.h"
#include "app/wholeboxstyle.h"
#include "app/windowaccessible.h"
#include "model/programinfo.h"
#include "platform/dialogs/fonts.h"
#include "platform/dialogs/messages.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

namespace {

// Geometry in device-independent pixels: the window's layout at 96 dots per inch.
constexpr QSize clientSize(280, 281);
// The list and the Patch button end at the same height, 8 + 244 = 227 + 25 = 252, and the
// right-hand column starts 8 pixels beyond the list, at 8 + 192 + 8 = 208. Change these numbers
// together.
constexpr QRect codesGeometry(8, 8, 192, 244);
constexpr int speedLeft = 208, speedTop = 8, speedStep = 17, speedWidth = 64, speedHeight = 13;
constexpr QRect loadGeometry(208, 198, 64, 25);
constexpr QRect patchGeometry(208, 227, 64, 25);
constexpr QRect statusGeometry(8, 260, 264, 13);

const QString speedCaptions[SpeedMask::boxCount] = {u" 1x"_s, u" 2x"_s, u" 4x"_s, u" 6x"_s,
                                                    u" 8x"_s};

} // namespace

// The controls must exist before they are ordered and connected, and createControls needs the
// session, whose state the label model is built on.
MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
    , session(new Session(this))
{
    describeMainWindowToAccessibility();
    setWindowTitle(programName());
    setFont(windowFont());
    setFixedSize(clientSize);
    setAcceptDrops(true);

    createControls();
    orderTabs();
    connectControls();
    connectSession();
}

void MainWindow::createControls()
{
    labels = new CodeLabelModel(session->state().rows, this);
    codes = new CodeList(this);
    codes->setObjectName(u"codes"_s);
    codes->setAccessibleName(tr("Media codes"));
    codes->setModel(labels);
    codes->setGeometry(codesGeometry);

    restoreOne = new QAction(tr("&Restore loaded speeds"), codes);
    restoreOne->setObjectName(u"restoreOne"_s);
    // Each command of the list's menu has a key that works anywhere in the window, shown in the
    // menu; the menu key, Shift+F10 or a right click on the list opens the menu.
    restoreOne->setShortcut(QKeySequence::Undo);
    restoreAll = new QAction(tr("Restore &all loaded speeds"), codes);
    restoreAll->setObjectName(u"restoreAll"_s);
    restoreAll->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    showOutput = new QAction(tr("Show Back-End &Output"), codes);
    showOutput->setObjectName(u"showOutput"_s);
    showOutput->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    for (QAction *action : {restoreOne, restoreAll, showOutput}) {
        action->setShortcutContext(Qt::WindowShortcut);
        codes->addAction(action);
    }
    // Ctrl+S and Ctrl+I wherever the focus is in the window.
    saveEdits = new QAction(tr("&Save Edits As\u2026"), this);
    saveEdits->setObjectName(u"saveEdits"_s);
    saveEdits->setShortcut(QKeySequence::Save);
    addAction(saveEdits);
    applyEdits = new QAction(tr("Apply &Edits from File\u2026"), this);
    applyEdits->setObjectName(u"applyEdits"_s);
    applyEdits->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    addAction(applyEdits);

    auto *boxStyle = new WholeBoxStyle(QApplication::style()->name());
    boxStyle->setParent(this);
    for (int i = 0; i < SpeedMask::boxCount; ++i) {
        spd[i] = new QCheckBox(speedCaptions[i], this);
        spd[i]->setObjectName(u"spd%1"_s.arg(i));
        spd[i]->setAccessibleName(speedCaptions[i].trimmed());
        spd[i]->setStyle(boxStyle);
        // A click ticks the box and leaves the keyboard with the list, whose keys (the arrows,
        // Ctrl+Z, the menu key) act on the selected code; Tab still reaches every box.
        spd[i]->setFocusPolicy(Qt::TabFocus);
        spd[i]->setGeometry(speedLeft, speedTop + i * speedStep, speedWidth, speedHeight);
        spd[i]->setEnabled(false);
    }

    load = new QPushButton(tr("&Load"), this);
    load->setObjectName(u"load"_s);
    load->setGeometry(loadGeometry);
    patch = new QPushButton(tr("&Patch"), this);
    patch->setObjectName(u"patch"_s);
    patch->setGeometry(patchGeometry);
    patch->setEnabled(false);

    status = new StatusLine(this);
    status->setObjectName(u"status"_s);
    status->setGeometry(statusGeometry);
    status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// setTabOrder puts its second widget right after its first, so the chain is built pair by pair
// from the front: list, boxes, Load, Patch. A new control needs its own link, in its place in this
// order.
void MainWindow::orderTabs()
{
    QWidget::setTabOrder(codes, spd[0]);
    for (int i = 1; i < SpeedMask::boxCount; ++i)
        QWidget::setTabOrder(spd[i - 1], spd[i]);
    QWidget::setTabOrder(spd[SpeedMask::boxCount - 1], load);
    QWidget::setTabOrder(load, patch);
    codes->setFocus();
}

void MainWindow::connectControls()
{
    // The list's click notification: a selection by mouse or keyboard.
    connect(codes->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::ShowSelectedCode);
    // clicked comes from the user's action and not from setChecked, so filling the boxes from a
    // code does not count as an edit.
    for (int i = 0; i < SpeedMask::boxCount; ++i)
        connect(spd[i], &QCheckBox::clicked, this, [this, i] { StoreSpeedSelection(i); });
    connect(codes, &CodeList::menuRequested, this, &MainWindow::showCodeMenu);
    connect(restoreOne, &QAction::triggered, this, &MainWindow::restoreSelectedCode);
    connect(restoreAll, &QAction::triggered, this, &MainWindow::restoreAllCodes);
    connect(showOutput, &QAction::triggered, this, &MainWindow::showBackendOutput);
    connect(saveEdits, &QAction::triggered, this, &MainWindow::saveEditsAs);
    connect(applyEdits, &QAction::triggered, this, &MainWindow::applyEditsFromFile);
    connect(load, &QPushButton::clicked, this, &MainWindow::LoadFirmware);
    connect(patch, &QPushButton::clicked, this, &MainWindow::PatchFirmware);
}

void MainWindow::connectSession()
{
    // Until the boxes show the new rows, a box click stores nothing.
    connect(session, &Session::rowsAboutToBeReplaced, this, [this] {
        editReady = false;
        labels->rowsAboutToBeReplaced();
    });
    connect(session, &Session::rowsReplaced, this, &MainWindow::rowsReplaced);
    connect(session, &Session::masksChanged, labels, &CodeLabelModel::speedsChanged);
    connect(session, &Session::tableAppeared, this, &MainWindow::PollAnalysis);
    // Only the final table holds every code that recovered edits may belong to.
    connect(session, &Session::tableFinal, this, &MainWindow::offerRecoveredEdits);
    connect(session, &Session::reported, this, &MainWindow::showReport);
    connect(session, &Session::lastRunChanged, this, &MainWindow::refreshBackendOutput);
}

// On a failure only the message is shown and the rest of the report is dropped; otherwise the
// whole report goes to showReport.
bool MainWindow::StartUp()
{
    editReady = false;
    const Report report = session->startUp();
    if (report.failure) {
        // No window is shown yet: the message stands on its own.
        reportFailure(nullptr, *report.failure);
        return false;
    }
    showReport(report);
    return true;
}

void MainWindow::finishStartUp()
{
    codes->setFont(listFont());
    // The labels get the font as the list holds it, after setFont has resolved it, so both work
    // with the same one.
    labels->setListFont(codes->font());
    session->removeStaleRuns();
}

const AppState &MainWindow::state() const
{
    return session->state();
}

// For C:/fw/a.bin this gives C:\fw on Windows.
QString MainWindow::dialogFolder() const
{
    const QString firmware = session->state().firmwarePath;
    return firmware.isEmpty() ? QString()
                              : QDir::toNativeSeparators(QFileInfo(firmware).absolutePath());
}

QString MainWindow::firmwareFilter()
{
    // The description shows the patterns as the system's own dialogs write them; Qt reads the
    // patterns from the last parentheses, which no translation changes.
    return tr("Firmwares") + u" (*.bin;*.exe) (*.bin *.exe)"_s;
}

void MainWindow::beginOperation()
{
    status->setEarlier(QString());
}

void MainWindow::showReport(const Report &report)
{
    if (report.earlier)
        status->setEarlier(*report.earlier);
    if (report.status)
        status->setStatus(*report.status, report.statusName);
    if (report.failure)
        reportFailure(this, *report.failure);
    if (report.statusAfterMessage)
        status->setStatus(*report.statusAfterMessage, report.statusName);
    if (report.warning)
        reportWarning(this, *report.warning);
    if (report.information)
        reportInformation(this, *report.information);
}

// The label model is told first, so that ShowSelectedCode works with the new rows. It is called
// directly because a model reset clears the selection without sending selectionChanged.
void MainWindow::rowsReplaced()
{
    labels->rowsReplaced();
    patch->setEnabled(session->state().codeCount() >= 1);
    ShowSelectedCode();
}

bool MainWindow::mayDiscardEdits(const QString &incoming)
{
    const int count = session->unwrittenEditCount();
    if (count == 0)
        return true;
    QString question;
    const QString name = QFileInfo(incoming).fileName();
    if (incoming.isEmpty())
        question = count == 1 ? tr("Discard the changes to 1 media code?")
                              : tr("Discard the changes to %1 media codes?").arg(count);
    else
        question =
            count == 1
                ? tr("Load %1 and discard the changes to 1 media code?").arg(name)
                : tr("Load %1 and discard the changes to %2 media codes?").arg(name).arg(count);
    switch (askToDiscard(this, question, tr("&Discard"), tr("&Save Edits As\u2026"))) {
    case DiscardAnswer::Discard:
        return true;
    case DiscardAnswer::SaveFirst:
        return saveEditsAs();
    case DiscardAnswer::Cancel:
        break;
    }
    return false;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (mayDiscardEdits()) {
        session->discardRecovery();
        event->accept();
    } else {
        event->ignore();
    }
}

bool MainWindow::mayEndWithTheDesktop(bool mayAsk)
{
    // Without a question the edits stay in their recovery file for the next start, the last
    // of them included.
    if (!mayAsk) {
        session->keepRecoveryNow();
        return true;
    }
    if (!mayDiscardEdits())
        return false;
    session->discardRecovery();
    return true;
}
