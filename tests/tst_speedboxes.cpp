#include "editor/speedboxes.h"

#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(SpeedBoxView)
Q_DECLARE_METATYPE(SelectedCode)
Q_DECLARE_METATYPE(RowRange)

namespace {
using Checked = std::array<bool, SpeedMask::boxCount>;

// Writes the boxes as two rows of digits, box 0 first, so a failure shows the whole picture.
QString enabledRow(const SpeedBoxView &view)
{
    QString row;
    for (const SpeedBoxState &box : view.boxes)
        row += box.enabled ? u'1' : u'0';
    return row;
}

// Uses the same digits as checkRow, so a single code's boxes can be compared directly with those
// of a one-code selection. A 'p' on the selection side would then show up as a mismatch.
QString checkedRow(const SpeedBoxView &view)
{
    QString row;
    for (const SpeedBoxState &box : view.boxes)
        row += box.checked ? u'1' : u'0';
    return row;
}

// A selection's boxes: '1' ticked, '0' unticked, 'p' partly ticked.
QString checkRow(const SelectionBoxView &view)
{
    QString row;
    for (const SelectionBoxState &box : view.boxes)
        row += box.check == Qt::Checked ? u'1' : box.check == Qt::Unchecked ? u'0' : u'p';
    return row;
}

QString enabledRow(const SelectionBoxView &view)
{
    QString row;
    for (const SelectionBoxState &box : view.boxes)
        row += box.enabled ? u'1' : u'0';
    return row;
}

// The '\0' is an ordinary element here, not a terminator: the loops range over the array and so
// try four kinds. Of these, '+' alone is plus-format.
const char kinds[] = {' ', '+', '\0', '-'};

// A table of these codes, each loaded with its mask.
CodeRows tableOf(const QList<SelectedCode> &codes)
{
    CodeRows rows;
    for (const SelectedCode &code : codes) {
        CodeRow row;
        row.record.kind = code.kind;
        row.record.speedMask = quint8(code.mask);
        row.mask = code.mask;
        rows.append(row);
    }
    return rows;
}

// Gives the tests a copy of the ticks that they can toggle as a user would and hand to
// maskFromBoxes. Mask bits that have no box are lost at this point.
Checked checkedOf(const SpeedBoxView &view)
{
    Checked checked{};
    for (int box = 0; box < SpeedMask::boxCount; ++box)
        checked[box] = view.boxes[box].checked;
    return checked;
}
} // namespace

class TestSpeedBoxes : public QObject {
    Q_OBJECT

private slots:
    void onlyPlusMarksPlusFormat_data();
    void onlyPlusMarksPlusFormat();
    void showsTheMask_data();
    void showsTheMask();
    void readsTheMaskBackFromTheBoxes_data();
    void readsTheMaskBackFromTheBoxes();

    void selection_showsAllNoneOrSome_data();
    void selection_showsAllNoneOrSome();
    void selectionOfOne_showsWhatOneCodeShows();
    void selectionOfOne_clickGivesWhatOneCodeGives();
    void selectionClick_setsOrClearsEveryCode_data();
    void selectionClick_setsOrClearsEveryCode();

    void ranges_areJoinedInTableOrder_data();
    void ranges_areJoinedInTableOrder();
    void rangesOfATable_readAsTheCodesTheyHold_data();
    void rangesOfATable_readAsTheCodesTheyHold();
};

void TestSpeedBoxes::onlyPlusMarksPlusFormat_data()
{
    QTest::addColumn<char>("kind");
    QTest::addColumn<bool>("plus");

    QTest::newRow("plus") << '+' << true;
    QTest::newRow("space") << ' ' << false;
    QTest::newRow("nul") << '\0' << false;
    QTest::newRow("minus") << '-' << false;
    // Where char is signed this value is negative, so the row covers a kind outside the ASCII
    // range.
    QTest::newRow("high byte") << char(0xAB) << false;
}

void TestSpeedBoxes::onlyPlusMarksPlusFormat()
{
    QFETCH(char, kind);
    QFETCH(bool, plus);
    QCOMPARE(isPlusFormat(kind), plus);
}

