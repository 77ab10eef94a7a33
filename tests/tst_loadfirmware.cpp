// Loading a firmware: the Open dialog, the analyzer, the polling and reading the table.
#include <QCheckBox>
#include <QDir>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/mainwindow.h"
#include "windowdriver.h"

using namespace Qt::StringLiterals;

namespace {

// Joins count records back to back. Record i has the code "CODEi", the label "Label i", a '-' and
// the low byte of i as its mask, so records(3) has the masks 0, 1 and 2, and record 300 would have
// 44. Zero gives an empty array, which the tests use as a valid table without codes.
QByteArray records(int count)
{
    QByteArray table;
    for (int i = 0; i < count; ++i)
        table += tableRecord("CODE" + QByteArray::number(i), "Label " + QByteArray::number(i), '-',
                             quint8(i));
    return table;
}

} // namespace

class LoadFirmwareTest : public WindowTest {
    Q_OBJECT

private slots:
    // The analyzer here has no body and writes no table, so the waiting state lasts and can be
    // checked without a race.
    void load_asksForAFirmware_andStartsTheAnalyzerOnIt()
    {
        ui->dir.writeBackend(ProgramDirFixture::analyzer());
        // A shell would split this name at its blanks and expand $(x) and the backquotes. The
        // start recorded further down must show it as one unchanged argument.
        const QString firmware = ui->dir.file(u"my firm ware $(x) `y`.bin"_s);
        ui->clickLoad(firmware);

        const auto request = ui->expectDialog(FileQuestion::Open, u"Select File to Patch"_s);
        QCOMPARE(request.filter, u"Firmwares (*.bin;*.exe) (*.bin *.exe)"_s);
        QVERIFY(request.folder.isEmpty());

        QCOMPARE(ui->status(), u"Waiting for media code analysis..."_s);
        QCOMPARE(ui->state().firmwarePath, QDir::toNativeSeparators(firmware));
        QCOMPARE(ui->state().firmwareName, u"my firm ware $(x) `y`.bin"_s);
        QCOMPARE(ui->ticker()->interval(), 100);
        QVERIFY(ui->ticker()->isActive());
        // The process starts on its own time, so its record is waited for. This also makes sure
        // that first() below has an entry to return.
        QUARNEL_TRY_COMPARE(ui->dir.backendStarts(ProgramDirFixture::analyzer()).size(), 1);
        QCOMPARE(ui->dir.backendStarts(ProgramDirFixture::analyzer()).first(),
                 QStringList{QDir::toNativeSeparators(firmware)});
        // Canonical paths are compared because a temporary folder may be reached through a
        // symbolic link. Choosing a firmware must not move the working directory.
        QCOMPARE(QDir::current().canonicalPath(), QDir(ui->dir.path()).canonicalPath());
    }

    void nextLoad_opensInTheFirmwaresFolder()
    {
        // A folder apart from the program's own, so that a dialog opening in the program folder
        // cannot pass for one that remembers the firmware's.
        QTemporaryDir elsewhere;
        ui->dir.writeBackend(ProgramDirFixture::analyzer());
        ui->clickLoad(elsewhere.filePath(u"fw.bin"_s));
        // The answer has to be queued before the click, as the dialog is opened and answered
        // within it.
        FileDialogSeam::queueCancel();
        ui->load()->click();
        const auto requests = FileDialogSeam::takeRequests();
        // Request 0 belongs to clickLoad; request 1 is the cancelled dialog, whose starting folder
        // is what counts here.
        QCOMPARE(requests[1].folder, QDir::toNativeSeparators(elsewhere.path()));
        QCOMPARE(QDir::current().canonicalPath(), QDir(ui->dir.path()).canonicalPath());
    }

    void cancelledFirstLoad_changesNothing()
    {
        FileDialogSeam::queueCancel();
        ui->load()->click();
        QCOMPARE(ui->status(), u"Click 'Load' to select a firmware."_s);
        QVERIFY(!ui->ticker()->isActive());
        QVERIFY(ui->state().firmwarePath.isEmpty());
        QCOMPARE(QDir::current().canonicalPath(), QDir(ui->dir.path()).canonicalPath());
    }

