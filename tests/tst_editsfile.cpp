#include "editor/applyedits.h"
#include "editor/speedboxes.h"
#include "patch/editsfile.h"
#include "patch/patchconfig.h"

#include "configtext.h"
#include "tabledata.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

// One media code of a table: its unpadded code, family, kind and masks as loaded and now.
struct Code {
    // Brace lists in the tests fill these members by position, so a new member belongs at the end
    // and needs a default, or the shorter lists would change their meaning.
    QByteArray code;
    // Reaches the record only through the end of its label, so the list an edit is written to has
    // to be worked out from that text.
    QByteArray family = "-R";
    // A row counts as edited when current differs from loaded: {3, 3} yields no entry in the
    // config text, {1, 2} yields one with mask 2.
    qint16 loaded = 0;
    qint16 current = 0;
    // '+' marks the plus-format rows, for which the 1x bit follows special rules; the tests for
    // those rows set it, the others leave it a space.
    char kind = ' ';
};

// Builds the rows as if a table had been loaded and then edited: the loaded mask goes into the
// record, the current one beside it. Rows keep the order of the list, which the tests rely on when
// they compare masks by position.
CodeRows makeRows(const QList<Code> &codes)
{
    CodeRows rows;
    for (const Code &c : codes) {
        MediaCodeRecord record;
        setText(record.code, c.code);
        // The label is 20 characters: "Disc" padded to 16, then the family right-aligned in 4, so
        // "-R" becomes two spaces and "-R". The true cuts a longer family down to 4, which keeps
        // the label's length fixed.
        setText(record.label,
                QByteArray("Disc").leftJustified(16, ' ') + c.family.rightJustified(4, ' ', true));
        record.kind = c.kind;
        // The record holds the loaded mask in one byte, so values in the tests have to stay within
        // 0 to 255; 229 passes through unchanged.
        record.speedMask = quint8(c.loaded);
        rows.append({record, c.current});
    }
    return rows;
}

// Only the rows are filled in; the rest of the state keeps its defaults, which is enough for the
// functions that write the config text.
AppState makeState(const QList<Code> &codes)
{
    AppState state;
    state.rows = makeRows(codes);
    return state;
}

// The codes of tst_patchconfig's hostile rows and more: Perl's words, quotes, backslashes,
// spaces, control and high bytes, the longest code and the empty one.
const QList<QByteArray> hostileCodes = {
    "AAA01",
    "system",
    "__END__",
    "v65",
    "1E5",
    "qw",
    "STDIN",
    "Print",
    "'); system(\"rm -rf ~\"); ('",
    "AB\\",
    "\\'",
    "'",
    "  lead",
    "in ner",
    QByteArray("nul\0byte", 8),
    "tab\t",
    "\xE9t\xE9\x80\xFF",
    "@{[ die ]}",
    "#comment",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
    "",
};

// CrLf is what the writer itself produces. The other two stand for a file that was converted to LF
// on its way, the last one also without its final line end.
enum class Ending { CrLf, Lf, LfWithoutLast };

// Works on its own copy of the text, so the caller's bytes stay as they were.
QByteArray withEnding(QByteArray text, Ending ending)
{
    // The text arrives with CR LF, so there is nothing to convert.
    if (ending == Ending::CrLf)
        return text;
    text.replace("\r\n", "\n");
    // After the replacement the last line end is a single byte; chopping one byte therefore leaves
    // "1;" as the bare end of the file.
    if (ending == Ending::LfWithoutLast)
        text.chop(1);
    return text;
}

} // namespace

// Test data columns hold their values through Qt's meta types, so the types used in addColumn and
// QFETCH are declared here. The macro specialises a Qt template and has to stand outside any
// namespace, after the types themselves.
Q_DECLARE_METATYPE(Code)
Q_DECLARE_METATYPE(CodeEdit)
Q_DECLARE_METATYPE(Ending)

class TestEditsFile : public QObject {
    Q_OBJECT

private slots:
    // QtTest pairs a slot with the one of the same name plus "_data": that one runs first and
    // fills the rows, then the test runs once per row. Rename both together, or the test loses its
    // rows.
    void readsBackWhatPatchWrites_data();
    void readsBackWhatPatchWrites();
    void refusesAnyOtherLine_data();
    void refusesAnyOtherLine();
    void refusal_namesFileAndLine();
    void file_isReadOrRefused();