void TestSpeedBoxes::showsTheMask_data()
{
    QTest::addColumn<SpeedBoxView>("view");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("caption");

    QTest::newRow("no selection") << idleSpeedBoxes() << u"00000"_s << u"00000"_s << u" 2x"_s;
    QTest::newRow("ordinary 21: 1x 4x 8x")
        << speedBoxesFor(21, ' ') << u"11111"_s << u"10101"_s << u" 2x"_s;
    // 229 is 128 + 64 + 32 + 4 + 1. The bits above 16 have no box, leaving 4 and 1, which tick
    // boxes 2 and 0.
    QTest::newRow("ordinary 229: upper bits hidden")
        << speedBoxesFor(229, ' ') << u"11111"_s << u"10100"_s << u" 2x"_s;
    QTest::newRow("ordinary with nul kind")
        << speedBoxesFor(3, '\0') << u"11111"_s << u"11000"_s << u" 2x"_s;
    QTest::newRow("ordinary, nothing allowed")
        << speedBoxesFor(0, ' ') << u"11111"_s << u"00000"_s << u" 2x"_s;
    // Mask 3 has bits 1 and 2, but plus-format disables box 0 and shows it unticked even though
    // its bit is set. That leaves box 1, captioned 2.4x.
    QTest::newRow("plus 3: no 1x, 2.4x ticked")
        << speedBoxesFor(3, '+') << u"01111"_s << u"01000"_s << u" 2.4x"_s;
    QTest::newRow("plus 31") << speedBoxesFor(31, '+') << u"01111"_s << u"01111"_s << u" 2.4x"_s;
    QTest::newRow("plus 229") << speedBoxesFor(229, '+') << u"01111"_s << u"00100"_s << u" 2.4x"_s;
}

void TestSpeedBoxes::showsTheMask()
{
    QFETCH(SpeedBoxView, view);
    QFETCH(QString, enabled);
    QFETCH(QString, checked);
    QFETCH(QString, caption);

    QCOMPARE(enabledRow(view), enabled);
    QCOMPARE(checkedRow(view), checked);
    QCOMPARE(view.secondCaption, caption);
}

void TestSpeedBoxes::readsTheMaskBackFromTheBoxes_data()
{
    // Values streamed into a row must have exactly the column's type, hence the qint16 casts on
    // the plain integer literals below.
    QTest::addColumn<qint16>("shownMask");
    QTest::addColumn<char>("kind");
    QTest::addColumn<QList<int>>("clicks"); // boxes the user toggles, in order
    QTest::addColumn<qint16>("mask");

    QTest::newRow("unchanged ordinary 21") << qint16(21) << ' ' << QList<int>{} << qint16(21);
    QTest::newRow("ordinary 1, 6x ticked") << qint16(1) << ' ' << QList<int>{3} << qint16(9);
    QTest::newRow("ordinary 31, 1x unticked") << qint16(31) << ' ' << QList<int>{0} << qint16(30);
    // The boxes show 2 from mask 3, since 1x is unticked for plus-format. Ticking 4x adds 4,
    // giving 6 and not 7.
    QTest::newRow("plus 3, 4x ticked") << qint16(3) << '+' << QList<int>{2} << qint16(6);
    // Two toggles restore the ticks, yet the result is 5 and not 229: the mask is rebuilt from the
    // five boxes, so the upper bits do not survive.
    QTest::newRow("229, 1x unticked and ticked again")
        << qint16(229) << ' ' << QList<int>{0, 0} << qint16(5);
    QTest::newRow("ordinary 0, all ticked")
        << qint16(0) << ' ' << QList<int>{0, 1, 2, 3, 4} << qint16(31);
}

void TestSpeedBoxes::readsTheMaskBackFromTheBoxes()
{
    QFETCH(qint16, shownMask);
    QFETCH(char, kind);
    QFETCH(QList<int>, clicks);
    QFETCH(qint16, mask);

    Checked checked = checkedOf(speedBoxesFor(shownMask, kind));
    for (const int box : clicks)
        checked[box] = !checked[box];

    QCOMPARE(maskFromBoxes(checked), mask);
}

void TestSpeedBoxes::selection_showsAllNoneOrSome_data()
{
    QTest::addColumn<QList<SelectedCode>>("codes");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("checks");
    QTest::addColumn<QString>("caption");

    QTest::newRow("none selected") << QList<SelectedCode>{} << u"00000"_s << u"00000"_s << u" 2x"_s;
    // 17 is 16 + 1 and 21 is 16 + 4 + 1. They agree on every box but 4x, which is therefore partly
    // ticked.
    QTest::newRow("ordinary 17 and 21")
        << QList<SelectedCode>{{17, ' '}, {21, ' '}} << u"11111"_s << u"10p01"_s << u" 2x"_s;
    QTest::newRow("upper bits hidden: 229 and 5")
        << QList<SelectedCode>{{229, ' '}, {5, ' '}} << u"11111"_s << u"10100"_s << u" 2x"_s;
    // 31 - 8 is every box bit except 6x. Neither 0 nor 1 has that bit either, so box 3 is the one
    // the three codes agree on.
    QTest::newRow("three ordinary, none with 6x")
        << QList<SelectedCode>{{0, ' '}, {31 - 8, '\0'}, {1, '-'}} << u"11111"_s << u"ppp0p"_s
        << u" 2x"_s;
    QTest::newRow("all plus-format: no 1x, 2.4x")
        << QList<SelectedCode>{{3, '+'}, {7, '+'}} << u"01111"_s << u"01p00"_s << u" 2.4x"_s;
    // 1x is ticked rather than partly ticked because the plus code has no say in it. Box 1 counts
    // both codes, and only mask 3 has bit 2, so it is partly ticked.
    QTest::newRow("mixed: 1x counts the ordinary codes")
        << QList<SelectedCode>{{1, ' '}, {3, '+'}} << u"11111"_s << u"1p000"_s << u" 2/2.4x"_s;
    // The plus code's mask has bit 1 set, but the ordinary code's 2 does not, and box 0 follows
    // the ordinary code.
    QTest::newRow("mixed: a plus code's table 1x is not shown")
        << QList<SelectedCode>{{2, ' '}, {1, '+'}} << u"11111"_s << u"0p000"_s << u" 2/2.4x"_s;
}

