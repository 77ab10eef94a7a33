// Firmwares named outside the Open dialog: the command line's and a dropped file, and a choice
// that takes effect only once the program folder is current again.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "app/filedrop.h"
#include "app/mainwindow.h"
#include "platform/files/programdir.h"
#include "windowdriver.h"

using namespace Qt::StringLiterals;

namespace {

// Two records, which is where the "(2 codes)" in the expected status texts comes from.
const QByteArray twoCodes = tableRecord("AAA01", "Alpha disc        -R", '-', 3) +
                            tableRecord("BBB02", "Beta disc       +R/W", '+', 6);

// The caller has to keep the result alive while the events are sent, as a drag event holds a bare
// pointer to its data.
std::unique_ptr<QMimeData> urlsOf(const QList<QUrl> &urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

// Sends a drag onto the list and, when it is taken, the drop; true when the drop was accepted.
bool dragOnto(QWidget *target, const QMimeData *data)
{
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A real drag delivers no drop to a target that refused it on entry, so none is sent here
    // either.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace

class OpenFirmwareTest : public WindowTest {
    Q_OBJECT

private slots:
    void commandLineFirmware_loadsAsIfChosen()
    {
        QTemporaryDir elsewhere;
        // The space in the name matters: the path must reach the analyzer as one argument, which
        // the single-element list expected below confirms.
        const QString firmware = QDir::toNativeSeparators(elsewhere.filePath(u"my fw.BIN"_s));
        // The firmware may be empty, since the table comes from the analyzer written on the next
        // line and not from this file.
        QVERIFY(QFile(firmware).open(QIODevice::WriteOnly));
        ui->dir.writeAnalyzer(twoCodes);
        ui->window.openFirmware(firmware);

        // Not polled, because the path has to be recorded by the time openFirmware() returns.
        QCOMPARE(ui->state().firmwarePath, firmware);
        QUARNEL_TRY_COMPARE(ui->status(), u"my fw.BIN (2 codes)"_s);
        QCOMPARE(ui->dir.backendStarts(ProgramDirFixture::analyzer()),
                 QList<QStringList>{{QDir::toNativeSeparators(firmware)}});
        QCOMPARE(QDir::current().canonicalPath(), QDir(ui->dir.path()).canonicalPath());
        QVERIFY(ui->patch()->isEnabled());
        QVERIFY(ui->messages.isEmpty());
        // Checked before loadDialogFolder(), which brings up a Load dialog of its own and would
        // add a request.
        QVERIFY(FileDialogSeam::takeRequests().isEmpty());
        // The next Load dialog opens in the folder of the firmware that was named from outside.
        QCOMPARE(ui->loadDialogFolder(), QDir::toNativeSeparators(elsewhere.path()));
    }

    void unreadableFirmware_isReported_andTheWindowStaysIdle_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isFolder");
        QTest::newRow("missing") << u"NOPE.BIN"_s << false;
        QTest::newRow("a folder") << u"FOLDER.BIN"_s << true;
    }
    void unreadableFirmware_isReported_andTheWindowStaysIdle()
    {
        QFETCH(QString, name);
        QFETCH(bool, isFolder);
        // A folder exists under the given name but cannot be read as a file, so a mere check for
        // existence would let it through. The "missing" row creates nothing.
        if (isFolder)
            QVERIFY(QDir(ui->dir.path()).mkdir(name));
        // The analyzer is put in place so that the zero starts counted at the end show that it was
        // not called, and not merely that there was none to call.
        ui->dir.writeBackend(ProgramDirFixture::analyzer());
        const QString path = QDir::toNativeSeparators(ui->dir.file(name));
        ui->window.openFirmware(path);

        QCOMPARE(ui->messages.size(), 1);
        QVERIFY(ui->messages[0].isError);
        QCOMPARE(ui->messages[0].text, u"Could not open %1."_s.arg(path));
        QVERIFY(!ui->messages[0].reason.isEmpty());
        QCOMPARE(ui->status(), u"Click 'Load' to select a firmware."_s);
        QVERIFY(ui->state().firmwarePath.isEmpty());
        // Neither the timer nor a back end may have been started for a firmware that cannot be
        // opened.
        QVERIFY(!ui->ticker()->isActive());
        QCOMPARE(ui->analyzerRuns(), 0);
        QVERIFY(ui->dir.backendStarts(ProgramDirFixture::analyzer()).isEmpty());
    }

    void droppedFile_takesOneLocalFileOnly_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<bool>("taken");
        // The temporary folder really exists, which the "a folder" row needs in order to be
        // recognised as one. The .BIN files are not created here, so being taken does not depend
        // on the file existing.
        const QString dir = QDir::tempPath();
        QTest::newRow("one local file")
            << QList<QUrl>{QUrl::fromLocalFile(dir + u"/A.BIN"_s)} << true;
        QTest::newRow("two files") << QList<QUrl>{QUrl::fromLocalFile(dir + u"/A.BIN"_s),
                                                  QUrl::fromLocalFile(dir + u"/B.BIN"_s)}
                                   << false;
        QTest::newRow("a folder") << QList<QUrl>{QUrl::fromLocalFile(dir)} << false;
        QTest::newRow("a web address")
            << QList<QUrl>{QUrl(u"https://example.org/A.BIN"_s)} << false;
        QTest::newRow("nothing") << QList<QUrl>{} << false;
    }
    void droppedFile_takesOneLocalFileOnly()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(bool, taken);
        const auto data = urlsOf(urls);
        // The rule is checked twice, in droppedFile() itself and through the events, so that the
        // two cannot drift apart.
        QCOMPARE(!droppedFile(*data).isEmpty(), taken);
        // A list view receives its drags on the viewport, so they are sent there and the list has
        // to let them pass to the program's handling.
        QCOMPARE(dragOnto(ui->codes()->viewport(), data.get()), taken);
    }

