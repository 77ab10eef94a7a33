/*
 * Checks how the program's folder is derived from the executable's path, and how the trailing
 * separator is added to a folder or dropped for a message. Each _data slot fills a table, and Qt
 * Test runs the slot of the same name once per row, so column names and types must match the
 * QFETCH lines. The separator is passed in, so Windows and Unix forms are both checked on either
 * platform, while the last test looks at the running test's own folder.
 */
#include <algorithm>
#include <QTest>

#include "platform/files/programdir.h"

using namespace Qt::StringLiterals;

class ProgramDirTest : public QObject {
    Q_OBJECT

private slots:
    // ProgramDir's form, ending in one separator, and the form a message names it in.
    void trailingSeparator_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("withOne");
        QTest::addColumn<QString>("inASentence");
        // Without its separator, C: would mean the current folder of that drive, so a root keeps
        // it in both forms.
        QTest::newRow("windows root stays") << u"C:\\"_s << QChar(u'\\') << u"C:\\"_s << u"C:\\"_s;
        QTest::newRow("windows folder")
            << u"C:\\Tools\\Fe"_s << QChar(u'\\') << u"C:\\Tools\\Fe\\"_s << u"C:\\Tools\\Fe"_s;
        QTest::newRow("unix root stays") << u"/"_s << QChar(u'/') << u"/"_s << u"/"_s;
        QTest::newRow("unix folder")
            << u"/opt/fe"_s << QChar(u'/') << u"/opt/fe/"_s << u"/opt/fe"_s;
        QTest::newRow("unix folder named like a drive")
            << u"/c:"_s << QChar(u'/') << u"/c:/"_s << u"/c:"_s;
    }
    void trailingSeparator()
    {
        QFETCH(QString, path);
        QFETCH(QChar, separator);
        QFETCH(QString, withOne);
        QFETCH(QString, inASentence);
        QCOMPARE(withTrailingSeparator(path, separator), withOne);
        QCOMPARE(withoutTrailingSeparator(withOne, separator), inASentence);
        QCOMPARE(withoutTrailingSeparator(path, separator), inASentence);
    }

    void folderOfExecutable_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain") << QByteArray("/opt/fe/quarnel-frontend") << u"/opt/fe"_s << false;
        QTest::newRow("utf-8 name")
            << QByteArray("/opt/caf\xC3\xA9/quarnel-frontend") << u"/opt/caf\u00E9"_s << false;
        QTest::newRow("in the root itself") << QByteArray("/quarnel-frontend") << u"/"_s << false;
        // None of these may fall back to the root or the current folder.
        QTest::newRow("latin-1 byte")
            << QByteArray("/opt/caf\xE9/quarnel-frontend") << QString() << true;
        QTest::newRow("nothing") << QByteArray() << QString() << true;
        QTest::newRow("no folder") << QByteArray("quarnel-frontend") << QString() << true;
        QTest::newRow("relative") << QByteArray("bin/quarnel-frontend") << QString() << true;
    }
    void folderOfExecutable()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, directory);
        QFETCH(bool, refused);
#ifdef Q_OS_WIN
        // Where char is signed, 0xE9 is negative and would not compare as >= 0x80 without the
        // cast.
        if (std::any_of(path.cbegin(), path.cend(), [](char c) { return uchar(c) >= 0x80; }))
            QSKIP("Windows names the executable in UTF-16; its path is read as bytes elsewhere");
#endif
        const ProgramDirLookup lookup = programDirOfExecutable(path);
        QCOMPARE(lookup.directory, directory);
        // A refused path must give a problem as well as an empty directory; an accepted one gives
        // no problem.
        QCOMPARE(lookup.problem.isEmpty(), !refused);
    }

    void programDir_isTheExecutablesFolder()
    {
        const QString dir = ProgramDir();
        QVERIFY(dir.endsWith(QDir::separator()));
        QVERIFY(!dir.endsWith(QString(2, QDir::separator())));
        // Canonical paths resolve symbolic links and carry no trailing separator, so two spellings
        // of one folder compare equal.
        QCOMPARE(QDir(dir).canonicalPath(),
                 QDir(QCoreApplication::applicationDirPath()).canonicalPath());
    }
};

QTEST_GUILESS_MAIN(ProgramDirTest)
#include "tst_programdir.moc"
