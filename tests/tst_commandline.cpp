// The command line: a firmware to load at start, a run without a window, --help and --version,
// and mistakes.
#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include "app/commandline.h"
#include "model/programinfo.h"

using namespace Qt::StringLiterals;

// Hands argument lists and a start folder to parseCommandLine and checks the CommandLine that
// comes back. Three outcomes are told apart: a start with the window, which has no exit code and
// no run; a run without a window, which fills run with its kind and paths; and a text with an exit
// code, 0 for help and version and 2 for mistakes. Qt Test fills the rows from each _data slot,
// then calls the slot of the same name once per row.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots, so name and version are set before the first
    // parse.
    void initTestCase()
    {
        QCoreApplication::setApplicationName(programName());
        QCoreApplication::setApplicationVersion(programVersion());
    }

    void firmware_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firmware");

        QTest::newRow("none") << QStringList{} << QString();
        // One empty argument, not an empty list: it must count as no firmware instead of resolving
        // to the start folder itself.
        QTest::newRow("empty, as a desktop may pass") << QStringList{QString()} << QString();
        // Taken against /home/u/start, ".." drops "start" and leaves /home/u/fw; the space stays
        // inside the one argument.
        QTest::newRow("relative to the start folder")
            << QStringList{u"../fw/FW 1.BIN"_s} << u"/home/u/fw/FW 1.BIN"_s;
#ifdef Q_OS_WIN
        const QString absolute = u"D:/media/x/A.bin"_s; // a path from the root names its drive
#else
        const QString absolute = u"/media/x/A.bin"_s;
#endif
        QTest::newRow("absolute") << QStringList{absolute} << absolute;
        // After "--" everything is a file name, so this yields a path in the start folder and
        // prints no help.
        QTest::newRow("after --, though it looks like an option")
            << QStringList{u"--"_s, u"--help"_s} << u"/home/u/start/--help"_s;
    }

    void firmware()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firmware);
        // The list begins with a program name, as argv does, so the row's own arguments start at
        // the second place.
        const CommandLine line =
            parseCommandLine(QStringList{u"quarnel-frontend"_s} + arguments, u"/home/u/start"_s);
        QVERIFY2(!line.exitCode, qPrintable(line.output));
        QCOMPARE(line.firmware, QDir::toNativeSeparators(firmware));
        QVERIFY(!line.run); // the window
    }

    // The printed column is a fragment looked for in the output; only the --version row is
    // compared whole.
    void printsAndEnds_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("printed");

        // Starts after the program's name, so the rows don't depend on how the usage line names
        // it.
        const QString usage = u" [options] [FIRMWARE]\n"_s;
        QTest::newRow("--help") << QStringList{u"--help"_s} << 0 << usage;
        // Help wins over the firmware given with it: the code is 0 and the firmware stays empty.
        QTest::newRow("-h with a firmware") << QStringList{u"-h"_s, u"A.BIN"_s} << 0 << usage;
        QTest::newRow("--version")
            << QStringList{u"--version"_s} << 0 << u"Quarnel Frontend %1\n"_s.arg(programVersion());
        QTest::newRow("two firmwares")
            << QStringList{u"A.BIN"_s, u"B.BIN"_s} << 2 << u"Give at most one firmware image."_s;
        QTest::newRow("unknown option") << QStringList{u"--patch"_s} << 2 << u"patch"_s;
        QTest::newRow("--help-all, which only Qt's own parsing could answer")
            << QStringList{u"--help-all"_s} << 2 << u"help-all"_s;
        QTest::newRow("--apply without --output")
            << QStringList{u"--apply"_s, u"e.pl"_s, u"A.BIN"_s} << 2
            << u"Give --apply and --output together."_s;
        QTest::newRow("--output without --apply")
            << QStringList{u"--output"_s, u"o.bin"_s, u"A.BIN"_s} << 2
            << u"Give --apply and --output together."_s;
        QTest::newRow("--list with --apply")
            << QStringList{u"--list"_s,   u"--apply"_s, u"e.pl"_s,
                           u"--output"_s, u"o.bin"_s,   u"A.BIN"_s}
            << 2 << u"Give either --list or --apply with --output, not both."_s;
        QTest::newRow("--list without a firmware")
            << QStringList{u"--list"_s} << 2 << u"Give the firmware image to patch or to list."_s;
        // Both options are present, so the pair is complete, yet the empty name must still be
        // refused with a text of its own.
        QTest::newRow("--apply with an empty edits file name")
            << QStringList{u"--apply"_s, QString(), u"--output"_s, u"o.bin"_s, u"A.BIN"_s} << 2
            << u"Give the edits file after --apply"_s;
    }

    // A run without a window: its kind, and every path taken against the start folder.
    void runWithoutWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("paths"); // firmware, edits, output

        QTest::newRow("--apply") << QStringList{u"--apply"_s, u"../e.pl"_s, u"--output"_s,
                                                u"out/o.bin"_s, u"A.BIN"_s}
                                 << int(CommandLineRun::Kind::Apply)
                                 << QStringList{u"/home/u/start/A.BIN"_s, u"/home/u/e.pl"_s,
                                                u"/home/u/start/out/o.bin"_s};
        // Options may stand on either side of the firmware, and a value may follow "=" as well as
        // a space.
        QTest::newRow("--output first, --apply=")
            << QStringList{u"--output=o.bin"_s, u"A.BIN"_s, u"--apply=e.pl"_s}
            << int(CommandLineRun::Kind::Apply)
            << QStringList{u"/home/u/start/A.BIN"_s, u"/home/u/start/e.pl"_s,
                           u"/home/u/start/o.bin"_s};
        // A listing has neither edits nor output, so both must stay empty and not become the start
        // folder.
        QTest::newRow("--list") << QStringList{u"--list"_s, u"A.BIN"_s}
                                << int(CommandLineRun::Kind::List)
                                << QStringList{u"/home/u/start/A.BIN"_s, QString(), QString()};
    }

    void runWithoutWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QStringList, paths);
        const CommandLine line =
            parseCommandLine(QStringList{u"quarnel-frontend"_s} + arguments, u"/home/u/start"_s);
        QVERIFY2(!line.exitCode, qPrintable(line.output));
        // Must precede the reads through run below: a failed QVERIFY leaves the function.
        QVERIFY(line.run);
        QCOMPARE(int(line.run->kind), kind);
        for (QString &path : paths)
            path = QDir::toNativeSeparators(path);
        // The order must match the paths column. The extra parentheses keep the macro from
        // splitting the list at its commas.
        QCOMPARE((QStringList{line.run->firmware, line.run->edits, line.run->output}), paths);
    }

    void printsAndEnds()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, printed);
        const CommandLine line =
            parseCommandLine(QStringList{u"quarnel-frontend"_s} + arguments, u"/tmp"_s);
        QCOMPARE(line.exitCode, exitCode);
        QVERIFY2(line.output.contains(printed), qPrintable(line.output));
        // Holds for the rows that name A.BIN too: a command line that ends at once passes no
        // firmware on.
        QVERIFY(line.firmware.isEmpty());
        if (qstrcmp(QTest::currentDataTag(), "--version") == 0)
            QCOMPARE(line.output, printed);
    }
};

// Creates a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