    void droppedFirmware_isLoaded()
    {
        const auto data =
            urlsOf({QUrl::fromLocalFile(ui->dir.writeFirmware(u"dropped.bin"_s, twoCodes))});
        QVERIFY(dragOnto(ui->codes()->viewport(), data.get()));
        QUARNEL_TRY_COMPARE(ui->status(), u"dropped.bin (2 codes)"_s);
        QCOMPARE(ui->state().firmwarePath,
                 QDir::toNativeSeparators(ui->dir.file(u"dropped.bin"_s)));
    }

    void dropWhileADialogIsOpen_isRefused()
    {
        ui->dir.write(u"dropped.bin"_s, "firmware");
        const auto data = urlsOf({QUrl::fromLocalFile(ui->dir.file(u"dropped.bin"_s))});
        QDialog dialog(&ui->window);
        dialog.setModal(true);
        dialog.show();
        QUARNEL_TRY_VERIFY(QApplication::activeModalWidget());
        QVERIFY(!dragOnto(&ui->window, data.get()));
        dialog.close();
        QCOMPARE(ui->status(), u"Click 'Load' to select a firmware."_s);
    }

    void failedReturnToTheProgramFolder_keepsTheEarlierChoice()
    {
        ui->loadTable(twoCodes, u"OLD.BIN"_s);
        ui->clickEntry(0);
        ui->box(2)->click(); // an edit of the old table
        // The program folder goes away under the running program.
        const QString folder = QDir(ui->dir.path()).absolutePath();
        // Windows renames no folder that is current.
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
        // With the folder renamed, the return to it after the dialog must fail. It is renamed back
        // right after the click, because the later steps need its files again.
        QVERIFY(QDir().rename(folder, folder + u".away"_s));
        QTemporaryDir elsewhere;
        MessageSeam::queueAnswer(true); // the edit may go
        ui->clickLoad(elsewhere.filePath(u"NEW.BIN"_s));
        QVERIFY(QDir().rename(folder + u".away"_s, folder));
        QCOMPARE(ui->messages.size(), 1);
        // dir.path() ends in a separator and the message names the folder without it, hence
        // chopped(1).
        QCOMPARE(ui->messages[0].text, u"Could not make the program directory %1 current."_s.arg(
                                           ui->dir.path().chopped(1)));
        // The new choice must not be half taken: path and name both still belong to OLD.BIN, and
        // NEW.BIN appears in neither.
        QCOMPARE(ui->state().firmwarePath, QDir::toNativeSeparators(ui->dir.file(u"OLD.BIN"_s)));
        QCOMPARE(ui->state().firmwareName, u"OLD.BIN"_s);
        MessageSeam::queueAnswer(true); // asked again; its dialog is cancelled
        // The edit is still pending, so Load asks about it once more, which is why an answer was
        // queued above. The dialog then starts in the folder of OLD.BIN and not in that of the
        // failed choice.
        QCOMPARE(ui->loadDialogFolder(), QDir::toNativeSeparators(QDir(ui->dir.path()).path()));

        // Back in the folder, Patch still pairs the old table's edit with its own firmware.
        ui->dir.writeBackend(ProgramDirFixture::patcher());
        ui->clickPatch(ui->dir.file(u"out.bin"_s));
        // The patcher starts some time after the click, so its start is polled for; the first
        // argument of that start is the firmware path.
        QUARNEL_TRY_COMPARE(ui->dir.backendStarts(ProgramDirFixture::patcher()).size(), 1);
        QCOMPARE(ui->dir.backendStarts(ProgramDirFixture::patcher()).first().first(),
                 QDir::toNativeSeparators(ui->dir.file(u"OLD.BIN"_s)));
    }
};

QTEST_MAIN(OpenFirmwareTest)
#include "tst_openfirmware.moc"