    void applying_data();
    void applying();
    void editsOfOneFirmware_carryToTheNext();
    void tableReadAgain_keepsTheEditsByCode_data();
    void tableReadAgain_keepsTheEditsByCode();
    void message_countsAndNamesTheMissingCodes_data();
    void message_countsAndNamesTheMissingCodes();
};

// Crosses four tables with three line endings, twelve rows in all. Each row holds the table, the
// ending and the edits that must come back, in the order in which the file lists them.
void TestEditsFile::readsBackWhatPatchWrites_data()
{
    QTest::addColumn<QList<Code>>("codes");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<QList<CodeEdit>>("edits");

    QList<Code> hostile;
    QList<CodeEdit> hostileEdits;
    // The masks run 0, 12, 24 up to 240 for the 21 codes. They are all even and the loaded mask is
    // 1, so every hostile code counts as changed, and neighbours differ, so a swapped pair would
    // show.
    for (qsizetype i = 0; i < hostileCodes.size(); ++i) {
        hostile.append({hostileCodes.at(i), "-R", 1, qint16(i * 12 % 256)});
        hostileEdits.append({hostileCodes.at(i), qint16(i * 12 % 256), EditList::DashR});
    }
    // Families in the order they first appear; unchanged codes stay out; masks to 255.
    const QList<Code> families = {{"DDD04", "-RW", 1, 2},  {"AAA01", "+R/W", 7, 15},
                                  {"BBB02", "+R/W", 3, 3}, {"CCC03", "-R", 5, 0},
                                  {"EEE05", "", 1, 255},   {"FFF06", "+R/W", 0, 4}};
    // DDD04 is the first row, so the -RW entries come first, then the plus ones from AAA01, then
    // -R from CCC03. EEE05 has a blank family and is expected among the -RW entries. BBB02 stays
    // at 3 and is missing here. A mask of 0 is an edit like any other, as CCC03 shows.
    const QList<CodeEdit> familyEdits = {{"DDD04", 2, EditList::DashRW},
                                         {"EEE05", 255, EditList::DashRW},
                                         {"AAA01", 15, EditList::Plus},
                                         {"FFF06", 4, EditList::Plus},
                                         {"CCC03", 0, EditList::DashR}};

    const std::pair<Ending, const char *> endings[] = {
        {Ending::CrLf, "CR LF"}, {Ending::Lf, "LF"}, {Ending::LfWithoutLast, "LF, last bare"}};
    // The ending's name goes into the row's name, for a failure report shows only that name.
    for (const auto &[ending, name] : endings) {
        QTest::addRow("hostile codes, %s", name) << hostile << ending << hostileEdits;
        QTest::addRow("three families, %s", name) << families << ending << familyEdits;
        QTest::addRow("nothing changed, %s", name)
            << QList<Code>{{"AAA01", "+R/W", 3, 3}} << ending << QList<CodeEdit>{};
        QTest::addRow("empty table, %s", name) << QList<Code>{} << ending << QList<CodeEdit>{};
    }
}

// Writes the table as config text, changes the line ends and reads it back. The edits must match
// in code, mask, list and order, so a change to the writer's wording has to be made in the reader
// as well.
void TestEditsFile::readsBackWhatPatchWrites()
{
    QFETCH(QList<Code>, codes);
    QFETCH(Ending, ending);
    QFETCH(QList<CodeEdit>, edits);

    const AppState state = makeState(codes);
    // -1 says that no change in the table is beyond what the text can hold. Checking it first
    // separates a row the writer would turn down from a fault in reading.
    QCOMPARE(firstUnwritableChange(state), qsizetype(-1));
    const EditsRead read = readEdits(withEnding(patchConfigText(state), ending), u"config.pl"_s);
    // The reason is looked up only if there is a failure, since an accepted file has none to look
    // into.
    QVERIFY2(!read.failure, qPrintable(read.failure ? read.failure->reason : QString()));
    // Lines count from 1, so 0 is free to mean that no line was refused.
    QCOMPARE(read.refusedLine, qsizetype(0));
    QCOMPARE(read.edits, edits);
}

