// The speed boxes in the window: what a selection shows and what a click stores.
#include <QCheckBox>
#include <QListView>
#include <QTest>

#include "app/mainwindow.h"
#include "testsupport.h"

using namespace Qt::StringLiterals;

namespace {

const QByteArray table = tableRecord("ORD21", "Ordinary 21       -R", '-', 21) +
                         tableRecord("PLUS3", "Plus 3          +R/W", '+', 3) +
                         tableRecord("HIGH", "High bits        -RW", ' ', 0xE5) +
                         tableRecord("ORD1", "Ordinary 1       -RW", '\0', 1);

QString boxes(MainWindow &window, bool (QCheckBox::*property)() const)
{
    QString row;
    for (int i = 0; i < SpeedMask::boxCount; ++i)
        row += (widget<QCheckBox>(&window, u"spd%1"_s.arg(i))->*property)() ? u'1' : u'0';
    return row;
}

QCheckBox *box(MainWindow &window, int i)
{
    return widget<QCheckBox>(&window, u"spd%1"_s.arg(i));
}

} // namespace

class SpeedEditorTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        started = std::make_unique<StartedWindow>();
        loadTable(started->window, started->dir, table);
    }
    void cleanup() { started.reset(); }

    void selection_showsTheMask_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("secondCaption");
        QTest::newRow("ordinary 21") << 0 << u"11111"_s << u"10101"_s << u" 2x"_s;
        QTest::newRow("plus 3 hides 1x") << 1 << u"01111"_s << u"01000"_s << u" 2.4x"_s;
        QTest::newRow("0xE5 shows bits 0 and 2") << 2 << u"11111"_s << u"10100"_s << u" 2x"_s;
    }
    void selection_showsTheMask()
    {
        QFETCH(int, row);
        QFETCH(QString, enabled);
        QFETCH(QString, checked);
        QFETCH(QString, secondCaption);
        QCOMPARE(boxes(started->window, &QCheckBox::isEnabled), u"00000"_s); // nothing selected yet
        clickEntry(started->window, row);
        QCOMPARE(boxes(started->window, &QCheckBox::isEnabled), enabled);
        QCOMPARE(boxes(started->window, &QCheckBox::isChecked), checked);
        QCOMPARE(box(started->window, 1)->text(), secondCaption);
        QVERIFY(started->window.state().editReady);
    }

    void ordinaryAfterPlus_offers1xAgain()
    {
        clickEntry(started->window, 1);
        clickEntry(started->window, 0);
        QVERIFY(box(started->window, 0)->isEnabled());
        QVERIFY(box(started->window, 0)->isChecked());
        QCOMPARE(box(started->window, 1)->text(), u" 2x"_s);
    }

    void clicks_storeTheMaskOfAllFiveBoxes_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<qint16>("stored");
        QTest::newRow("6x on mask 1 gives 9") << 3 << QList<int>{3} << qint16(9);
        QTest::newRow("4x on plus 3 gives 6") << 1 << QList<int>{2} << qint16(6);
        QTest::newRow("0xE5 untick and retick 1x gives 5") << 2 << QList<int>{0, 0} << qint16(5);
        QTest::newRow("untick everything gives 0") << 0 << QList<int>{0, 2, 4} << qint16(0);
    }
    void clicks_storeTheMaskOfAllFiveBoxes()
    {
        QFETCH(int, row);
        QFETCH(QList<int>, clicks);
        QFETCH(qint16, stored);
        clickEntry(started->window, row);
        for (const int i : clicks)
            box(started->window, i)->click();
        QCOMPARE(started->window.state().speedMasks.at(row), stored);
        QCOMPARE(started->window.state().loadedMasks, (QList<qint16>{21, 3, 229, 1}));
        // Leaving the entry and coming back shows what was stored.
        clickEntry(started->window, (row + 1) % 4);
        clickEntry(started->window, row);
        QCOMPARE(started->window.state().speedMasks.at(row), stored);
    }

    void movingTheSelection_neverChangesAMask()
    {
        for (const int row : {0, 1, 2, 3, 1, 2})
            clickEntry(started->window, row);
        QCOMPARE(started->window.state().speedMasks, started->window.state().loadedMasks);
    }

    void plus1xBit_isKeptUntilAnEdit()
    {
        clickEntry(started->window, 1);
        QCOMPARE(started->window.state().speedMasks.at(1), qint16(3));
        QVERIFY(!box(started->window, 0)->isChecked());
    }

    void keyboard_firstDownSelectsTheFirstEntry()
    {
        auto *codes = widget<QListView>(&started->window, u"codes"_s);
        started->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&started->window));
        // Coming back to a filled list gives its first entry the focus rectangle.
        widget<QWidget>(&started->window, u"load"_s)->setFocus(Qt::TabFocusReason);
        codes->setFocus(Qt::BacktabFocusReason);
        QCOMPARE(codes->currentIndex().row(), 0);
        QTRY_VERIFY(codes->hasFocus());
        QTest::keyClick(codes, Qt::Key_Down);
        QCOMPARE(codes->selectionModel()->selectedRows().value(0).row(), 0);
        QCOMPARE(boxes(started->window, &QCheckBox::isChecked), u"10101"_s);
        QTest::keyClick(codes, Qt::Key_Down);
        QCOMPARE(codes->selectionModel()->selectedRows().value(0).row(), 1);
        QCOMPARE(box(started->window, 1)->text(), u" 2.4x"_s);
    }

private:
    std::unique_ptr<StartedWindow> started;
};

QTEST_MAIN(SpeedEditorTest)
#include "tst_speededitor.moc"
