// Keeping the user's work: the question before unwritten edits go, several codes edited at
// once, and edits saved to a file and applied to the next firmware.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include "app/mainwindow.h"
#include "editor/speedboxes.h"
#include "session/recovery.h"
#include "windowdriver.h"

using namespace Qt::StringLiterals;

namespace {

const QByteArray table = tableRecord("ORD21", "Ordinary 21       -R", '-', 21) +
                         tableRecord("PLUS6", "Plus 6          +R/W", '+', 6) +
                         tableRecord("ORD1", "Ordinary 1       -RW", '-', 1) +
                         tableRecord("PLUS3", "Plus 3          +R/W", '+', 3) +
                         tableRecord("ORD16", "Ordinary 16       -R", '-', 16);

// The next firmware: ORD1 is gone, PLUS6 and ORD21 moved, NEW7 came.
const QByteArray nextTable = tableRecord("NEW7", "New 7             -R", '-', 7) +
                             tableRecord("PLUS6", "Plus 6          +R/W", '+', 6) +
                             tableRecord("ORD21", "Ordinary 21       -R", '-', 21);

// Steps of a selection: "all" (Ctrl+A), "home" (Home), "click N", "ctrl N" (Ctrl+click),
// "shift N" (Shift+click) and "tick B" (a click on box B).
using Steps = QStringList;

// The state of each check box as its style was last asked to draw it on the screen.
class PaintedStates : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    Qt::CheckState last(const QWidget *box) const
    {
        const QStyle::State state = m_last.value(box);
        if (state.testFlag(QStyle::State_NoChange))
            return Qt::PartiallyChecked;
        return state.testFlag(QStyle::State_On) ? Qt::Checked : Qt::Unchecked;
    }
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_CheckBox)
            m_last.insert(widget, option->state);
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    mutable QHash<const QWidget *, QStyle::State> m_last;
};

Qt::CheckState accessible(QCheckBox *box)
{
    const QAccessible::State state = QAccessible::queryAccessibleInterface(box)->state();
    if (state.checkStateMixed)
        return Qt::PartiallyChecked;
    return state.checked ? Qt::Checked : Qt::Unchecked;
}

} // namespace