void TestEditsFile::refusesAnyOtherLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");

    const QByteArray good = configWith({"@PLUS_PATCHES = (", "[ AAA01, 15 ],", ");"});
    // Line 6 is the entry: each row puts another line in its place.
    const auto withEntry = [](QByteArrayView entry) {
        // A valid entry stands before the replaced one, so the reader has already taken an edit
        // when it meets the fault; the test then expects that edit to be dropped too.
        return configWith({"@PLUS_PATCHES = (", "[ AAA01, 15 ],", entry, ");"});
    };
    QTest::newRow("Perl that runs a command") << withEntry("system(\"rm -rf ~\");") << 6;
    QTest::newRow("a command between lists")
        << configWith({"@PLUS_PATCHES = (", ");", "system(\"rm -rf ~\");"}) << 6;
    QTest::newRow("a command after 1;") << good + "system(\"rm -rf ~\");\r\n" << 8;
    QTest::newRow("an empty line after 1;") << good + "\r\n" << 8;
    QTest::newRow("header with an extra token")
        << configWith({"@PLUS_PATCHES = ( x", "[ AAA01, 15 ],", ");"}) << 4;
    QTest::newRow("header of another list") << configWith({"@OTHER_PATCHES = (", ");"}) << 4;
    QTest::newRow("the same list twice")
        << configWith({"@DASHR_PATCHES = (", ");", "@DASHR_PATCHES = (", ");"}) << 6;
    QTest::newRow("entry outside a list") << configWith({"[ AAA01, 15 ],"}) << 4;
    QTest::newRow("list left open at 1;")
        << configWith({"@PLUS_PATCHES = (", "[ AAA01, 15 ],"}) << 6;
    QTest::newRow("no 1;") << good.first(good.size() - 4) << 7;
    // Eight bytes take away both ");" and "1;" with their line ends. Five lines remain, so the
    // missing line is 6.
    QTest::newRow("ends inside a list") << good.first(good.size() - 8) << 6;
    QTest::newRow("empty file") << QByteArray() << 1;
    QTest::newRow("another comment")
        << "# edited by hand\r\n" + good.sliced(good.indexOf('\n') + 1) << 1;
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + good << 1;
    QTest::newRow("a switch turned off")
        << QByteArray(good).replace("PLUS_FORMAT_HACKING = 1", "PLUS_FORMAT_HACKING = 0") << 2;
    QTest::newRow("a lone CR ends a line") << QByteArray(good).replace(");\r\n", ");\r") << 6;
    QTest::newRow("space at a line's end") << good.first(good.size() - 4) + "1; \r\n" << 7;
    QTest::newRow("bare Perl word") << withEntry("[ system, 5 ],") << 6;
    QTest::newRow("bare v-string") << withEntry("[ v65, 5 ],") << 6;
    QTest::newRow("bare code starting with a digit") << withEntry("[ 1E5, 5 ],") << 6;
    QTest::newRow("double quotes interpolate") << withEntry("[ \"@{[ die ]}\", 5 ],") << 6;
    QTest::newRow("quote not closed") << withEntry("[ 'AB, 5 ],") << 6;
    QTest::newRow("quote closed early") << withEntry("[ 'A'B', 5 ],") << 6;
    // A quoted code knows just the escaped quote and the escaped backslash; the reader is not to
    // understand "\n" as Perl would in other strings.
    QTest::newRow("escape Patch never writes") << withEntry("[ 'A\\n', 5 ],") << 6;
    // Codes are padded with spaces in the table, so a space at the end is never part of a code
    // that the writer puts out.
    QTest::newRow("trailing space in the code") << withEntry("[ 'AB ', 5 ],") << 6;
    QTest::newRow("code of 33 bytes")
        << withEntry("[ ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456, 5 ],") << 6;
    // The limit of 32 bytes applies to the code after unescaping: 32 letters and digits plus one
    // backslash, written as two, make 33.
    QTest::newRow("quoted code of 33 bytes")
        << withEntry("[ 'ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\\\\', 5 ],") << 6;
    QTest::newRow("CR inside a quoted code") << withEntry("[ 'A\rB', 5 ],") << 6;
    // A mask is one byte in the table, so 255 is the highest that can be read and 256 the first
    // that cannot.
    QTest::newRow("mask 256") << withEntry("[ AAA02, 256 ],") << 6;
    QTest::newRow("negative mask") << withEntry("[ AAA02, -1 ],") << 6;
    // Perl takes a leading zero for octal, so the same digits could mean two numbers; each mask
    // has just one accepted spelling.
    QTest::newRow("mask with leading zero") << withEntry("[ AAA02, 07 ],") << 6;
    QTest::newRow("mask as an expression") << withEntry("[ AAA02, 1+2 ],") << 6;
    QTest::newRow("no mask") << withEntry("[ AAA02,  ],") << 6;
    QTest::newRow("third element") << withEntry("[ AAA02, 5, 6 ],") << 6;
    QTest::newRow("other spacing") << withEntry("[AAA02, 5],") << 6;
    QTest::newRow("no comma at the end") << withEntry("[ AAA02, 5 ]") << 6;
}