void TestSpeedBoxes::selection_showsAllNoneOrSome()
{
    QFETCH(QList<SelectedCode>, codes);
    QFETCH(QString, enabled);
    QFETCH(QString, checks);
    QFETCH(QString, caption);

    const SelectionBoxView view = speedBoxesForSelection(codes);
    QCOMPARE(enabledRow(view), enabled);
    QCOMPARE(checkRow(view), checks);
    QCOMPARE(view.secondCaption, caption);
}

void TestSpeedBoxes::selectionOfOne_showsWhatOneCodeShows()
{
    for (const char kind : kinds) {
        // 0 to 255 covers every combination of the five box bits together with the three bits
        // above them.
        for (int mask = 0; mask < 256; ++mask) {
            const SpeedBoxView one = speedBoxesFor(qint16(mask), kind);
            const SelectionBoxView selection = speedBoxesForSelection({{qint16(mask), kind}});
            QCOMPARE(enabledRow(selection), enabledRow(one));
            QCOMPARE(checkRow(selection), checkedRow(one));
            QCOMPARE(selection.secondCaption, one.secondCaption);
        }
    }
}

void TestSpeedBoxes::selectionOfOne_clickGivesWhatOneCodeGives()
{
    for (const char kind : kinds) {
        for (int mask = 0; mask < 256; ++mask) {
            const SelectedCode code{qint16(mask), kind};
            const SpeedBoxView one = speedBoxesFor(code.mask, kind);
            const SelectionBoxView selection = speedBoxesForSelection({code});
            for (int box = 0; box < SpeedMask::boxCount; ++box) {
                // A disabled box can't be clicked, so there is no result to compare. This skips 1x
                // for plus-format.
                if (!one.boxes[box].enabled)
                    continue;
                Checked checked = checkedOf(one);
                checked[box] = !checked[box];
                // The selection path derives the new tick from the displayed state, while the
                // single-code path simply inverts its bool. Both must agree before the resulting
                // masks are compared.
                const bool ticked = tickedByClick(selection.boxes[box].check);
                QCOMPARE(ticked, checked[box]);
                QCOMPARE(masksAfterClick({code}, box, ticked),
                         QList<qint16>{maskFromBoxes(checked)});
            }
        }
    }
}

void TestSpeedBoxes::selectionClick_setsOrClearsEveryCode_data()
{
    QTest::addColumn<QList<SelectedCode>>("codes");
    QTest::addColumn<int>("box");
    QTest::addColumn<QList<qint16>>("masks");

    // Writing a code back keeps just its box bits: 229 shows as 5, and adding 16 for 8x gives 21.
    QTest::newRow("8x ticked for three, upper bits dropped")
        << QList<SelectedCode>{{1, ' '}, {3, ' '}, {229, ' '}} << 4 << QList<qint16>{17, 19, 21};
    // A click on a partly ticked box sets it for all codes, so 16 stays as it is and 0 becomes 16.
    QTest::newRow("partly ticked 8x becomes ticked for all")
        << QList<SelectedCode>{{16, ' '}, {0, ' '}} << 4 << QList<qint16>{16, 16};
    QTest::newRow("ticked 4x becomes unticked for all")
        << QList<SelectedCode>{{4, ' '}, {5, '+'}} << 2 << QList<qint16>{0, 0};
    // The plus codes keep their whole masks, upper bits included: 229 stays 229, because a 1x
    // click does not apply to them and they are not rebuilt from boxes.
    QTest::newRow("1x ticked: plus-format codes untouched")
        << QList<SelectedCode>{{0, ' '}, {2, '+'}, {229, '+'}} << 0 << QList<qint16>{1, 2, 229};
    QTest::newRow("1x unticked: plus-format codes untouched")
        << QList<SelectedCode>{{1, ' '}, {229, '+'}} << 0 << QList<qint16>{0, 229};
    // Here the click does apply to the plus code, so 229 is rebuilt: the upper bits and the 1x bit
    // go, leaving 4, and 2 is added to make 6.
    QTest::newRow("2x/2.4x ticked: a plus code's table 1x dropped")
        << QList<SelectedCode>{{0, ' '}, {229, '+'}} << 1 << QList<qint16>{2, 6};
}

