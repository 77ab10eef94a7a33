// Loading a firmware: the Open dialog, the analyzer, the polling and reading the table.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/mainwindow.h"
#include "testsupport.h"

using namespace Qt::StringLiterals;

namespace {

QByteArray records(int count)
{
    QByteArray table;
    for (int i = 0; i < count; ++i)
        table += tableRecord("CODE" + QByteArray::number(i), "Label " + QByteArray::number(i), '-',
                             quint8(i));
    return table;
}

} // namespace

class LoadFirmwareTest : public QObject {
    Q_OBJECT

private slots:
    void init() { started = std::make_unique<StartedWindow>(); }
    void cleanup() { started.reset(); }

    void load_asksForAFirmware_andStartsTheAnalyzerOnIt()
    {
        started->dir.writeBackend(u"analyze.sh"_s);
        const QString firmware = started->dir.file(u"my firm ware $(x) `y`.bin"_s);
        FileDialogSeam::queueAnswer(firmware);
        load()->click();

        const auto requests = FileDialogSeam::takeRequests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].mode, CommonDialog::Mode::Open);
        QCOMPARE(requests[0].title, u"Select File to Patch"_s);
        QCOMPARE(requests[0].flags, 0x1004);
        QCOMPARE(requests[0].filter, u"Firmwares (*.bin;*.exe)|*.bin;*.exe"_s);
        QVERIFY(requests[0].initDir.isEmpty());

        QCOMPARE(status(), u"Waiting for media code analysis..."_s);
        QCOMPARE(started->window.state().firmwarePath, QDir::toNativeSeparators(firmware));
        QCOMPARE(started->window.state().firmwareName, u"my firm ware $(x) `y`.bin"_s);
        QCOMPARE(ticker()->interval(), 100);
        QVERIFY(ticker()->isActive());
        QTRY_COMPARE(started->dir.backendStarts(u"analyze.sh"_s).size(), 1);
        QCOMPARE(started->dir.backendStarts(u"analyze.sh"_s).first(), QStringList{firmware});
        QCOMPARE(QDir::current().canonicalPath(), QDir(started->dir.path()).canonicalPath());
    }

    void nextLoad_opensInTheFirmwaresFolder()
    {
        QTemporaryDir elsewhere;
        started->dir.writeBackend(u"analyze.sh"_s);
        FileDialogSeam::queueAnswer(elsewhere.filePath(u"fw.bin"_s));
        load()->click();
        FileDialogSeam::queueCancel();
        load()->click();
        const auto requests = FileDialogSeam::takeRequests();
        QCOMPARE(requests[1].initDir, QDir::toNativeSeparators(elsewhere.path()));
        QCOMPARE(QDir::current().canonicalPath(), QDir(started->dir.path()).canonicalPath());
    }

    void cancelledFirstLoad_changesNothing()
    {
        FileDialogSeam::queueCancel();
        load()->click();
        QCOMPARE(status(), u"Click 'Load' to select a firmware."_s);
        QVERIFY(!ticker()->isActive());
        QVERIFY(started->window.state().firmwarePath.isEmpty());
        QCOMPARE(QDir::current().canonicalPath(), QDir(started->dir.path()).canonicalPath());
    }

    void cancelWhileWaiting_keepsWaitingForTheEarlierChoice()
    {
        started->dir.writeBackend(u"analyze.sh"_s); // never writes a table
        FileDialogSeam::queueAnswer(started->dir.file(u"FIRST%2.BIN"_s));
        load()->click();
        FileDialogSeam::queueCancel();
        load()->click();
        QVERIFY(ticker()->isActive());
        QCOMPARE(status(), u"Waiting for media code analysis..."_s);
        started->dir.write(u"fe_input.dat"_s, records(2));
        QTRY_COMPARE(status(), u"FIRST%2.BIN (2 codes)"_s);
        QVERIFY(!ticker()->isActive());
    }

    void analyzerThatNeverWrites_keepsPolling_andAnotherLoadRestarts()
    {
        started->dir.writeBackend(u"analyze.sh"_s);
        FileDialogSeam::queueAnswer(started->dir.file(u"A.BIN"_s));
        load()->click();
        QTest::qWait(350);
        QVERIFY(ticker()->isActive());
        QCOMPARE(status(), u"Waiting for media code analysis..."_s);
        QVERIFY(load()->isEnabled());

        started->dir.writeAnalyzer(records(1));
        FileDialogSeam::queueAnswer(started->dir.file(u"B.BIN"_s));
        load()->click();
        QTRY_COMPARE(status(), u"B.BIN (1 codes)"_s);
    }

    void staleTable_isDeletedBeforeTheAnalyzerStarts()
    {
        started->dir.write(u"fe_input.dat"_s, records(7));
        // The analyzer sees whether the stale table is still there when it starts.
        started->dir.writeBackend(u"analyze.sh"_s, "[ -e fe_input.dat ] && echo stale > seen.txt\n"
                                                   "echo started >> seen.txt\n");
        FileDialogSeam::queueAnswer(started->dir.file(u"FW.BIN"_s));
        load()->click();
        QTRY_COMPARE(started->dir.read(u"seen.txt"_s), QByteArray("started\n"));
        QTest::qWait(250);
        QCOMPARE(status(), u"Waiting for media code analysis..."_s);
    }

    void tablesOfFiveThreeAndNone_replaceTheList()
    {
        loadTable(started->window, started->dir, records(5));
        QCOMPARE(started->window.state().codeCount, 5);
        QVERIFY(patch()->isEnabled());
        loadTable(started->window, started->dir, records(3));
        QCOMPARE(codes()->model()->rowCount(), 3);
        QCOMPARE(started->window.state().records.size(), 3);
        QCOMPARE(started->window.state().speedMasks, (QList<qint16>{0, 1, 2}));
        QCOMPARE(started->window.state().loadedMasks, started->window.state().speedMasks);
        QCOMPARE(bytes(started->window.state().records[2].code), QByteArray("CODE2").leftJustified(32));

        loadTable(started->window, started->dir, {});
        QCOMPARE(status(), u"FW123.BIN (0 codes)"_s);
        QCOMPARE(started->window.state().codeCount, 0);
        QCOMPARE(codes()->model()->rowCount(), 0);
        QVERIFY(!patch()->isEnabled());
        QVERIFY(!widget<QCheckBox>(&started->window, u"spd0"_s)->isEnabled());
        QVERIFY(started->dir.messages.isEmpty());
    }

    void listShowsEveryLabelCharacter()
    {
        const QByteArray label("L\xE9gende  \xA0       -R ", 20);
        loadTable(started->window, started->dir,
                  tableRecord("A", label, '-', 1) + tableRecord("B", QByteArray(20, ' '), '-', 1));
        QCOMPARE(codes()->model()->index(0, 0).data().toString(),
                 u"L\u00E9gende  \u00A0       -R "_s);
        QCOMPARE(codes()->model()->index(1, 0).data().toString(), QString(20, u' '));
        QCOMPARE(bytes(started->window.state().records[0].label), label);
        QVERIFY(codes()->selectionModel()->selectedRows().isEmpty());
    }

    void loadWhileAListIsShown_emptiesItAndDisablesPatch()
    {
        loadTable(started->window, started->dir, records(2));
        clickEntry(started->window, 0);
        started->dir.writeBackend(u"analyze.sh"_s);
        FileDialogSeam::queueAnswer(started->dir.file(u"NEW.BIN"_s));
        load()->click();
        QCOMPARE(codes()->model()->rowCount(), 0);
        QVERIFY(!patch()->isEnabled());
        QVERIFY(!widget<QCheckBox>(&started->window, u"spd2"_s)->isEnabled());
        QCOMPARE(widget<QCheckBox>(&started->window, u"spd1"_s)->text(), u" 2x"_s);
        QCOMPARE(started->window.state().codeCount, 2); // the table stays until the new one is read
    }

    void incompleteLastRecord_isIgnoredWithAWarning_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("count");
        QTest::newRow("27 bytes") << 27 << 0;
        QTest::newRow("28 bytes") << 28 << 0;
        QTest::newRow("80 bytes") << 80 << 1;
        QTest::newRow("81 bytes") << 81 << 1;
        QTest::newRow("135 bytes") << 135 << 2;
    }
    void incompleteLastRecord_isIgnoredWithAWarning()
    {
        QFETCH(int, length);
        QFETCH(int, count);
        started->dir.writeAnalyzer(records(3).left(length));
        FileDialogSeam::queueAnswer(started->dir.file(u"FW.BIN"_s));
        load()->click();
        QTRY_COMPARE(status(), u"FW.BIN (%1 codes)"_s.arg(count));
        QCOMPARE(codes()->model()->rowCount(), count);
        QCOMPARE(patch()->isEnabled(), count > 0);
        QCOMPARE(started->dir.messages.size(), 1);
        QVERIFY(!started->dir.messages[0].isError);
        QCOMPARE(started->dir.messages[0].text,
                 u"fe_input.dat ends in an incomplete record of %1 bytes; it was ignored."_s.arg(
                     length - count * 54));
    }

    void tooLargeTable_isNotRead()
    {
        loadTable(started->window, started->dir, records(1));
        started->dir.writeAnalyzer(QByteArray(32767 * 54, ' '));
        FileDialogSeam::queueAnswer(started->dir.file(u"BIG.BIN"_s));
        load()->click();
        QTRY_COMPARE(status(), u"Media code table could not be read."_s);
        QCOMPARE(started->dir.messages.size(), 1);
        QVERIFY(started->dir.messages[0].isError);
        QVERIFY(started->dir.messages[0].text.contains(u"32767"_s));
        QVERIFY(started->dir.messages[0].text.contains(u"32766"_s));
        QCOMPARE(codes()->model()->rowCount(), 0);
        QVERIFY(!patch()->isEnabled());
        QVERIFY(load()->isEnabled());
    }

    void unreadableTable_isReported()
    {
        // Even root cannot open a write-only kernel attribute for reading.
        const QString writeOnly = u"/sys/bus/pci/rescan"_s;
        if (!QFileInfo(writeOnly).isFile() || QFile(writeOnly).open(QIODevice::ReadOnly))
            QSKIP("no file here that cannot be opened for reading");
        started->dir.writeBackend(u"analyze.sh"_s,
                                  "ln -s " + QFile::encodeName(writeOnly) + " fe_input.dat\n");
        FileDialogSeam::queueAnswer(started->dir.file(u"FW.BIN"_s));
        load()->click();
        QTRY_COMPARE(status(), u"Media code table could not be read."_s);
        QCOMPARE(started->dir.messages.size(), 1);
        QCOMPARE(started->dir.messages[0].text, u"Could not open fe_input.dat."_s);
        QVERIFY(!started->dir.messages[0].reason.isEmpty());
        QVERIFY(!patch()->isEnabled());
        QVERIFY(!ticker()->isActive());
    }

    void failures_stopTheLoad_andSayAnalysisCouldNotStart_data()
    {
        QTest::addColumn<bool>("tableInTheWay");
        QTest::addColumn<QString>("what");
        QTest::newRow("stale table cannot be deleted")
            << true << u"Could not delete fe_input.dat."_s;
        QTest::newRow("analyzer missing") << false << u"Could not start analyze.sh."_s;
    }
    void failures_stopTheLoad_andSayAnalysisCouldNotStart()
    {
        QFETCH(bool, tableInTheWay);
        QFETCH(QString, what);
        if (tableInTheWay) {
            // A folder of that name cannot be deleted as a file, not even by root.
            QVERIFY(QDir().mkpath(started->dir.file(u"fe_input.dat/keep"_s)));
            started->dir.writeBackend(u"analyze.sh"_s);
        }
        FileDialogSeam::queueAnswer(started->dir.file(u"FW.BIN"_s));
        load()->click();
        QCOMPARE(started->dir.messages.size(), 1);
        QVERIFY(started->dir.messages[0].isError);
        QCOMPARE(started->dir.messages[0].text, what);
        QVERIFY(!started->dir.messages[0].reason.isEmpty());
        QCOMPARE(status(), u"Analysis could not be started."_s);
        QVERIFY(!ticker()->isActive());
        QTest::qWait(150);
        QVERIFY(started->dir.backendStarts(u"analyze.sh"_s).isEmpty());
        QVERIFY(load()->isEnabled());
    }

private:
    QPushButton *load() { return widget<QPushButton>(&started->window, u"load"_s); }
    QPushButton *patch() { return widget<QPushButton>(&started->window, u"patch"_s); }
    QListView *codes() { return widget<QListView>(&started->window, u"codes"_s); }
    QTimer *ticker() { return started->window.findChild<QTimer *>(u"ticker"_s); }
    QString status() { return widget<QLabel>(&started->window, u"status"_s)->text(); }

    std::unique_ptr<StartedWindow> started;
};

QTEST_MAIN(LoadFirmwareTest)
#include "tst_loadfirmware.moc"