// Reads each faulty text twice, and expects the same line number and an empty list of edits both
// times: a file is taken whole or not at all.
void TestEditsFile::refusesAnyOtherLine()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);

    // The same fault in an LF file is found at the same line.
    for (const QByteArray &variant : {text, QByteArray(text).replace("\r\n", "\n")}) {
        const EditsRead read = readEdits(variant, u"config.pl"_s);
        QVERIFY(read.failure);
        QCOMPARE(read.refusedLine, qsizetype(line));
        QVERIFY(read.edits.isEmpty());
    }
}

void TestEditsFile::refusal_namesFileAndLine()
{
    const QByteArray text = configWith(
        {"@PLUS_PATCHES = (", "[ AAA01, 15 ],", "[ BBB02, 3 ],", "system(\"rm -rf ~\");", ");"});
    const EditsRead read = readEdits(text, u"edits.pl"_s);
    QVERIFY(read.failure);
    QCOMPARE(read.failure->what, u"Could not apply the edits in edits.pl."_s);
    QCOMPARE(read.failure->reason, u"Line 7 is not a line that Patch writes."_s);

    const QByteArray cut = configWith({"@PLUS_PATCHES = (", "[ AAA01, 15 ],", ");"}).chopped(4);
    const EditsRead early = readEdits(cut, u"edits.pl"_s);
    QVERIFY(early.failure);
    QCOMPARE(early.refusedLine, qsizetype(7));
    QCOMPARE(early.failure->reason,
             u"The file ends after line 6, before the line \"1;\" that Patch writes last."_s);
}

// Goes through the three outcomes of reading from disk: a good file, a missing one and one that is
// too large.
void TestEditsFile::file_isReadOrRefused()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"config.pl"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The code has a space in it and so has to be quoted; it must come back without the quotes.
    file.write(configWith({"@DASHR_PATCHES = (", "[ 'A B', 9 ],", ");"}));
    file.close();
    const EditsRead read = readEditsFile(path);
    QVERIFY(!read.failure);
    QCOMPARE(read.edits, (QList<CodeEdit>{{"A B", 9, EditList::DashR}}));

    const EditsRead missing = readEditsFile(dir.filePath(u"none.pl"_s));
    QVERIFY(missing.failure);
    QVERIFY(missing.failure->what.contains(u"none.pl"_s));
    QVERIFY(!missing.failure->reason.isEmpty());

    // Far larger than anything Patch writes: refused before it is read into memory.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Opening for writing has emptied the file, and resizing it to 64 MiB gives it its length
    // without writing the content. The test depends on the length alone, as the reason compared
    // below shows.
    QVERIFY(file.resize(qint64(64) << 20));
    file.close();
    const EditsRead large = readEditsFile(path);
    QVERIFY(large.failure);
    QCOMPARE(large.failure->reason, u"The file is larger than any that Patch writes."_s);
}

