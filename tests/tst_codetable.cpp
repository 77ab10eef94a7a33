/*
 * Checks how raw bytes become a code table: where whole records end, how large a table may be, and
 * that fields and order survive. Small helpers build the bytes, read() hands them to readCodeTable
 * through an in-memory device, and the tests compare the rows, the leftover byte count and the
 * failure that come back. Each slot ending in _data fills the rows with which Qt Test calls the
 * slot of the same name, once per row.
 */
#include "analysis/codetable.h"

#include <QBuffer>
#include <QTest>

#include "analysis/tablereader.h"

#include "tabledata.h"

namespace {
// The lengths are not checked here. With 32 bytes of code and 20 of label the record comes to 54
// bytes; any other length would shift the fields of every record after it.
QByteArray recordBytes(const QByteArray &code, const QByteArray &label, char kind, quint8 mask)
{
    return code + label + kind + char(mask);
}

// Byte values first, first + 1, ... so that a field read from the wrong offset shows.
QByteArray run(int first, int length)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = char(first + i);
    return bytes;
}

// A table of `count` records whose code starts with the record's index, so each is unique.
QByteArray numberedTable(qint64 count)
{
    QByteArray table;
    table.reserve(count * CodeTable::recordSize);
    for (qint64 i = 0; i < count; ++i) {
        // The dot after the digits keeps one index from passing for the start of another: record
        // 12 has the code "12" and 30 dots, so it does not match "123.".
        QByteArray code = QByteArray::number(i).leftJustified(MediaCodeRecord::codeLength, '.');
        // The mask is the low byte of the index, so record 300 carries 44 (300 - 256).
        table +=
            recordBytes(code, QByteArray(MediaCodeRecord::labelLength, 'L'), ' ', quint8(i & 0xFF));
    }
    return table;
}

// The bytes read as the program reads fe_input.dat.
TableRead read(const QByteArray &bytes)
{
    QBuffer buffer;
    // QBuffer takes new data only while it is closed, so the bytes go in before the reader gets
    // the device.
    buffer.setData(bytes);
    return readCodeTable(buffer, QStringLiteral("fe_input.dat"));
}
} // namespace

class TestCodeTable : public QObject {
    Q_OBJECT

private slots:
    void countsWholeRecordsOnly_data();
    void countsWholeRecordsOnly();
    void refusesMoreThanTheLargestTable_data();
    void refusesMoreThanTheLargestTable();
    void keepsEveryFieldByteForByte_data();
    void keepsEveryFieldByteForByte();
    void keepsTheFileOrder();
};

// Each row satisfies length = records * 54 + leftover, for example 135 = 2 * 54 + 27. Lengths 27
// and 28 lie on and just past half a record, so a count that rounded to the nearest record would
// show.
void TestCodeTable::countsWholeRecordsOnly_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<qint64>("records");
    QTest::addColumn<qint64>("leftover");

    QTest::newRow("empty") << 0 << qint64(0) << qint64(0);
    QTest::newRow("half a record") << 27 << qint64(0) << qint64(27);
    QTest::newRow("just over half") << 28 << qint64(0) << qint64(28);
    QTest::newRow("one byte short") << 53 << qint64(0) << qint64(53);
    QTest::newRow("one record") << 54 << qint64(1) << qint64(0);
    QTest::newRow("one and 26") << 80 << qint64(1) << qint64(26);
    QTest::newRow("one and a half") << 81 << qint64(1) << qint64(27);
    QTest::newRow("two and a half") << 135 << qint64(2) << qint64(27);
    QTest::newRow("three") << 162 << qint64(3) << qint64(0);
}

void TestCodeTable::countsWholeRecordsOnly()
{
    QFETCH(int, length);
    QFETCH(qint64, records);
    QFETCH(qint64, leftover);

    const QByteArray bytes(length, 'x');
    const TableRead table = read(bytes);

    // A partial record at the end is no failure; it only shows in leftoverBytes.
    QVERIFY(!table.failure);
    QCOMPARE(table.rows.size(), records);
    QCOMPARE(table.leftoverBytes, leftover);
}

// The limit counts whole records. 53 extra bytes are the most that can follow the largest table
// without making one more record.
void TestCodeTable::refusesMoreThanTheLargestTable_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<int>("extraBytes");
    QTest::addColumn<bool>("tooMany");

    QTest::newRow("largest table") << CodeTable::maxRecords << 0 << false;
    QTest::newRow("largest table and a partial record") << CodeTable::maxRecords << 53 << false;
    QTest::newRow("one record too many") << CodeTable::maxRecords + 1 << 0 << true;
    QTest::newRow("one too many and a partial record") << CodeTable::maxRecords + 1 << 10 << true;
}