class KeepEditsTest : public WindowTest {
    Q_OBJECT

protected:
    void arrange() override
    {
        ui->loadTable(table);
        FileDialogSeam::takeRequests();
    }

private slots:
    // Each place that would replace the table or end the program asks first; Cancel keeps
    // the table, the edits and the window as they were.
    void unwrittenEdits_areAskedFor_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("discard");
        for (const char *place : {"Load", "drop", "hand-over", "close", "logout"}) {
            QTest::addRow("%s, Discard", place) << QString::fromLatin1(place) << true;
            QTest::addRow("%s, Cancel", place) << QString::fromLatin1(place) << false;
        }
    }
    void unwrittenEdits_areAskedFor()
    {
        QFETCH(QString, place);
        QFETCH(bool, discard);
        editTwoCodes();
        const QList<qint16> edited = ui->speedMasks();
        const QString next =
            QDir::toNativeSeparators(ui->dir.writeFirmware(u"NEXT.BIN"_s, nextTable));

        MessageSeam::queueAnswer(discard);
        QStringList asked;
        if (place == u"Load"_s) {
            if (discard)
                FileDialogSeam::queueAnswer(next);
            ui->load()->click();
            asked = MessageSeam::takeQuestions();
            // The question comes before the Open dialog, which Cancel never opens.
            QCOMPARE(FileDialogSeam::takeRequests().size(), discard ? 1 : 0);
        } else if (place == u"drop"_s) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(next)});
            const QPoint at = ui->codes()->viewport()->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(ui->codes()->viewport(), &enter);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(ui->codes()->viewport(), &drop);
            QVERIFY(drop.isAccepted());
            QUARNEL_TRY_VERIFY(!(asked += MessageSeam::takeQuestions()).isEmpty());
        } else if (place == u"hand-over"_s) {
            // As the hand-over from another start of the program does it.
            const bool mayGo = ui->window.mayDiscardEdits(next);
            QCOMPARE(mayGo, discard);
            if (mayGo)
                ui->window.openFirmware(next);
            asked = MessageSeam::takeQuestions();
        } else if (place == u"logout"_s) {
            // As the desktop's request before it ends the session does it.
            QCOMPARE(ui->window.mayEndWithTheDesktop(true), discard);
            asked = MessageSeam::takeQuestions();
        } else {
            QCOMPARE(ui->window.close(), discard);
            asked = MessageSeam::takeQuestions();
        }
        // A firmware that comes in by itself is named.
        const bool named = place == u"drop"_s || place == u"hand-over"_s;
        QCOMPARE(asked, QStringList{named ? u"Load NEXT.BIN and discard the changes to 2 media "
                                            "codes?"_s
                                          : u"Discard the changes to 2 media codes?"_s});

        if (place == u"close"_s) {
            QCOMPARE(ui->window.isVisible(), !discard);
        } else if (place == u"logout"_s) {
            QVERIFY(ui->window.isVisible()); // the desktop ends the program
        } else if (discard) {
            QUARNEL_TRY_COMPARE(ui->status(), u"NEXT.BIN (3 codes)"_s);
        }
        if (!discard) {
            QCOMPARE(ui->state().firmwareName, u"FW123.BIN"_s);
            QCOMPARE(ui->speedMasks(), edited);
            QCOMPARE(ui->status(), u"FW123.BIN (5 codes)"_s);
        }
    }

    // Hand-overs that come while a dialog is open wait for it, and the newest takes the place
    // of the others: one question, one Load, of the newest firmware.
    void handOversAtOnce_askOnce_forTheNewest()
    {
        editTwoCodes();
        QDialog dialog(&ui->window);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QUARNEL_TRY_VERIFY(QApplication::activeModalWidget() == &dialog);
        QString newest;
        for (int i = 0; i < 20; ++i) {
            newest =
                QDir::toNativeSeparators(ui->dir.writeFirmware(u"NEXT%1.BIN"_s.arg(i), nextTable));
            ui->window.takeHandOver(newest);
        }
        MessageSeam::queueAnswer(true);
        dialog.close();
        QUARNEL_TRY_COMPARE(ui->status(), u"NEXT19.BIN (3 codes)"_s);
        QCOMPARE(MessageSeam::takeQuestions(),
                 QStringList{u"Load NEXT19.BIN and discard the changes to 2 media codes?"_s});
        QCOMPARE(ui->dir.backendStarts(ProgramDirFixture::analyzer()).last(), QStringList{newest});
    }

    // Nothing to lose, nothing asked: a question here would stop the test run.
    void noQuestion_whenEveryEditIsWrittenOrUndone_data()
    {
        QTest::addColumn<bool>("patched");
        QTest::newRow("edits set back to the loaded speeds") << false;
        QTest::newRow("after a successful patch") << true;
    }
    void noQuestion_whenEveryEditIsWrittenOrUndone()
    {
        QFETCH(bool, patched);
        editTwoCodes();
        if (patched) {
            ui->dir.writeBackend(ProgramDirFixture::patcher(),
                                 ProgramDirFixture::copyConfigToOutput());
            ui->clickPatch(ui->dir.file(u"out.bin"_s));
            QUARNEL_TRY_COMPARE(ui->status(), u"Patched firmware written to out.bin."_s);
            // The marks still show what differs from the loaded firmware.
            QVERIFY(ui->codes()->model()->index(0, 0).data(Qt::FontRole).isValid());
        } else {
            ui->clickEntry(0);
            ui->box(4)->click();
            ui->clickEntry(2);
            ui->box(3)->click();
            QCOMPARE(ui->speedMasks(), ui->loadedMasks());
        }
        ui->clickLoad(QString());
        QVERIFY(MessageSeam::takeQuestions().isEmpty());

        // A further edit is asked for alone.
        ui->clickEntry(4);
        ui->box(0)->click();
        MessageSeam::queueAnswer(false);
        QVERIFY(!ui->window.close());
        QCOMPARE(MessageSeam::takeQuestions(),
                 QStringList{u"Discard the changes to 1 media code?"_s});
    }

    // Three codes ticked to 8x by one click: three entries for Patch. A partly ticked box is
    // ticked for all by a click, and then behaves as a plain box.
    void oneClick_editsEverySelectedCode()
    {
        ui->clickEntry(1);
        QTest::mouseClick(ui->codes()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          entryCentre(3));
        QCOMPARE(ui->selectedRows(), (QList<int>{1, 2, 3}));
        QCOMPARE(ui->box(4)->checkState(), Qt::Unchecked);
        QCOMPARE(ui->box(2)->checkState(), Qt::PartiallyChecked); // 4x: PLUS6 alone

        ui->box(4)->click();
        // A plus-format code's edit drops the 1x bit it has no box for, as with one code.
        QCOMPARE(ui->speedMasks(), (QList<qint16>{21, 22, 17, 18, 16}));
        QCOMPARE(ui->box(4)->checkState(), Qt::Checked);
        ui->dir.writeBackend(ProgramDirFixture::patcher());
        ui->clickPatch(ui->dir.file(u"out.bin"_s));
        QUARNEL_TRY_COMPARE(ui->patcherRuns(), 0);
        const QByteArray config = ui->dir.read(u"config.pl"_s);
        QCOMPARE(config.count("[ "), 3);
        QVERIFY(config.contains("@PLUS_PATCHES = (\r\n[ PLUS6, 22 ],\r\n[ PLUS3, 18 ],\r\n);"));
        QVERIFY(config.contains("@DASHRW_PATCHES = (\r\n[ ORD1, 17 ],\r\n);"));

        ui->box(2)->click();
        QCOMPARE(ui->speedMasks(), (QList<qint16>{21, 22, 21, 22, 16}));
        QCOMPARE(ui->box(2)->checkState(), Qt::Checked);
        QVERIFY(!ui->box(2)->isTristate());
        ui->box(2)->click();
        QCOMPARE(ui->speedMasks(), (QList<qint16>{21, 18, 17, 18, 16}));
        QCOMPARE(ui->box(2)->checkState(), Qt::Unchecked);
    }

    // However the selection came about, each box is drawn, and read to a screen reader, as
    // what the selected codes decide.
    void boxes_areDrawnAsTheirState_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::newRow("all, then Home") << Steps{u"all"_s, u"home"_s};
        QTest::newRow("all, then a click") << Steps{u"all"_s, u"click 4"_s};
        QTest::newRow("a range, then one code of it")
            << Steps{u"click 1"_s, u"shift 3"_s, u"click 1"_s, u"shift 4"_s, u"click 3"_s};
        QTest::newRow("partly ticked, ticked by a click, then one code")
            << Steps{u"click 0"_s, u"ctrl 2"_s, u"tick 2"_s, u"ctrl 4"_s, u"click 2"_s};
    }
    void boxes_areDrawnAsTheirState()
    {
        QFETCH(Steps, steps);
        QStyle *own = ui->box(0)->style();
        PaintedStates painted(own->name());
        const auto restore = qScopeGuard([&] {
            for (int i = 0; i < SpeedMask::boxCount; ++i)
                ui->box(i)->setStyle(own);
        });
        for (int i = 0; i < SpeedMask::boxCount; ++i)
            ui->box(i)->setStyle(&painted);
        for (const QString &step : steps) {
            const QStringList words = step.split(u' ');
            const int n = words.value(1).toInt();
            if (step == u"all"_s)
                QTest::keyClick(ui->codes(), Qt::Key_A, Qt::ControlModifier);
            else if (step == u"home"_s)
                QTest::keyClick(ui->codes(), Qt::Key_Home);
            else if (words[0] == u"tick"_s)
                ui->box(n)->click();
            else
                QTest::mouseClick(ui->codes()->viewport(), Qt::LeftButton,
                                  words[0] == u"ctrl"_s    ? Qt::ControlModifier
                                  : words[0] == u"shift"_s ? Qt::ShiftModifier
                                                           : Qt::NoModifier,
                                  entryCentre(n));
            QList<SelectedCode> selected;
            for (const int row : ui->selectedRows())
                selected.append({ui->state().rows.mask(row), ui->state().rows.record(row).kind});
            const SelectionBoxView view = speedBoxesForSelection(selected);
            for (int i = 0; i < SpeedMask::boxCount; ++i) {
                const Qt::CheckState decided = view.boxes[i].check;
                // The screen shows a box once it has been repainted.
                QTRY_VERIFY2_WITH_TIMEOUT(painted.last(ui->box(i)) == decided,
                                          qPrintable(u"box %1 drawn after %2"_s.arg(i).arg(step)),
                                          backendWaitMs);
                QVERIFY2(accessible(ui->box(i)) == decided,
                         qPrintable(u"box %1 read after %2"_s.arg(i).arg(step)));
            }
        }
    }

    // A plus-format code never gains 1x; the 1x box goes only when every code is plus-format.
    void plusFormatRule_holdsPerCode_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("secondCaption");
        QTest::addColumn<QList<qint16>>("afterTicking1x");
        QTest::newRow("plus and ordinary")
            << QList<int>{1, 3, 4} << u"11111"_s << u" 2/2.4x"_s << QList<qint16>{21, 6, 1, 3, 17};
        QTest::newRow("plus only")
            << QList<int>{1, 3} << u"01111"_s << u" 2.4x"_s << QList<qint16>{21, 6, 1, 3, 16};
        QTest::newRow("ordinary only")
            << QList<int>{0, 4} << u"11111"_s << u" 2x"_s << QList<qint16>{21, 6, 1, 3, 17};
    }
    void plusFormatRule_holdsPerCode()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QString, enabled);
        QFETCH(QString, secondCaption);
        QFETCH(QList<qint16>, afterTicking1x);
        ui->clickEntry(rows.first());
        for (const int row : rows.sliced(1))
            QTest::mouseClick(ui->codes()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              entryCentre(row));
        QCOMPARE(ui->selectedRows(), rows);
        QCOMPARE(ui->boxes(&QCheckBox::isEnabled), enabled);
        QCOMPARE(ui->box(1)->text(), secondCaption);
        QCOMPARE(ui->box(1)->accessibleName(), secondCaption.trimmed());
        ui->box(0)->click();
        QCOMPARE(ui->speedMasks(), afterTicking1x);
    }

    // Shift with the arrows, Ctrl+A and Ctrl+click; the tooltip counts; Restore takes all.
    void keys_selectSeveral_andRestoreTakesThemAll()
    {
        activate();
        QTest::keyClick(ui->codes(), Qt::Key_Down);
        QTest::keyClick(ui->codes(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(ui->selectedRows(), (QList<int>{0, 1}));
        QCOMPARE(statusToolTip(), u"FW123.BIN (5 codes)\n2 media codes selected."_s);
        QTest::keyClick(ui->codes(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(ui->selectedRows(), (QList<int>{0, 1, 2, 3, 4}));
        ui->box(3)->click(); // 6x for all
        QCOMPARE(ui->speedMasks(), (QList<qint16>{29, 14, 9, 10, 24}));

        // A Ctrl+click takes one code out, and the edit of the others is restored.
        QTest::mouseClick(ui->codes()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          entryCentre(4));
        QCOMPARE(ui->selectedRows(), (QList<int>{0, 1, 2, 3}));
        QCOMPARE(statusToolTip(), u"FW123.BIN (5 codes)\n4 media codes selected."_s);
        QTest::keyClick(ui->codes(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ui->speedMasks(), (QList<qint16>{21, 6, 1, 3, 24}));
        QCOMPARE(ui->box(3)->checkState(), Qt::Unchecked);

        ui->clickEntry(4);
        QCOMPARE(statusToolTip(), u"FW123.BIN (5 codes)"_s);
    }

    // Save Edits As writes what Patch writes; on the next firmware, Apply Edits from File gives
    // each carried code its edit, names the missing one, and the edits count as unwritten.
    void savedEdits_carryToTheNextFirmware()
    {
        ui->clickEntry(0);
        ui->box(1)->click(); // ORD21: 21 -> 23
        ui->clickEntry(1);
        ui->box(4)->click(); // PLUS6: 6 -> 22
        ui->clickEntry(2);
        ui->box(2)->click(); // ORD1: 1 -> 5
        activate();
        const QString saved = ui->dir.file(u"my edits.pl"_s);
        FileDialogSeam::queueAnswer(ui->dir.file(u"my edits"_s)); // typed without a suffix
        QTest::keyClick(ui->codes(), Qt::Key_S, Qt::ControlModifier);
        const FileDialogSeam::Request save =
            ui->expectDialog(FileQuestion::Save, u"Save Edits As"_s);
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(save.folder, QDir::toNativeSeparators(
                                  QFileInfo(documents).isDir() ? documents : QDir::homePath()));
        QCOMPARE(save.proposedName, u"FW123.pl"_s);
        QCOMPARE(save.defaultSuffix, u"pl"_s);
        QCOMPARE(ui->status(), u"Edits saved to my edits.pl."_s);

        ui->dir.writeBackend(ProgramDirFixture::patcher(), ProgramDirFixture::copyConfigToOutput());
        ui->clickPatch(ui->dir.file(u"out.bin"_s));
        QUARNEL_TRY_COMPARE(ui->status(), u"Patched firmware written to out.bin."_s);
        QCOMPARE(ui->dir.read(u"my edits.pl"_s), ui->dir.read(u"config.pl"_s));

        ui->loadTable(nextTable, u"NEXT.BIN"_s); // patched: nothing asked
        FileDialogSeam::takeRequests();
        FileDialogSeam::queueAnswer(saved);
        QTest::keyClick(ui->codes(), Qt::Key_I, Qt::ControlModifier);
        const FileDialogSeam::Request apply =
            ui->expectDialog(FileQuestion::Open, u"Apply Edits from File"_s);
        QCOMPARE(apply.folder, ui->dir.path());
        QCOMPARE(apply.filter, u"Edits (*.pl) (*.pl);;All files (*) (*)"_s);
        QCOMPARE(ui->messages.size(), 1);
        QVERIFY(!ui->messages[0].isError);
        QCOMPARE(ui->messages[0].text, u"Applied 2 edits.\nThis firmware does not carry the "
                                       "file's media code \"ORD1\"."_s);
        QCOMPARE(ui->speedMasks(), (QList<qint16>{7, 22, 23}));
        QVERIFY(!ui->codes()->model()->index(0, 0).data(Qt::FontRole).isValid());
        QVERIFY(ui->codes()->model()->index(1, 0).data(Qt::FontRole).isValid());

        // The file holds the applied edits: nothing to ask until the next change.
        ui->clickLoad(QString());
        QVERIFY(MessageSeam::takeQuestions().isEmpty());
        ui->clickEntry(0);
        ui->box(3)->click();
        MessageSeam::queueAnswer(false);
        QVERIFY(!ui->window.close());
        QCOMPARE(MessageSeam::takeQuestions(),
                 QStringList{u"Discard the changes to 1 media code?"_s});
        // The next Save opens where edits were last applied.
        FileDialogSeam::takeRequests();
        FileDialogSeam::queueCancel();
        trigger(u"saveEdits"_s);
        QCOMPARE(ui->expectDialog(FileQuestion::Save, u"Save Edits As"_s).folder,
                 QDir::toNativeSeparators(QFileInfo(saved).absolutePath()));
    }

    // A front end that ends without a question (killed, or its desktop gone) leaves its edits;
    // the next one offers them back when that firmware is loaded.
    void editsOfAnEndedFrontEnd_areOfferedBack()
    {
        QTemporaryDir state;
        setRecoveryFolderForTesting(state.path());
        editTwoCodes();
        const QList<qint16> edited = ui->speedMasks();
        auto *timer = ui->window.findChild<QTimer *>(u"recoveryTimer"_s);
        QVERIFY(timer);
        QUARNEL_TRY_VERIFY(!timer->isActive());
        QCOMPARE(QDir(state.path()).entryList(QDir::Files).size(), 1);
        // A desktop that lets no program ask ends it all the same.
        QVERIFY(ui->window.mayEndWithTheDesktop(false));
        QVERIFY(MessageSeam::takeQuestions().isEmpty());
        ui.reset(); // gone without asking
        QCOMPARE(QDir(state.path()).entryList(QDir::Files).size(), 1);

        ui = std::make_unique<WindowDriver>();
        setRecoveryFolderForTesting(state.path());
        MessageSeam::queueAnswer(true);
        ui->loadTable(table);
        // Offered once the analyzer has ended with its table.
        QStringList asked;
        QUARNEL_TRY_VERIFY(!(asked += MessageSeam::takeQuestions()).isEmpty());
        QCOMPARE(asked.size(), 1);
        QVERIFY2(QRegularExpression(u"^Restore the unsaved changes to 2 media codes from .+\\?$"_s)
                     .match(asked[0])
                     .hasMatch(),
                 qPrintable(asked[0]));
        QCOMPARE(ui->speedMasks(), edited);
        QVERIFY(ui->codes()->model()->index(0, 0).data(Qt::FontRole).isValid());
        MessageSeam::queueAnswer(true);
        QVERIFY(ui->window.close()); // asked, and let go: the file goes
        QCOMPARE(MessageSeam::takeQuestions(),
                 QStringList{u"Discard the changes to 2 media codes?"_s});
        QVERIFY(QDir(state.path()).entryList(QDir::Files).isEmpty());
    }

    // Recovered edits are offered only once the analyzer has ended with its whole table: a
    // first part of it holds only some of their codes, and a restore there would lose the rest.
    void recoveredEdits_waitForTheWholeTable()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        QTemporaryDir state;
        setRecoveryFolderForTesting(state.path());
        editTwoCodes(); // ORD21 and ORD1, the first and the third record
        const QList<qint16> edited = ui->speedMasks();
        QUARNEL_TRY_VERIFY(!ui->window.findChild<QTimer *>(u"recoveryTimer"_s)->isActive());
        QVERIFY(ui->window.mayEndWithTheDesktop(false));
        ui.reset();

        ui = std::make_unique<WindowDriver>();
        setRecoveryFolderForTesting(state.path());
        ui->dir.write(u"table.src"_s, table);
        ui->dir.writeBackend(ProgramDirFixture::analyzer(),
                             "head -c 54 table.src > t.part && mv t.part fe_input.dat\n"
                             "while [ ! -e go ]; do sleep 0.05; done\n"
                             "cp table.src t.whole && mv t.whole fe_input.dat\n");
        ui->dir.write(u"FW.BIN"_s, "firmware");
        ui->clickLoad(ui->dir.file(u"FW.BIN"_s));
        QUARNEL_TRY_COMPARE(ui->status(), u"FW.BIN (1 codes)"_s);
        QVERIFY(MessageSeam::takeQuestions().isEmpty());
        MessageSeam::queueAnswer(true);
        ui->dir.write(u"go"_s, "");
        QStringList asked;
        QUARNEL_TRY_VERIFY(!(asked += MessageSeam::takeQuestions()).isEmpty());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(ui->status(), u"FW.BIN (5 codes)"_s);
        QCOMPARE(ui->speedMasks(), edited);
    }

    // The program's own files are refused before any question about replacing them, and the
    // dialog comes back on the same folder; another existing file is replaced only when the
    // user says so. Once saved, the edits are kept: Load asks nothing.
    void saveEditsAs_refusesFirst_thenAsksToReplace()
    {
        editTwoCodes();
        ui->dir.write(u"config.pl"_s, "old");
        ui->dir.write(u"old.pl"_s, "older");
        FileDialogSeam::queueAnswer(ui->dir.file(u"config.pl"_s));
        FileDialogSeam::queueAnswer(ui->dir.file(u"old.pl"_s));
        FileDialogSeam::queueAnswer(ui->dir.file(u"old"_s));
        MessageSeam::queueAnswer(false); // keep old.pl
        MessageSeam::queueAnswer(true);  // then replace it
        trigger(u"saveEdits"_s);

        const QList<FileDialogSeam::Request> asked = FileDialogSeam::takeRequests();
        QCOMPARE(asked.size(), 3);
        for (const FileDialogSeam::Request &request : asked.sliced(1))
            QCOMPARE(request.folder,
                     QDir::toNativeSeparators(QFileInfo(ui->dir.path()).absolutePath()));
        QCOMPARE(ui->messages.size(), 1);
        QVERIFY(ui->messages[0].isError);
        QCOMPARE(ui->messages[0].reason,
                 u"It is one of the program's own files. Choose another file."_s);
        QCOMPARE(MessageSeam::takeQuestions(),
                 QStringList(2, u"old.pl already exists.\nDo you want to replace it?"_s));
        QCOMPARE(ui->dir.read(u"config.pl"_s), QByteArray("old"));
        QVERIFY(ui->dir.read(u"old.pl"_s).startsWith("# This configuration file"));
        QCOMPARE(ui->status(), u"Edits saved to old.pl."_s);

        ui->clickLoad(QString());
        QVERIFY(MessageSeam::takeQuestions().isEmpty());
    }

    // The discard question's third answer saves the edits, then goes on; a cancelled save
    // goes nowhere.
    void discardQuestion_savesFirst_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("saved") << true;
        QTest::newRow("save cancelled") << false;
    }
    void discardQuestion_savesFirst()
    {
        QFETCH(bool, saved);
        editTwoCodes();
        const QString next =
            QDir::toNativeSeparators(ui->dir.writeFirmware(u"NEXT.BIN"_s, nextTable));
        MessageSeam::queueSaveFirst();
        if (saved)
            FileDialogSeam::queueAnswer(ui->dir.file(u"kept.pl"_s));
        else
            FileDialogSeam::queueCancel();
        QCOMPARE(ui->window.mayDiscardEdits(next), saved);
        QCOMPARE(MessageSeam::takeQuestions(),
                 QStringList{u"Load NEXT.BIN and discard the changes to 2 media codes?"_s});
        QCOMPARE(QFile::exists(ui->dir.file(u"kept.pl"_s)), saved);
    }

    void refusedEditsFile_namesItsLine_andAppliesNothing()
    {
        ui->dir.write(u"config.pl"_s,
                      "# This configuration file was automatically generated by the Quarnel "
                      "Frontend.\r\n$ENABLE_PLUS_FORMAT_HACKING = 1;\r\n"
                      "$ENABLE_DASH_FORMAT_HACKING = 1;\r\n@DASHR_PATCHES = (\r\n"
                      "[ ORD21, 31 ],\r\n);\r\nsystem(\"touch gotcha\");\r\n1;\r\n");
        ui->clickEntry(0);
        FileDialogSeam::queueAnswer(ui->dir.file(u"config.pl"_s));
        trigger(u"applyEdits"_s);
        QCOMPARE(ui->messages.size(), 1);
        QVERIFY(ui->messages[0].isError);
        QCOMPARE(ui->messages[0].text, u"Could not apply the edits in %1."_s.arg(
                                           QDir::toNativeSeparators(ui->dir.file(u"config.pl"_s))));
        QCOMPARE(ui->messages[0].reason, u"Line 7 is not a line that Patch writes."_s);
        QCOMPARE(ui->speedMasks(), ui->loadedMasks());
        QVERIFY(!QFile::exists(ui->dir.file(u"gotcha"_s)));
        ui->clickLoad(QString()); // nothing to ask about
        QVERIFY(MessageSeam::takeQuestions().isEmpty());
    }

private:
    // ORD21 loses 8x, ORD1 gains 6x: two codes edited.
    void editTwoCodes()
    {
        ui->clickEntry(0);
        ui->box(4)->click();
        ui->clickEntry(2);
        ui->box(3)->click();
    }

    QPoint entryCentre(int row) const
    {
        return ui->codes()->visualRect(ui->codes()->model()->index(row, 0)).center();
    }

    void activate()
    {
        ui->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ui->window, backendWaitMs));
        ui->codes()->setFocus();
    }

    QString statusToolTip()
    {
        auto *status = ui->window.findChild<QLabel *>(u"status"_s);
        QHelpEvent help(QEvent::ToolTip, status->rect().center(),
                        status->mapToGlobal(status->rect().center()));
        QApplication::sendEvent(status, &help);
        QString shown = QToolTip::text();
        QToolTip::hideText();
        return shown.remove(u"<p style='white-space:pre'>"_s)
            .remove(u"</p>"_s)
            .replace(u"<br>"_s, u"\n"_s);
    }

    // The action of the list's context menu of that name, as choosing it there does.
    void trigger(const QString &name)
    {
        auto *action = ui->window.findChild<QAction *>(name);
        QVERIFY(action);
        action->trigger();
    }
};

QTEST_MAIN(KeepEditsTest)
#include "tst_keepedits.moc"