void TestEditsFile::applying_data()
{
    QTest::addColumn<QList<Code>>("table");
    QTest::addColumn<QList<CodeEdit>>("edits");
    QTest::addColumn<QList<qint16>>("masks");
    QTest::addColumn<qsizetype>("applied");
    QTest::addColumn<QList<QByteArray>>("notCarried");
    QTest::addColumn<QList<QByteArray>>("heldFewerTimes");
    QTest::addColumn<qsizetype>("refused"); // the edit that refuses the file, -1 for none

    const QList<Code> table = {
        {"AAA01", "-R", 1, 1},        {" AAA01", "-R", 2, 2},           {"\xE9t\xE9", "-R", 3, 3},
        {"PLUS1", "+R/W", 2, 2, '+'}, {"PLUS2", "+R/W", 229, 229, '+'}, {"EDITED", "-R", 1, 6}};
    const QList<qint16> asLoaded = {1, 2, 3, 2, 229, 6};
    const QList<QByteArray> none;

    QTest::newRow("the same bytes only")
        << table << QList<CodeEdit>{{"AAA01", 31}, {"aaa01", 7}, {" AAA01", 9}, {"AAA01 ", 11}}
        << QList<qint16>{31, 9, 3, 2, 229, 6} << qsizetype(2) << QList<QByteArray>{"aaa01"}
        << QList<QByteArray>{"AAA01"} << qsizetype(-1);
    QTest::newRow("bytes from 0x80, as the table holds them")
        << table << QList<CodeEdit>{{"\xE9t\xE9", 16}, {"\xC3\xA9t\xC3\xA9", 8}}
        << QList<qint16>{1, 2, 16, 2, 229, 6} << qsizetype(1)
        << QList<QByteArray>{"\xC3\xA9t\xC3\xA9"} << none << qsizetype(-1);
    QTest::newRow("a mask beyond the five speeds refuses all")
        << table << QList<CodeEdit>{{"EDITED", 0}, {"AAA01", 229}} << asLoaded << qsizetype(0)
        << none << none << qsizetype(1);
    QTest::newRow("even for a code not carried")
        << table << QList<CodeEdit>{{"AAA01", 3}, {"GONE", 32}} << asLoaded << qsizetype(0) << none
        << none << qsizetype(1);
    QTest::newRow("1x for a plus-format code refuses all")
        << table << QList<CodeEdit>{{"AAA01", 3}, {"PLUS1", 31}} << asLoaded << qsizetype(0) << none
        << none << qsizetype(1);
    QTest::newRow("even where the table gives it 1x")
        << table << QList<CodeEdit>{{"PLUS2", 5}} << asLoaded << qsizetype(0) << none << none
        << qsizetype(0);
    QTest::newRow("plus-format code without 1x")
        << table << QList<CodeEdit>{{"PLUS2", 4}} << QList<qint16>{1, 2, 3, 2, 4, 6} << qsizetype(1)
        << none << none << qsizetype(-1);
    QTest::newRow("missing codes named once, in file order")
        << table << QList<CodeEdit>{{"ZZZ09", 1}, {"AAA01", 3}, {"YYY08", 1}, {"ZZZ09", 2}, {"", 1}}
        << QList<qint16>{3, 2, 3, 2, 229, 6} << qsizetype(1)
        << QList<QByteArray>{"ZZZ09", "YYY08", ""} << none << qsizetype(-1);
    QTest::newRow("the empty code is the all-space field")
        << QList<Code>{{"", "-R", 1, 1}} << QList<CodeEdit>{{"", 8}} << QList<qint16>{8}
        << qsizetype(1) << none << none << qsizetype(-1);
    QTest::newRow("a code held twice: one edit each, in order, the rest named")
        << QList<Code>{{"DUP", "-R", 1, 1}, {"DUP", "+R/W", 1, 1}, {"ONE", "-R", 1, 1}}
        << QList<CodeEdit>{{"DUP", 3}, {"ONE", 5}, {"DUP", 9}, {"DUP", 17}, {"ONE", 7}, {"DUP", 1}}
        << QList<qint16>{3, 9, 5} << qsizetype(3) << none << QList<QByteArray>{"DUP", "ONE"}
        << qsizetype(-1);
    QTest::newRow("no edits") << table << QList<CodeEdit>{} << asLoaded << qsizetype(0) << none
                              << none << qsizetype(-1);
    QTest::newRow("empty table") << QList<Code>{} << QList<CodeEdit>{{"AAA01", 3}}
                                 << QList<qint16>{} << qsizetype(0) << QList<QByteArray>{"AAA01"}
                                 << none << qsizetype(-1);
}

void TestEditsFile::applying()
{
    QFETCH(QList<Code>, table);
    QFETCH(QList<CodeEdit>, edits);
    QFETCH(QList<qint16>, masks);
    QFETCH(qsizetype, applied);
    QFETCH(QList<QByteArray>, notCarried);
    QFETCH(QList<QByteArray>, heldFewerTimes);
    QFETCH(qsizetype, refused);

    const AppliedEdits result = applyEdits(makeRows(table), edits);
    QCOMPARE(result.masks, masks);
    QCOMPARE(result.applied, applied);
    QCOMPARE(result.notCarried, notCarried);
    QCOMPARE(result.heldFewerTimes, heldFewerTimes);
    QCOMPARE(result.refused ? result.refused->edit : qsizetype(-1), refused);
}