void TestCodeTable::refusesMoreThanTheLargestTable()
{
    QFETCH(qint64, count);
    QFETCH(int, extraBytes);
    QFETCH(bool, tooMany);

    const QByteArray bytes = numberedTable(count) + QByteArray(extraBytes, 'x');
    const TableRead table = read(bytes);

    QCOMPARE(table.failure.has_value(), tooMany);
    if (tooMany) {
        // The count in the message is that of whole records, so the row with 10 extra bytes
        // expects the same text as the row without them.
        QCOMPARE(table.failure->what,
                 QStringLiteral("fe_input.dat holds %1 media codes; at most 32766 are supported.")
                     .arg(count));
        QVERIFY(table.rows.isEmpty());
        return;
    }
    QCOMPARE(table.leftoverBytes, qint64(extraBytes));
    QCOMPARE(table.rows.size(), count);
    const MediaCodeRecord &last = table.rows.record(table.rows.size() - 1);
    // The local variable named bytes hides the helper function, hence the leading colons. For the
    // largest table the last code starts with "32765." and its mask is 32765 & 0xFF = 253.
    QVERIFY(::bytes(last.code).startsWith(QByteArray::number(count - 1) + '.'));
    QCOMPARE(last.speedMask, quint8((count - 1) & 0xFF));
}

void TestCodeTable::keepsEveryFieldByteForByte_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<char>("kind");
    QTest::addColumn<quint8>("mask");

    // QByteArrayLiteral takes its size from the literal, so the 18 zero bytes after the 14 visible
    // characters count and the code is 32 bytes long. Building it from a plain char pointer would
    // stop at the first zero.
    const QByteArray code = QByteArrayLiteral("MCC 004 TYPE-A\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0");
    // Only 19 bytes: the data rows append a different last letter to reach 20. Zeros and spaces in
    // the middle show whether the reader cuts or trims a label.
    const QByteArray label = QByteArrayLiteral("Maker 8x  \0    \0  z");

    QTest::newRow("plus code, all five speeds") << run(1, 32) << run(33, 20) << '+' << quint8(0x1F);
    QTest::newRow("blank kind, no speeds") << code << label + 'q' << ' ' << quint8(0x00);
    QTest::newRow("nul kind, upper mask bits") << code << label + 'r' << '\0' << quint8(0xE5);
    QTest::newRow("high bytes") << run(0x80, 32) << run(0xE0, 20) << char(0xFE) << quint8(0xFF);
    QTest::newRow("label of spaces") << run(0x41, 32) << QByteArray(20, ' ') << ' ' << quint8(0x15);
}

void TestCodeTable::keepsEveryFieldByteForByte()
{
    QFETCH(QByteArray, code);
    QFETCH(QByteArray, label);
    QFETCH(char, kind);
    QFETCH(quint8, mask);
    // Checks the test data itself, so that a miscounted literal fails here and not as a puzzling
    // field mismatch further down.
    QCOMPARE(code.size(), MediaCodeRecord::codeLength);
    QCOMPARE(label.size(), MediaCodeRecord::labelLength);

    const TableRead table = read(recordBytes(code, label, kind, mask));

    QCOMPARE(table.rows.size(), 1);
    const CodeRow row = table.rows.at(0);
    QCOMPARE(bytes(row.record.code), code);
    QCOMPARE(bytes(row.record.label), label);
    QCOMPARE(row.record.kind, kind);
    QCOMPARE(row.record.speedMask, mask);
    // A row starts out unchanged, with the table's mask, upper bits included.
    QCOMPARE(row.loadedMask(), qint16(mask));
    // The mask is unsigned before it is widened, so 0xFF must arrive as 255 and not as -1.
    QCOMPARE(row.mask, qint16(mask));
    QVERIFY(!row.isChanged());
}

void TestCodeTable::keepsTheFileOrder()
{
    // The word adds seven bytes, too few for a fourth record.
    const QByteArray bytes = numberedTable(3) + QByteArrayLiteral("partial");
    const TableRead table = read(bytes);

    QCOMPARE(table.rows.size(), 3);
    QCOMPARE(table.leftoverBytes, qint64(7));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(::bytes(table.rows.record(i).code).first(2), QByteArray::number(i) + '.');
        QCOMPARE(table.rows.mask(i), qint16(i));
    }
}

QTEST_GUILESS_MAIN(TestCodeTable)
#include "tst_codetable.moc"
