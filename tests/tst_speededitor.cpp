// The speed boxes in the window: what a selection shows and what a click stores.
#include <QAccessible>
#include <QCheckBox>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "app/mainwindow.h"
#include "windowdriver.h"

using namespace Qt::StringLiterals;

namespace {

// The tests address these records by their place here, row 0 to row 3, so a new record belongs at
// the end. Each covers one case: 21 has bits 0, 2 and 4; 3 on a plus code has the bit of a box
// that is not offered; 0xE5 has bits 5 to 7, which no box shows; 1 leaves a single box ticked.
const QByteArray table = tableRecord("ORD21", "Ordinary 21       -R", '-', 21) +
                         tableRecord("PLUS3", "Plus 3          +R/W", '+', 3) +
                         tableRecord("HIGH", "High bits        -RW", ' ', 0xE5) +
                         tableRecord("ORD1", "Ordinary 1       -RW", '\0', 1);

} // namespace

class SpeedEditorTest : public WindowTest {
    Q_OBJECT

protected:
    void arrange() override { ui->loadTable(table); }

private slots:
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
    // Box i stands for bit i, so 0xE5 (binary 11100101) reads "10100" from box 0 on. Plus 3 has
    // bits 0 and 1 but reads "01000", because its first box is disabled and left unticked.
    void selection_showsTheMask()
    {
        QFETCH(int, row);
        QFETCH(QString, enabled);
        QFETCH(QString, checked);
        QFETCH(QString, secondCaption);
        QCOMPARE(ui->boxes(&QCheckBox::isEnabled), u"00000"_s); // nothing selected yet
        ui->clickEntry(row);
        QCOMPARE(ui->boxes(&QCheckBox::isEnabled), enabled);
        QCOMPARE(ui->boxes(&QCheckBox::isChecked), checked);
        QCOMPARE(ui->box(1)->text(), secondCaption);
        QVERIFY(ui->window.isEditReady());
    }

    // A screen reader tells which code the boxes belong to, or how many.
    void boxes_nameTheirCodesToScreenReaders()
    {
        const auto descriptions = [this] {
            QStringList found;
            for (int i = 0; i < SpeedMask::boxCount; ++i)
                found.append(QAccessible::queryAccessibleInterface(ui->box(i))
                                 ->text(QAccessible::Description));
            found.removeDuplicates();
            return found;
        };
        QCOMPARE(descriptions(), QStringList{QString()});
        ui->clickEntry(1);
        QCOMPARE(descriptions(), QStringList{u"Plus 3          +R/W"_s});
        QTest::mouseClick(ui->codes()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          ui->codes()->visualRect(ui->codes()->model()->index(3, 0)).center());
        QCOMPARE(descriptions(), QStringList{u"2 media codes"_s});
    }

    // Row 1 disables the first box and changes the second caption, so showing row 0 next has to
    // undo both.
    void ordinaryAfterPlus_offers1xAgain()
    {
        ui->clickEntry(1);
        ui->clickEntry(0);
        QVERIFY(ui->box(0)->isEnabled());
        QVERIFY(ui->box(0)->isChecked());
        QCOMPARE(ui->box(1)->text(), u" 2x"_s);
    }

    // A click stores what the five boxes show, not the old mask with one bit flipped. Ticking box
    // 2 on plus 3 gives 2 + 4 = 6 and drops the hidden bit 0. On 0xE5 the first click stores 4 and
    // the second 5, so the high bits are gone although the boxes look as before.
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
        ui->clickEntry(row);
        for (const int i : clicks)
            ui->box(i)->click();
        QCOMPARE(ui->speedMasks().at(row), stored);
        // Edits go to the current masks only; the loaded ones stay as read, 229 with its high bits
        // included.
        QCOMPARE(ui->loadedMasks(), (QList<qint16>{21, 3, 229, 1}));
        // Leaving the entry and coming back shows what was stored.
        ui->clickEntry((row + 1) % 4);
        ui->clickEntry(row);
        QCOMPARE(ui->speedMasks().at(row), stored);
    }

    // Rows 1 and 2 would give a wrong store away: written back from the boxes, 3 would become 2
    // and 229 would become 5.
    void movingTheSelection_neverChangesAMask()
    {
        for (const int row : {0, 1, 2, 3, 1, 2})
            ui->clickEntry(row);
        QCOMPARE(ui->speedMasks(), ui->loadedMasks());
    }

    // A box whose programmatic change is reported like a click must not store the half-shown
    // mask of the entry that is just being shown.
    void guard_keepsBoxesChangedByTheProgramFromStoring()
    {
        for (int i = 0; i < SpeedMask::boxCount; ++i) {
            QCheckBox *box = ui->box(i);
            // setChecked() emits toggled but not clicked, so this connection makes a change by the
            // program look like a user's click. Going from row 0 to row 1 toggles boxes 0, 1, 2
            // and 4 one after another, with a mixed mask in between.
            QObject::connect(box, &QCheckBox::toggled, box,
                             [box](bool checked) { emit box->clicked(checked); });
        }
        for (const int row : {0, 1, 3, 2, 0})
            ui->clickEntry(row);
        QCOMPARE(ui->speedMasks(), ui->loadedMasks());
    }

    void plus1xBit_isKeptUntilAnEdit()
    {
        ui->clickEntry(1);
        QCOMPARE(ui->speedMasks().at(1), qint16(3));
        QVERIFY(!ui->box(0)->isChecked());
    }

    void keyboard_firstDownSelectsTheFirstEntry()
    {
        auto *codes = ui->codes();
        ui->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ui->window, backendWaitMs));
        // Coming back to a filled list gives its first entry the focus rectangle.
        ui->load()->setFocus(Qt::TabFocusReason);
        codes->setFocus(Qt::BacktabFocusReason);
        QCOMPARE(codes->currentIndex().row(), 0);
        QUARNEL_TRY_VERIFY(codes->hasFocus());
        QTest::keyClick(codes, Qt::Key_Down);
        QCOMPARE(codes->selectionModel()->selectedRows().value(0).row(), 0);
        QCOMPARE(ui->boxes(&QCheckBox::isChecked), u"10101"_s);
        QTest::keyClick(codes, Qt::Key_Down);
        QCOMPARE(codes->selectionModel()->selectedRows().value(0).row(), 1);
        QCOMPARE(ui->box(1)->text(), u" 2.4x"_s);
    }
};

QTEST_MAIN(SpeedEditorTest)
#include "tst_speededitor.moc"