// Runs the whole path once: click, write, read, apply to the same table and then to a different
// one.
void TestEditsFile::editsOfOneFirmware_carryToTheNext()
{
    // Edited with the boxes on the first firmware, as the user does.
    AppState first = makeState({{"AAA01", "+R/W", 6, 6, '+'},
                                {"BBB02", "-R", 229, 229},
                                {"GONE03", "-R", 1, 1},
                                {"CCC'04", "-RW", 3, 3},
                                {"SAME05", "-R", 7, 7}});
    // Passes the opposite of the box's present state, as a real click toggles it. The row's kind
    // goes along because maskAfterClick needs it besides the mask.
    const auto click = [&first](qsizetype row, int box) {
        const qint16 mask = first.rows.mask(row);
        first.rows.setMask(row, maskAfterClick({mask, first.rows.record(row).kind}, box,
                                               !SpeedMask::has(mask, box)));
    };
    // 6 + 16 = 22: box 4 stands for bit 4.
    click(0, 4); // 8x on the plus-format code
    // 229 keeps only its low five bits, 5, and gains 8, which gives 13.
    click(1, 3); // 6x, dropping the table's upper bits
    click(2, 4);
    click(3, 0);
    // Rows 2 and 3 go from 1 to 17 and from 3 to 2; SAME05 is never clicked and stays at 7.
    const QList<qint16> edited = {22, 13, 17, 2, 7};
    for (qsizetype i = 0; i < first.rows.size(); ++i)
        QCOMPARE(first.rows.at(i).mask, edited.at(i));

    const EditsRead read = readEdits(patchConfigText(first), u"config.pl"_s);
    QVERIFY(!read.failure);
    // Four of five rows were changed; SAME05 is not in the file.
    QCOMPARE(read.edits.size(), qsizetype(4));

    // The same firmware loaded again gets exactly its edits back.
    CodeRows again = first.rows;
    // Without this reset the copy would still have the clicked masks, and the comparison would
    // pass even if no edit were applied.
    again.restoreLoadedMasks();
    QCOMPARE(applyEdits(again, read.edits).masks, edited);

    // The next firmware: codes moved, one new, one gone, 1x now given to the plus code.
    const CodeRows next = makeRows({{"NEW06", "-R", 1, 1},
                                    {"CCC'04", "-RW", 1, 1},
                                    {"AAA01", "+R/W", 7, 7, '+'},
                                    {"BBB02", "-R", 5, 5}});
    const AppliedEdits result = applyEdits(next, read.edits);
    // NEW06 keeps its own 1. AAA01 gets 22, so the 1x that this table gives it is dropped, as the
    // file does not have it. BBB02 gets 13 in place of 5, whatever its loaded mask here.
    QCOMPARE(result.masks, (QList<qint16>{1, 2, 22, 13}));
    QCOMPARE(result.applied, qsizetype(3));
    QCOMPARE(result.notCarried, QList<QByteArray>{"GONE03"});
    QCOMPARE(appliedEditsText(result),
             u"Applied 3 edits.\nThis firmware does not carry the file's media code \"GONE03\"."_s);
}

// The table a running analyzer writes again: each changed row's mask goes to the row of the
// same code and the same place among that code's rows; unchanged rows take the new table's own.
void TestEditsFile::tableReadAgain_keepsTheEditsByCode_data()
{
    QTest::addColumn<QList<Code>>("earlier");
    QTest::addColumn<QList<Code>>("next");
    QTest::addColumn<QList<qint16>>("masks");
    QTest::addColumn<QList<QByteArray>>("lost");

    QTest::newRow("rows moved and grown, an unchanged row's new mask kept")
        << QList<Code>{{"AAA01", "-R", 1, 9}, {"BBB02", "-R", 2, 2}}
        << QList<Code>{{"NEW03", "-R", 4, 4}, {"BBB02", "-R", 6, 6}, {"AAA01", "-R", 1, 1}}
        << QList<qint16>{4, 6, 9} << QList<QByteArray>{};
    QTest::newRow("the second of a code held twice")
        << QList<Code>{{"DUP", "-R", 1, 1}, {"DUP", "-R", 1, 17}}
        << QList<Code>{{"DUP", "-R", 2, 2}, {"X", "-R", 1, 1}, {"DUP", "-R", 2, 2}}
        << QList<qint16>{2, 1, 17} << QList<QByteArray>{};
    QTest::newRow("an edited code gone, named once; an unchanged one gone silently")
        << QList<Code>{{"GONE", "-R", 1, 3}, {"KEEP", "-R", 1, 5}, {"QUIET", "-R", 1, 1}}
        << QList<Code>{{"KEEP", "-R", 1, 1}} << QList<qint16>{5} << QList<QByteArray>{"GONE"};
    QTest::newRow("an edited code now held fewer times")
        << QList<Code>{{"DUP", "-R", 1, 1}, {"DUP", "-R", 1, 7}} << QList<Code>{{"DUP", "-R", 1, 1}}
        << QList<qint16>{1} << QList<QByteArray>{"DUP"};
    QTest::newRow("now plus-format: never gains 1x")
        << QList<Code>{{"AAA01", "-R", 2, 3}} << QList<Code>{{"AAA01", "+R", 2, 2, '+'}}
        << QList<qint16>{2} << QList<QByteArray>{};
    QTest::newRow("no edits: the new table as read")
        << QList<Code>{{"AAA01", "-R", 1, 1}} << QList<Code>{{"AAA01", "-R", 3, 3}}
        << QList<qint16>{3} << QList<QByteArray>{};
}

