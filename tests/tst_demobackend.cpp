// The demonstration back end in demo/: the scripts of this system (shell scripts, or batch
// files on Windows) run the way the front end starts them, in a program directory of their own.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "waits.h"

using namespace Qt::StringLiterals;

namespace {

// The macro is a string literal joined to "/../demo" at compile time, so the tests read the demo
// folder beside the test sources, whatever folder they are started from.
QString demoPath(const QString &name)
{
    return QDir(QStringLiteral(QUARNEL_TEST_SOURCE_DIR "/../demo")).filePath(name);
}

// A file that cannot be opened gives the same empty array as an empty file. Two unreadable files
// would therefore compare equal, which is why some tests check isEmpty() before they compare.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// WriteOnly empties an existing file first and converts no line ends, so the bytes land as given.
// A short write counts as a failure.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct Run {
    // Stays -1 when the script did not start, timed out or crashed. Both kinds of check then fail:
    // the tests that want 0 and the ones that want a code above 0.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

#ifdef Q_OS_WIN
const QString analyzer = u"analyze.bat"_s;
const QString patcher = u"quarnel.bat"_s;
#else
const QString analyzer = u"analyze.sh"_s;
const QString patcher = u"quarnel.sh"_s;
#endif

// Runs "/bin/sh ./SCRIPT ARGS..." in dir, as the front end does; on Windows
// cmd.exe /d /c "SCRIPT "ARG" ...".
Run runScript(const QString &dir, const QString &script, const QStringList &args)
{
    QProcess process;
    // The script is named relative to this folder, and the tests put config.pl here and look for
    // fe_input.dat here.
    process.setWorkingDirectory(dir);
#ifdef Q_OS_WIN
    // The command line is built by hand because cmd.exe does not follow the quoting rules QProcess
    // applies to an argument list. Each argument gets its own quotes, so a path with spaces stays
    // one argument.
    QString line = script;
    for (const QString &arg : args)
        line += u" \""_s + QDir::toNativeSeparators(arg) + u'"';
    process.setProgram(u"cmd.exe"_s);
    // With /s, cmd.exe strips just the first and last quote after /c: "analyze.bat "C:\a
    // b\fw.bin"" runs as analyze.bat "C:\a b\fw.bin". /v:off keeps !HOME! in a name literal, and
    // /d skips AutoRun commands.
    process.setNativeArguments(u"/d /v:off /s /c \""_s + line + u'"');
    process.start();
#else
    // Arguments reach sh as separate strings that no shell has parsed, so a name that gets
    // evaluated was evaluated by the script itself.
    process.start(u"/bin/sh"_s, QStringList{u"./"_s + script} + args);
#endif
    // A script that reads its standard input meets the end of file at once instead of waiting
    // until the time limit.
    process.closeWriteChannel();
    Run run;
    // waitForFinished() is also false when the program could not start. The kill and second wait
    // let a script that hangs end before the QProcess goes, and the caller gets the untouched Run
    // with -1.
    if (!process.waitForFinished(backendWaitMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished(backendWaitMs);
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// A user's folder holding the program directory (with a space in its name, as installed
// programs often have) and the firmware file. Anything else appearing in either folder came
// from a script.
struct Setup {
    // Removes the whole tree when the Setup goes out of scope, so every data row starts with fresh
    // folders.
    QTemporaryDir root;
    QString programDir;
    QString firmware;

    explicit Setup(const QString &firmwareName)
    {
        programDir = root.filePath(u"program dir"_s);
        firmware = root.filePath(firmwareName);
        QVERIFY(root.isValid());
        QVERIFY(QDir().mkpath(programDir));
        // The scripts run on copies, so what they write stays out of the demo folder. They need no
        // execute permission, as /bin/sh or cmd.exe is given their name.
        for (const QString &script : {analyzer, patcher, u"demo-table.dat"_s})
            QVERIFY(QFile::copy(demoPath(script), QDir(programDir).filePath(script)));
        QVERIFY(QFile::copy(demoPath(u"sample-firmware.bin"_s), firmware));
    }

    QStringList entries(const QString &dir) const
    {
        // Hidden and System make dot files and broken links show up too, so a script cannot leave
        // one unnoticed. The sort below gives the plain string order that the expected lists are
        // also put in.
        QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
};

// Names the shell, or cmd.exe, would act on if a script let a path through unquoted or
// evaluated it. A Windows name cannot hold a double quote or a line break.
#ifdef Q_OS_WIN
const QString trickyName = u"fw 'single' & (touch injected) ^ ; , = !HOME!.bin"_s;
#else
// If a script evaluated this name, touch would create "injected" or "injected2" in the program
// directory, where the listing shows it. The line break catches a script that handles paths line
// by line.
const QString trickyName = u"fw 'single' \"double\" $(touch injected) `touch injected2` $HOME"
                           u"\nsecond line.bin"_s;
#endif

} // namespace

class TestDemoBackend : public QObject {
    Q_OBJECT

private slots:
    void analyzerWritesTable_data();
    void analyzerWritesTable();
    void patcherCopiesFirmware_data();
    void patcherCopiesFirmware();
    void badCallsFail_data();
    void badCallsFail();
    void sampleFirmwareMatchesItsScript();
};

// The plain row tells a broken analyzer from broken quoting: when the second row fails alone, the
// name is the cause.
void TestDemoBackend::analyzerWritesTable_data()
{
    QTest::addColumn<QString>("firmwareName");
    QTest::newRow("plain name") << u"firmware.bin"_s;
    QTest::newRow("shell metacharacters") << trickyName;
}

void TestDemoBackend::analyzerWritesTable()
{
    QFETCH(QString, firmwareName);
    Setup setup(firmwareName);
    // A QVERIFY that fails inside the constructor of Setup returns from the constructor alone, so
    // the test must stop here by itself.
    if (QTest::currentTestFailed())
        return;

    const Run run = runScript(setup.programDir, analyzer, {setup.firmware});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.toLower().contains("demonstration"), run.out.constData());

    // No temporary table and nothing an evaluated path would have created.
    QStringList programFiles{analyzer, u"demo-table.dat"_s, u"fe_input.dat"_s, patcher};
    programFiles.sort();
    QCOMPARE(setup.entries(setup.programDir), programFiles);
    QStringList expected{firmwareName, u"program dir"_s};
    expected.sort();
    QCOMPARE(setup.entries(setup.root.path()), expected);

    const QByteArray table = readBytes(QDir(setup.programDir).filePath(u"fe_input.dat"_s));
    QVERIFY(!table.isEmpty());
    // A record is 32 bytes of code, 20 of label, one format character and one speed mask: 32 + 20
    // + 1 + 1 = 54. A remainder means a cut or shifted record.
    QCOMPARE(table.size() % 54, 0);
    // The batch analyzer ships the table that the shell analyzer writes.
    QCOMPARE(table, readBytes(demoPath(u"demo-table.dat"_s)));

    // config.pl names codes as Perl barewords, so a code is one such word padded with spaces.
    static const QRegularExpression bareword(u"^[A-Za-z_][A-Za-z0-9_]* *$"_s);
    int plus = 0, dashR = 0, dashRW = 0, plusFormat = 0, highBits = 0;
    for (qsizetype at = 0; at < table.size(); at += 54) {
        const QByteArray code = table.mid(at, 32);
        const QByteArray label = table.mid(at + 32, 20);
        const char kind = table.at(at + 52);
        // The cast keeps a byte above 0x7F from turning negative where char is signed.
        const auto mask = quint8(table.at(at + 53));
        QVERIFY2(bareword.match(QString::fromLatin1(code)).hasMatch(), code.constData());
        for (const char c : label)
            QVERIFY2(c >= ' ' && c <= '~', label.constData());
        // The family sits at the right edge of the label. "+R/W" fills all four characters, while
        // "-R" has spaces before it that trimmed() removes.
        const QByteArray family = label.right(4).trimmed();
        if (family == "+R/W")
            ++plus;
        else if (family == "-R")
            ++dashR;
        else
            ++dashRW;
        plusFormat += kind == '+' ? 1 : 0;
        // 0xE0 covers bits 5 to 7, above the five lowest speed bits. A mask of 0x23 counts, since
        // 0x23 & 0xE0 is 0x20.
        highBits += (mask & 0xE0) != 0 ? 1 : 0;
    }
    QVERIFY(plus > 0);
    QVERIFY(dashR > 0);
    QVERIFY(dashRW > 0);
    QVERIFY(plusFormat > 0);
    QVERIFY(highBits > 0);
}

void TestDemoBackend::patcherCopiesFirmware_data()
{
    QTest::addColumn<QString>("firmwareName");
    QTest::addColumn<QString>("outputName"); // empty: write over the firmware itself
    QTest::newRow("separate output") << u"firmware.bin"_s << trickyName + u".out"_s;
    QTest::newRow("output is the firmware") << trickyName << QString();
}

void TestDemoBackend::patcherCopiesFirmware()
{
    QFETCH(QString, firmwareName);
    QFETCH(QString, outputName);
    Setup setup(firmwareName);
    if (QTest::currentTestFailed())
        return;
    const QString output = outputName.isEmpty() ? setup.firmware : setup.root.filePath(outputName);

    // The lines end in CR LF on every platform, so the shell script too must cope with a carriage
    // return after each entry.
    QVERIFY(writeBytes(QDir(setup.programDir).filePath(u"config.pl"_s),
                       "# This configuration file was automatically generated by the Quarnel "
                       "Frontend.\r\n"
                       "$ENABLE_PLUS_FORMAT_HACKING = 1;\r\n"
                       "$ENABLE_DASH_FORMAT_HACKING = 1;\r\n"
                       "@PLUS_PATCHES = (\r\n[ DEMO_PR01, 15 ],\r\n[ DEMO_PR04, 231 ],\r\n);\r\n"
                       "@DASHRW_PATCHES = (\r\n[ DEMO_RW03, 0 ],\r\n);\r\n"
                       "1;\r\n"));

    const Run run = runScript(setup.programDir, patcher, {setup.firmware, output});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QString out = QString::fromLatin1(run.out);
    // \W+ accepts whatever punctuation the script prints between code and mask, and \b rejects a
    // longer number such as 150 for 15. The mask 0 must be reported like the others.
    for (const QString &entry :
         {u"DEMO_PR01\\W+15\\b"_s, u"DEMO_PR04\\W+231\\b"_s, u"DEMO_RW03\\W+0\\b"_s})
        QVERIFY2(out.contains(QRegularExpression(entry)), qPrintable(entry + u"\n"_s + out));

    // The copy must equal the sample byte for byte. When output and firmware are one file, a
    // script that emptied the output before reading the input would fail here.
    QCOMPARE(readBytes(output), readBytes(demoPath(u"sample-firmware.bin"_s)));
    QStringList expected{firmwareName, u"program dir"_s};
    if (!outputName.isEmpty())
        expected.append(outputName);
    expected.sort();
    QCOMPARE(setup.entries(setup.root.path()), expected);
}

void TestDemoBackend::badCallsFail_data()
{
    // In args, "FW" stands for the existing firmware, "OUT" for an output path.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("withConfig");
    QTest::newRow("analyzer without arguments") << analyzer << QStringList{} << false;
    QTest::newRow("analyzer with two arguments")
        << analyzer << QStringList{u"FW"_s, u"FW"_s} << false;
    QTest::newRow("analyzer on a missing file")
        << analyzer << QStringList{u"missing.bin"_s} << false;
    // The patcher rows with bad arguments do get a config.pl, so its absence cannot be what makes
    // them fail. The last row turns this round: good arguments, no config.pl.
    QTest::newRow("patcher without arguments") << patcher << QStringList{} << true;
    QTest::newRow("patcher without output") << patcher << QStringList{u"FW"_s} << true;
    QTest::newRow("patcher on a missing file")
        << patcher << QStringList{u"missing.bin"_s, u"OUT"_s} << true;
    QTest::newRow("patcher without config.pl")
        << patcher << QStringList{u"FW"_s, u"OUT"_s} << false;
}

void TestDemoBackend::badCallsFail()
{
    QFETCH(QString, script);
    QFETCH(QStringList, args);
    QFETCH(bool, withConfig);
    Setup setup(u"firmware.bin"_s);
    if (QTest::currentTestFailed())
        return;
    // Any word but "FW" becomes a path in the user's folder, so "missing.bin" names a file that
    // does not exist and "OUT" one that must not appear.
    for (QString &arg : args)
        arg = arg == u"FW"_s ? setup.firmware : setup.root.filePath(arg);
    if (withConfig)
        QVERIFY(writeBytes(QDir(setup.programDir).filePath(u"config.pl"_s), "1;\r\n"));
    // Taken after config.pl is written, so that file does not count as a change made by the
    // script.
    const QStringList before = setup.entries(setup.programDir);

    const Run run = runScript(setup.programDir, script, args);
    // Above 0, not merely different from 0: the -1 of a script that hung or crashed must not pass
    // for a proper refusal.
    QVERIFY(run.exitCode > 0);
    QVERIFY(!run.err.isEmpty());
    QCOMPARE(setup.entries(setup.programDir), before);
    QCOMPARE(setup.entries(setup.root.path()), (QStringList{u"firmware.bin"_s, u"program dir"_s}));
}

void TestDemoBackend::sampleFirmwareMatchesItsScript()
{
#ifdef Q_OS_WIN
    QSKIP("the sample firmware is made by a shell script, which Windows cannot run");
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString output = dir.filePath(u"sample.bin"_s);
    QProcess process;
    process.start(u"/bin/sh"_s, {demoPath(u"make-sample-firmware.sh"_s), output});
    QVERIFY(process.waitForFinished(backendWaitMs));
    QCOMPARE(process.exitCode(), 0);
    const QByteArray committed = readBytes(demoPath(u"sample-firmware.bin"_s));
    // Without this check, two files that cannot be read would compare equal.
    QVERIFY(!committed.isEmpty());
    QCOMPARE(readBytes(output), committed);
}

QTEST_GUILESS_MAIN(TestDemoBackend)
#include "tst_demobackend.moc"