void TestSpeedBoxes::selectionClick_setsOrClearsEveryCode()
{
    QFETCH(QList<SelectedCode>, codes);
    QFETCH(int, box);
    QFETCH(QList<qint16>, masks);

    const SelectionBoxView view = speedBoxesForSelection(codes);
    // Guards the rows themselves: a click is only meaningful on an enabled box. The 1x rows meet
    // this because each includes an ordinary code.
    QVERIFY(view.boxes[box].enabled);
    QCOMPARE(masksAfterClick(codes, box, tickedByClick(view.boxes[box].check)), masks);
}

void TestSpeedBoxes::ranges_areJoinedInTableOrder_data()
{
    QTest::addColumn<RowRanges>("ranges");
    QTest::addColumn<RowRanges>("joined");
    QTest::addColumn<int>("count");

    QTest::newRow("none") << RowRanges{} << RowRanges{} << 0;
    QTest::newRow("apart, in order") << RowRanges{{0, 1}, {3, 5}} << RowRanges{{0, 1}, {3, 5}} << 5;
    QTest::newRow("apart, out of order")
        << RowRanges{{7, 7}, {0, 2}} << RowRanges{{0, 2}, {7, 7}} << 4;
    QTest::newRow("overlapping") << RowRanges{{4, 9}, {0, 5}} << RowRanges{{0, 9}} << 10;
    QTest::newRow("neighbours") << RowRanges{{0, 3}, {4, 4}} << RowRanges{{0, 4}} << 5;
    QTest::newRow("one inside another") << RowRanges{{0, 9}, {2, 3}} << RowRanges{{0, 9}} << 10;
    QTest::newRow("empty dropped") << RowRanges{{5, 4}, {1, 1}} << RowRanges{{1, 1}} << 1;
    QTest::newRow("every row of the largest table")
        << RowRanges{{0, 32765}} << RowRanges{{0, 32765}} << 32766;
}

void TestSpeedBoxes::ranges_areJoinedInTableOrder()
{
    QFETCH(RowRanges, ranges);
    QFETCH(RowRanges, joined);
    QFETCH(int, count);

    QCOMPARE(normalizedRanges(ranges), joined);
    QCOMPARE(rowCount(joined), qsizetype(count));
}

// The boxes, a click's masks and whether there is something to restore, read from the rows
// that the ranges hold in the table, are what the same codes given one by one give.
void TestSpeedBoxes::rangesOfATable_readAsTheCodesTheyHold_data()
{
    QTest::addColumn<RowRanges>("ranges");

    QTest::newRow("none") << RowRanges{};
    QTest::newRow("one row") << RowRanges{{2, 2}};
    QTest::newRow("ordinary codes only") << RowRanges{{0, 1}};
    QTest::newRow("plus-format codes only") << RowRanges{{3, 4}};
    QTest::newRow("two ranges with a gap") << RowRanges{{0, 0}, {3, 5}};
    QTest::newRow("every row") << RowRanges{{0, 5}};
}

void TestSpeedBoxes::rangesOfATable_readAsTheCodesTheyHold()
{
    QFETCH(RowRanges, ranges);
    const QList<SelectedCode> table{{17, ' '}, {229, '-'}, {0, ' '}, {3, '+'}, {31, '+'}, {4, ' '}};
    CodeRows rows = tableOf(table);
    QList<SelectedCode> held;
    for (const RowRange &range : ranges)
        held += table.mid(range.first, range.count());

    const SelectionBoxView view = speedBoxesForSelection(rows, ranges);
    const SelectionBoxView expected = speedBoxesForSelection(held);
    QCOMPARE(enabledRow(view), enabledRow(expected));
    QCOMPARE(checkRow(view), checkRow(expected));
    QCOMPARE(view.secondCaption, expected.secondCaption);
    for (int box = 0; box < SpeedMask::boxCount; ++box) {
        for (const bool ticked : {false, true})
            QCOMPARE(masksAfterClick(rows, ranges, box, ticked),
                     masksAfterClick(held, box, ticked));
    }

    QVERIFY(!anyChanged(rows, ranges));
    rows.setMask(4, 1);
    const bool holdsRow4 = std::any_of(ranges.cbegin(), ranges.cend(), [](const RowRange &r) {
        return r.first <= 4 && 4 <= r.last;
    });
    QCOMPARE(anyChanged(rows, ranges), holdsRow4);
}

// The guiless main creates a QCoreApplication, which is enough because the tests handle plain
// values and no widgets. The moc output is included below since the Q_OBJECT class is defined in a
// .cpp file.
QTEST_GUILESS_MAIN(TestSpeedBoxes)
#include "tst_speedboxes.moc"