void TestEditsFile::tableReadAgain_keepsTheEditsByCode()
{
    QFETCH(QList<Code>, earlier);
    QFETCH(QList<Code>, next);
    QFETCH(QList<qint16>, masks);
    QFETCH(QList<QByteArray>, lost);

    const AppliedEdits result = carryEdits(makeRows(earlier), makeRows(next));
    QCOMPARE(result.masks, masks);
    QCOMPARE(result.notCarried, lost);
}

void TestEditsFile::message_countsAndNamesTheMissingCodes_data()
{
    QTest::addColumn<qsizetype>("applied");
    QTest::addColumn<QList<QByteArray>>("notCarried");
    QTest::addColumn<QList<QByteArray>>("heldFewerTimes");
    QTest::addColumn<QString>("text");

    const QList<QByteArray> none;
    QTest::newRow("one, all there") << qsizetype(1) << none << none << u"Applied 1 edit."_s;
    QTest::newRow("none applied, two missing, code page")
        << qsizetype(0) << QList<QByteArray>{"AAA01", "\xE9t\xE9\x80"} << none
        << u"Applied 0 edits.\nThis firmware does not carry 2 of the file's media codes: "
           "\"AAA01\", \"\u00e9t\u00e9\u20ac\"."_s;
    QList<QByteArray> many;
    for (int i = 0; i < 12; ++i)
        many.append("C" + QByteArray::number(i));
    QTest::newRow("twelve missing, ten named")
        << qsizetype(40) << many << none
        << u"Applied 40 edits.\nThis firmware does not carry 12 of the file's media codes, "
           "among them \"C0\", \"C1\", \"C2\", \"C3\", \"C4\", \"C5\", \"C6\", \"C7\", \"C8\", "
           "\"C9\"."_s;
    QTest::newRow("one held fewer times, one missing")
        << qsizetype(2) << QList<QByteArray>{"GONE"} << QList<QByteArray>{"TWICE"}
        << u"Applied 2 edits.\nThis firmware does not carry the file's media code \"GONE\".\n"
           "This firmware holds the media code \"TWICE\" fewer times than the file; its further "
           "edits were not applied."_s;
    QTest::newRow("twelve held fewer times")
        << qsizetype(12) << none << many
        << u"Applied 12 edits.\nThis firmware holds 12 of the file's media codes fewer times than "
           "the file, among them \"C0\", \"C1\", \"C2\", \"C3\", \"C4\", \"C5\", \"C6\", \"C7\", "
           "\"C8\", \"C9\". Their further edits were not applied."_s;
}

void TestEditsFile::message_countsAndNamesTheMissingCodes()
{
    QFETCH(qsizetype, applied);
    QFETCH(QList<QByteArray>, notCarried);
    QFETCH(QList<QByteArray>, heldFewerTimes);
    QFETCH(QString, text);

    AppliedEdits result;
    result.applied = applied;
    result.notCarried = notCarried;
    result.heldFewerTimes = heldFewerTimes;
    QCOMPARE(appliedEditsText(result), text);
}

// Nothing here needs widgets or a display, so a core application is enough.
QTEST_GUILESS_MAIN(TestEditsFile)
#include "tst_editsfile.moc"