    void cancelWhileWaiting_keepsWaitingForTheEarlierChoice()
    {
        ui->dir.writeBackend(ProgramDirFixture::analyzer()); // never writes a table
        // The name holds "%2" on purpose. If the status were built by filling in the name and then
        // the count in separate steps, "%2" would be replaced as well and the line would read
        // "FIRST2.BIN (2 codes)".
        ui->clickLoad(ui->dir.file(u"FIRST%2.BIN"_s));
        FileDialogSeam::queueCancel();
        ui->load()->click();
        QVERIFY(ui->ticker()->isActive());
        QCOMPARE(ui->status(), u"Waiting for media code analysis..."_s);
        // The test writes the table itself, after the cancel, so only the wait begun by the first
        // load can pick it up and show it under the first name.
        ui->dir.write(u"fe_input.dat"_s, records(2));
        QUARNEL_TRY_COMPARE(ui->status(), u"FIRST%2.BIN (2 codes)"_s);
        // The watch ends with the analyzer.
        QUARNEL_TRY_VERIFY(!ui->ticker()->isActive());
    }

    void analyzerThatNeverWrites_keepsPolling_andAnotherLoadRestarts()
    {
        ui->dir.writeBackend(ProgramDirFixture::analyzer());
        QSignalSpy ticks(ui->ticker(), &QTimer::timeout);
        ui->clickLoad(ui->dir.file(u"A.BIN"_s));
        QUARNEL_TRY_VERIFY(ticks.size() >= 3);
        QVERIFY(ui->ticker()->isActive());
        QCOMPARE(ui->status(), u"Waiting for media code analysis..."_s);
        QVERIFY(ui->load()->isEnabled());

        ui->loadTable(records(1), u"B.BIN"_s);
    }

    // Each of the two ways of noticing the table reads it on its own: the directory watch with
    // the tick held back for an hour, the tick with a watch that reports nothing (a network
    // share).
    void tableIsNoticed_byTheWatchAlone_andByTheTickAlone_data()
    {
        QTest::addColumn<bool>("watchReports");
        QTest::newRow("watch, no tick") << true;
        QTest::newRow("tick, silent watch") << false;
    }
    void tableIsNoticed_byTheWatchAlone_andByTheTickAlone()
    {
        QFETCH(bool, watchReports);
        ui->dir.writeBackend(ProgramDirFixture::analyzer());
        ui->clickLoad(ui->dir.file(u"FW.BIN"_s));
        auto *watcher = ui->window.findChild<QFileSystemWatcher *>(u"watcher"_s);
        QVERIFY(watcher);
        // The table does not exist yet, and a file that is missing cannot be watched, so it is the
        // folder that is watched for its arrival.
        QCOMPARE(watcher->directories().size(), 1);
        // Restarting the ticker with an hour's interval rules out a tick during the test. In the
        // other row the watcher still works but its signals are blocked, which leaves the tick as
        // the only way to notice the table.
        if (watchReports)
            ui->ticker()->start(3600 * 1000);
        else
            watcher->blockSignals(true);

        // Published as an analyzer must: written under another name, then renamed.
        ui->dir.write(u"fe_input.tmp"_s, records(4));
        // The rename makes the whole table appear under its final name in one step, so neither way
        // of noticing it can read half of the four records.
        QVERIFY(QFile::rename(ui->dir.file(u"fe_input.tmp"_s), ui->dir.file(u"fe_input.dat"_s)));
        QUARNEL_TRY_COMPARE(ui->status(), u"FW.BIN (4 codes)"_s);
        // Once the analyzer has ended the wait is over: nothing is watched, once the table is
        // shown.
        QUARNEL_TRY_VERIFY(!ui->ticker()->isActive());
        // Both lists are checked, since a watcher keeps folders and files apart.
        QUARNEL_TRY_VERIFY(watcher->directories().isEmpty() && watcher->files().isEmpty());
    }

