#include "editor/speedboxes.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(SpeedBoxView)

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

QString checkedRow(const SpeedBoxView &view)
{
    QString row;
    for (const SpeedBoxState &box : view.boxes)
        row += box.checked ? u'1' : u'0';
    return row;
}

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
};

void TestSpeedBoxes::onlyPlusMarksPlusFormat_data()
{
    QTest::addColumn<char>("kind");
    QTest::addColumn<bool>("plus");

    QTest::newRow("plus") << '+' << true;
    QTest::newRow("space") << ' ' << false;
    QTest::newRow("nul") << '\0' << false;
    QTest::newRow("minus") << '-' << false;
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
    QTest::newRow("ordinary 229: upper bits hidden")
        << speedBoxesFor(229, ' ') << u"11111"_s << u"10100"_s << u" 2x"_s;
    QTest::newRow("ordinary with nul kind")
        << speedBoxesFor(3, '\0') << u"11111"_s << u"11000"_s << u" 2x"_s;
    QTest::newRow("ordinary, nothing allowed")
        << speedBoxesFor(0, ' ') << u"11111"_s << u"00000"_s << u" 2x"_s;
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
    QTest::addColumn<qint16>("shownMask");
    QTest::addColumn<char>("kind");
    QTest::addColumn<QList<int>>("clicks"); // boxes the user toggles, in order
    QTest::addColumn<qint16>("mask");

    QTest::newRow("unchanged ordinary 21") << qint16(21) << ' ' << QList<int>{} << qint16(21);
    QTest::newRow("ordinary 1, 6x ticked") << qint16(1) << ' ' << QList<int>{3} << qint16(9);
    QTest::newRow("ordinary 31, 1x unticked") << qint16(31) << ' ' << QList<int>{0} << qint16(30);
    QTest::newRow("plus 3, 4x ticked") << qint16(3) << '+' << QList<int>{2} << qint16(6);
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

QTEST_GUILESS_MAIN(TestSpeedBoxes)
#include "tst_speedboxes.moc"