    void staleTable_isDeletedBeforeTheAnalyzerStarts()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        ui->dir.write(u"fe_input.dat"_s, records(7));
        // The analyzer sees whether the stale table is still there when it starts.
        ui->dir.writeBackend(ProgramDirFixture::analyzer(),
                             "[ -e fe_input.dat ] && echo stale > seen.txt\n"
                             "echo started >> seen.txt\n");
        ui->clickLoad(ui->dir.file(u"FW.BIN"_s));
        // The script adds "stale" before "started" if it finds the old table, so this exact
        // content shows that the table was gone before the process began.
        QUARNEL_TRY_COMPARE(ui->dir.read(u"seen.txt"_s), QByteArray("started\n"));
        // Its end is reported after a last look for the table.
        QUARNEL_TRY_COMPARE(ui->messages.size(), 1);
        QCOMPARE(ui->messages[0].text, u"The analyzer ended without writing fe_input.dat."_s);
        // This script ends with status 0, which is reported but does not end the wait.
        QCOMPARE(ui->status(), u"Waiting for media code analysis..."_s);
    }

    // The tables shrink from 5 to 3 to 0 codes, so rows left over from a longer table would show
    // up in the counts.
    void tablesOfFiveThreeAndNone_replaceTheList()
    {
        ui->loadTable(records(5));
        QCOMPARE(ui->state().codeCount(), 5);
        QVERIFY(ui->patch()->isEnabled());
        ui->loadTable(records(3));
        QCOMPARE(ui->codes()->model()->rowCount(), 3);
        QCOMPARE(ui->state().rows.size(), 3);
        // Masks come from the low byte of the record's number, hence 0, 1, 2. Loaded and current
        // masks agree as long as nothing is edited.
        QCOMPARE(ui->speedMasks(), (QList<qint16>{0, 1, 2}));
        QCOMPARE(ui->loadedMasks(), ui->speedMasks());
        // Codes fill a field of 32 bytes and are padded with blanks, and the padding is kept in
        // the row.
        QCOMPARE(bytes(ui->state().rows.record(2).code), QByteArray("CODE2").leftJustified(32));

        // An empty table is a valid result, unlike a missing one: it gives "(0 codes)" and no
        // message, but there is nothing to patch.
        ui->loadTable({});
        QCOMPARE(ui->status(), u"FW123.BIN (0 codes)"_s);
        QVERIFY(ui->state().rows.isEmpty()); // nothing of the earlier tables is left
        QCOMPARE(ui->codes()->model()->rowCount(), 0);
        QVERIFY(!ui->patch()->isEnabled());
        QVERIFY(!ui->box(0)->isEnabled());
        QVERIFY(ui->messages.isEmpty());
    }

    // The arrows choose a code as soon as there is one; an empty table leaves the focus.
    void tableRead_givesTheListTheFocus()
    {
        ui->load()->setFocus();
        ui->loadTable(records(2));
        // The window's focusWidget() names the child that has or would get the focus, so this
        // works even if the window is not active.
        QCOMPARE(ui->window.focusWidget(), ui->codes());
        ui->load()->setFocus();
        ui->loadTable({});
        QCOMPARE(ui->window.focusWidget(), ui->load());
    }

    void listShowsEveryLabelCharacter()
    {
        // The 20 bytes are given by length: 7 for the word, 2 blanks, the byte A0, 7 blanks, "-R"
        // and a last blank. They fill the label field exactly, so any trimming changes the text.
        const QByteArray label("L\xE9gende  \xA0       -R ", 20);
        ui->loadTable(tableRecord("A", label, '-', 1) +
                      tableRecord("B", QByteArray(20, ' '), '-', 1));
        // The bytes E9 and A0 become the characters of the same number, as in Latin-1, and the
        // blanks inside and at the end stay.
        QCOMPARE(ui->codes()->model()->index(0, 0).data().toString(),
                 u"L\u00E9gende  \u00A0       -R "_s);
        QCOMPARE(ui->codes()->model()->index(1, 0).data().toString(), QString(20, u' '));
        QCOMPARE(bytes(ui->state().rows.record(0).label), label);
        QVERIFY(ui->codes()->selectionModel()->selectedRows().isEmpty());
    }

    void loadWhileAListIsShown_emptiesItAndDisablesPatch()
    {
        ui->loadTable(records(2));
        ui->clickEntry(0);
        // This analyzer writes nothing, so the checks below see the window between the two tables.
        ui->dir.writeBackend(ProgramDirFixture::analyzer());
        ui->clickLoad(ui->dir.file(u"NEW.BIN"_s));
        QCOMPARE(ui->codes()->model()->rowCount(), 0);
        QVERIFY(!ui->patch()->isEnabled());
        QVERIFY(!ui->box(2)->isEnabled());
        // This box reads 2x or 2.4x depending on the selected code; without a selection it reads
        // 2x.
        QCOMPARE(ui->box(1)->text(), u" 2x"_s);
        QVERIFY(ui->state().rows.isEmpty()); // no edit of the old table can reach the new firmware
    }

    void incompleteLastRecord_isIgnoredWithAWarning_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("count");
        // A record has 54 bytes, so 135 bytes hold two records (108) and 27 bytes of a third.
        QTest::newRow("135 bytes") << 135 << 2;
    }
    void incompleteLastRecord_isIgnoredWithAWarning()
    {
        QFETCH(int, length);
        QFETCH(int, count);
        // Three records are 162 bytes; cutting them at length leaves the broken tail.
        ui->loadTable(records(3).left(length), u"FW.BIN"_s);
        QCOMPARE(ui->status(), u"FW.BIN (%1 codes)"_s.arg(count));
        QCOMPARE(ui->codes()->model()->rowCount(), count);
        QCOMPARE(ui->patch()->isEnabled(), count > 0);
        // Told once the analyzer has ended, as a table still being written may grow.
        QUARNEL_TRY_COMPARE(ui->messages.size(), 1);
        // The complete records remain usable, so this is a warning and not an error.
        QVERIFY(!ui->messages[0].isError);
        QCOMPARE(ui->messages[0].text,
                 u"fe_input.dat ends in an incomplete record of %1 bytes; it was ignored."_s.arg(
                     length - count * 54));
    }

    void largeTables_areReadWhole_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("extra");
        // This is the highest count that is accepted; tooLargeTable_isNotRead goes one above it.
        // The extra bytes are 0 here, and a positive number would add an incomplete record and so
        // one message.
        QTest::newRow("the largest table") << 32766 << 0;
    }
    void largeTables_areReadWhole()
    {
        QFETCH(int, count);
        QFETCH(int, extra);
        ui->loadTable(records(count) + QByteArray(extra, 'x'));
        QCOMPARE(ui->state().codeCount(), count);
        for (int i = 0; i < count; ++i) {
            const CodeRow &row = ui->state().rows.at(i);
            QCOMPARE(bytes(row.record.code), ("CODE" + QByteArray::number(i)).leftJustified(32));
            // The mask repeats every 256 rows, as row 300 has 44, and going through quint8 keeps
            // the expected value between 0 and 255.
            QCOMPARE(row.loadedMask(), qint16(quint8(i)));
            QCOMPARE(row.mask, row.loadedMask());
        }
        QCOMPARE(ui->messages.size(), extra > 0 ? 1 : 0);
    }

    void tooLargeTable_isNotRead()
    {
        // A good table comes first, so that the checks below can show that its codes are gone
        // after the failure.
        ui->loadTable(records(1));
        // One record over the limit: 32767 * 54 = 1769418 bytes. The message must give both the
        // count found and the limit.
        ui->dir.writeAnalyzer(QByteArray(32767 * 54, ' '));
        ui->clickLoad(ui->dir.file(u"BIG.BIN"_s));
        QUARNEL_TRY_COMPARE(ui->status(), u"Media code table could not be read."_s);
        QCOMPARE(ui->messages.size(), 1);
        QVERIFY(ui->messages[0].isError);
        QVERIFY(ui->messages[0].text.contains(u"32767"_s));
        QVERIFY(ui->messages[0].text.contains(u"32766"_s));
        QCOMPARE(ui->codes()->model()->rowCount(), 0);
        QVERIFY(!ui->patch()->isEnabled());
        QVERIFY(ui->load()->isEnabled());
    }

    void unreadableTable_isReported()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        // Even root cannot open a write-only kernel attribute for reading.
        const QString writeOnly = u"/sys/bus/pci/rescan"_s;
        // The file is missing on other systems and on some machines. If it can be opened after
        // all, the failure cannot be provoked, so the test is skipped.
        if (!QFileInfo(writeOnly).isFile() || QFile(writeOnly).open(QIODevice::ReadOnly))
            QSKIP("no file here that cannot be opened for reading");
        // The script makes the link, because a table already there before the load would be
        // deleted before the analyzer starts.
        ui->dir.writeBackend(ProgramDirFixture::analyzer(),
                             "ln -s " + QFile::encodeName(writeOnly) + " fe_input.dat\n");
        ui->clickLoad(ui->dir.file(u"FW.BIN"_s));
        QUARNEL_TRY_COMPARE(ui->status(), u"Media code table could not be read."_s);
        QCOMPARE(ui->messages.size(), 1);
        QCOMPARE(ui->messages[0].text, u"Could not open fe_input.dat."_s);
        // The reason's wording is left open; it only has to be there.
        QVERIFY(!ui->messages[0].reason.isEmpty());
        QVERIFY(!ui->patch()->isEnabled());
        QUARNEL_TRY_VERIFY(!ui->ticker()->isActive());
    }

    // A folder of the table's name is no stale table: it stays, the analyzer runs, and the
    // box about its end says what is in the way.
    void tableFolderInTheWay_theAnalyzerRuns_andItsFailureNamesTheFolder()
    {
        // The inner folder keeps the outer one from being empty, and the check at the end uses it
        // to show that nothing was removed.
        QVERIFY(QDir().mkpath(ui->dir.file(u"fe_input.dat/keep"_s)));
        ui->dir.writeBackend(ProgramDirFixture::analyzer(), ProgramDirFixture::exitWith(2));
        ui->clickLoad(ui->dir.file(u"FW.BIN"_s));
        QCOMPARE(ui->status(), u"Waiting for media code analysis..."_s);
        QUARNEL_TRY_COMPARE(ui->messages.size(), 1);
        QVERIFY(ui->messages[0].isError);
        QCOMPARE(ui->messages[0].text,
                 u"The analyzer ended with exit status 2 and wrote no fe_input.dat."_s);
        QVERIFY(ui->messages[0].reason.startsWith(u"A folder named fe_input.dat is in"_s));
        QCOMPARE(ui->status(), u"Analysis failed."_s);
        // One start exactly: the folder neither prevents the analyzer from running nor causes a
        // second attempt.
        QCOMPARE(ui->dir.backendStarts(ProgramDirFixture::analyzer()).size(), 1);
        QVERIFY(QFileInfo(ui->dir.file(u"fe_input.dat/keep"_s)).isDir());
        QVERIFY(!ui->patch()->isEnabled());
    }

    void analyzerEndingWithoutATable_isReported_andALateTableIsStillRead_data()
    {
        QTest::addColumn<QByteArray>("shellLines");
        QTest::addColumn<QByteArray>("batchLines");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("details"); // the end of what it printed
        QTest::newRow("exit status 3")
            << QByteArray("echo reading \"$1\"\necho unsupported firmware >&2\nexit 3\n")
            << QByteArray("echo unsupported firmware>&2\r\nexit /b 3\r\n")
            << u"The analyzer ended with exit status 3 and wrote no fe_input.dat."_s
            << u"Analysis failed."_s << u"unsupported firmware"_s;
        QTest::newRow("exit status 0")
            << QByteArray("echo nothing found\nexit 0\n")
            << QByteArray("echo nothing found\r\nexit /b 0\r\n")
            << u"The analyzer ended without writing fe_input.dat."_s
            << u"Waiting for media code analysis..."_s << u"nothing found"_s;
    }
    void analyzerEndingWithoutATable_isReported_andALateTableIsStillRead()
    {
        QFETCH(QByteArray, shellLines);
        QFETCH(QString, message);
        QFETCH(QString, status);
        QFETCH(QString, details);
        QFETCH(QByteArray, batchLines);
        ui->dir.writeBackend(ProgramDirFixture::analyzer(),
                             hostOs() == OsFamily::Windows ? batchLines : shellLines);
        ui->clickLoad(ui->dir.file(u"FW.BIN"_s));
        QUARNEL_TRY_COMPARE(ui->messages.size(), 1);
        QVERIFY(ui->messages[0].isError);
        QCOMPARE(ui->messages[0].text, message);
        QVERIFY(ui->messages[0].details.endsWith(details));
        QCOMPARE(ui->status(), status);
        QVERIFY(ui->ticker()->isActive());
        QVERIFY(ui->load()->isEnabled());
        QVERIFY(!ui->patch()->isEnabled());

        ui->dir.write(u"fe_input.dat"_s, records(2));
        QUARNEL_TRY_COMPARE(ui->status(), u"FW.BIN (2 codes)"_s);
        QCOMPARE(ui->messages.size(), 1);
    }

    // No box says that the analyzer wrote no table while the process it left may still write
    // it.
    void tableFromAProcessTheAnalyzerLeftBehind_isRead_withoutAMessage()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        ui->dir.write(u"table.src"_s, records(1));
        ui->dir.writeBackend(ProgramDirFixture::analyzer(),
                             "(sleep 1; cp table.src t && mv t fe_input.dat) &\n"
                             "exit 0\n");
        ui->clickLoad(ui->dir.file(u"FW.BIN"_s));
        QUARNEL_TRY_COMPARE(ui->status(), u"FW.BIN (1 codes)"_s);
        QVERIFY2(ui->messages.isEmpty(),
                 qPrintable(ui->messages.value(0).text + u' ' + ui->messages.value(0).reason));
    }

    // An earlier analyzer that ignores being asked to end: the window says so and goes on,
    // and the new analysis follows once the earlier one is gone.
    void loadWhileAStubbornAnalyzerRuns_saysItIsEnded_andThenWaitsForTheNewOne()
    {
        QUARNEL_SKIP_SHELL_BACKEND();
        ui->dir.write(u"new.src"_s, records(2));
        // For the old firmware the script first ignores TERM and only then creates old.ready, so
        // once that file exists the process can no longer be ended by asking. It loops for as long
        // as the file is there. For other names it publishes the new table.
        ui->dir.writeBackend(ProgramDirFixture::analyzer(),
                             "case \"$1\" in\n"
                             "*old*) trap '' TERM; : > old.ready\n"
                             "  while [ -e old.ready ]; do sleep 0.1; done ;;\n"
                             "*) cp new.src t && mv t fe_input.dat ;;\n"
                             "esac\n");
        ui->clickLoad(ui->dir.file(u"old.bin"_s));
        // Loading again before this point could end the script while it still obeys TERM.
        QUARNEL_TRY_VERIFY(QFile::exists(ui->dir.file(u"old.ready"_s)));
        ui->clickLoad(ui->dir.file(u"new.bin"_s));
        QCOMPARE(ui->status(), u"Ending the earlier analysis..."_s);
        QVERIFY(ui->load()->isEnabled());
        // Neither the script nor the test removes old.ready, so the earlier process has to be
        // ended by force before the new table can appear.
        QUARNEL_TRY_COMPARE(ui->status(), u"new.bin (2 codes)"_s);
        QVERIFY(ui->messages.isEmpty());
    }
};

// The class is defined in this source file, so the moc output is included below; without it the
// Q_OBJECT members would have no definition.
QTEST_MAIN(LoadFirmwareTest)
#include "tst_loadfirmware.moc"
