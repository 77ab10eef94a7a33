// Which output paths are the program's own files, on a real file system with links.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "patch/outputpath.h"

using namespace Qt::StringLiterals;

// One folder tree with its links is built in initTestCase() and shared by the tests, which ask
// about paths in it but do not change it. A new case usually needs a file or link there as well as
// a data row.
class OutputPathTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(root.isValid());
        QDir dir(root.path());
        QVERIFY(dir.mkpath(u"program/sub"_s) && dir.mkpath(u"out"_s) && dir.mkpath(u"bin"_s));
        // Empty files will do, since the question is which file a path leads to and not what it
        // contains. The .bat back ends are left out on purpose: the dangling links point at their
        // names.
        for (const QString &name :
             {u"program/config.pl"_s, u"program/fe_input.dat"_s, u"program/analyze.sh"_s,
              u"program/quarnel.sh"_s, u"program/fw.bin"_s, u"bin/quarnel-frontend"_s}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // QFile::link() takes the target first and the new link's name second.
        QVERIFY(QFile::link(dir.filePath(u"program"_s), dir.filePath(u"linked"_s)));
        QVERIFY(QFile::link(dir.filePath(u"program/sub"_s), dir.filePath(u"out/down"_s)));
        QVERIFY(
            QFile::link(dir.filePath(u"program/quarnel.sh"_s), dir.filePath(u"out/to-patcher"_s)));
        // A dangling link: writing through it would create the Windows analyzer.
        QVERIFY(
            QFile::link(dir.filePath(u"program/analyze.bat"_s), dir.filePath(u"out/dangling"_s)));
        // A relative target is resolved from the folder that holds the link, here out/, and not
        // from the current folder.
        QVERIFY(QFile::link(u"../program/config.pl"_s, dir.filePath(u"out/relative"_s)));
        // Links whose targets climb out of a linked folder: the system follows the folder's
        // link before it takes "..", so these land in the program folder.
        QVERIFY(QFile::link(dir.filePath(u"program/sub"_s), dir.filePath(u"out/dl"_s)));
        // out/dl leads to program/sub, ".." from there is program, so this reaches
        // program/analyze.sh. Tidying the text first would drop "dl/.." and end at out/analyze.sh,
        // which is not one of the program's files.
        QVERIFY(QFile::link(u"dl/../analyze.sh"_s, dir.filePath(u"out/climb"_s)));
        QVERIFY(QFile::link(u"dl/../analyze.bat"_s, dir.filePath(u"out/climb-dangling"_s)));
        QVERIFY(QFile::link(u"climb"_s, dir.filePath(u"out/chain"_s)));
        // Climbs one step further: from program/sub to program, then to the root, and down into
        // out/new.bin. Passing through the program folder must not count as ending there.
        QVERIFY(QFile::link(u"dl/../../out/new.bin"_s, dir.filePath(u"out/climb-out"_s)));
        // Used through out/down, so the relative target has to be taken from the real folder
        // program/sub: there it means program/config.pl, while from out/ it would miss.
        QVERIFY(QFile::link(u"../config.pl"_s, dir.filePath(u"program/sub/up"_s)));
        QVERIFY(QFile::link(u"../quarnel.bat"_s, dir.filePath(u"program/sub/up-dangling"_s)));
        // QFile::link() makes symbolic links, so the system call is used for a hard one. Such a
        // name has no target to follow; it can be recognised only by being the same file as
        // analyze.sh.
        QCOMPARE(::link(QFile::encodeName(dir.filePath(u"program/analyze.sh"_s)).constData(),
                        QFile::encodeName(dir.filePath(u"out/hard"_s)).constData()),
                 0);
    }

    void ownFiles_areRefused_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("refused");

        // The rows come from programFileNames() itself, so a name added to that list is tested
        // without a change here.
        for (const QString &name : programFileNames())
            QTest::newRow(qPrintable(name)) << u"program/"_s + name << true;
        QTest::newRow("the executable") << u"bin/quarnel-frontend"_s << true;
        // Refused by name, although no such file exists there and the real executable lies in
        // bin/.
        QTest::newRow("the executable's name in the program folder")
            << u"program/quarnel-frontend"_s << true;
        QTest::newRow("dot folder") << u"program/./config.pl"_s << true;
        QTest::newRow("dot-dot") << u"out/../program/fe_input.dat"_s << true;
        QTest::newRow("doubled separators") << u"program//quarnel.sh"_s << true;
        QTest::newRow("linked folder") << u"linked/quarnel.sh"_s << true;
        // out/down leads to program/sub, so ".." gives program and the path means
        // program/config.pl. Read as plain text it would be out/config.pl, which a row below
        // allows.
        QTest::newRow("dot-dot after a linked folder") << u"out/down/../config.pl"_s << true;
        QTest::newRow("link to a back end") << u"out/to-patcher"_s << true;
        QTest::newRow("relative link") << u"out/relative"_s << true;
        QTest::newRow("dangling link to a back end's name") << u"out/dangling"_s << true;
        QTest::newRow("hard link to a back end") << u"out/hard"_s << true;
        QTest::newRow("link climbing out of a linked folder") << u"out/climb"_s << true;
        QTest::newRow("dangling link climbing out of a linked folder")
            << u"out/climb-dangling"_s << true;
        QTest::newRow("chain of links climbing out of a linked folder") << u"out/chain"_s << true;
        QTest::newRow("relative link reached through a linked folder") << u"out/down/up"_s << true;
        QTest::newRow("dangling relative link reached through a linked folder")
            << u"out/down/up-dangling"_s << true;
        // Windows compares names without case; this file system does not.
        QTest::newRow("other case is another file here") << u"program/CONFIG.PL"_s << false;

        // Standing in the program folder is not enough to be refused; the name has to be one of
        // the program's own.
        QTest::newRow("the firmware itself") << u"program/fw.bin"_s << false;
        QTest::newRow("a new file in the program folder") << u"program/patched.bin"_s << false;
        QTest::newRow("similar name") << u"program/config.pl.bak"_s << false;
        // The name alone is not enough either: the folder has to match too.
        QTest::newRow("own name in another folder") << u"out/config.pl"_s << false;
        QTest::newRow("own name below the program folder") << u"program/sub/quarnel.sh"_s << false;
        QTest::newRow("dot-dot lexically into the program folder")
            << u"linked/../out/config.pl"_s << false;
        QTest::newRow("link climbing through a linked folder and out again")
            << u"out/climb-out"_s << false;
        QTest::newRow("missing folder") << u"nowhere/config.pl"_s << false;
    }
    void ownFiles_areRefused()
    {
        QFETCH(QString, output);
        QFETCH(bool, refused);
        const QDir dir(root.path());
        // filePath() joins without tidying, so dots, doubled slashes and links reach
        // isProgramsOwnFile() just as the row spells them.
        QCOMPARE(isProgramsOwnFile(dir.filePath(output), dir.filePath(u"program"_s),
                                   dir.filePath(u"bin/quarnel-frontend"_s)),
                 refused);
    }

    void relativeOutput_isTakenFromTheCurrentFolder()
    {
        const QDir dir(root.path());
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.filePath(u"out"_s)));
        // From out/, "../program/analyze.sh" is the program's file, while a bare "analyze.sh"
        // means out/analyze.sh and is free.
        const bool ownAnalyzer =
            isProgramsOwnFile(u"../program/analyze.sh"_s, dir.filePath(u"program"_s), QString());
        const bool elsewhere =
            isProgramsOwnFile(u"analyze.sh"_s, dir.filePath(u"program"_s), QString());
        // The results are kept in variables and the folder is restored before they are checked,
        // because a failing QVERIFY returns at once and would leave the later tests in out/.
        QVERIFY(QDir::setCurrent(previous));
        QVERIFY(ownAnalyzer);
        QVERIFY(!elsewhere);
    }

private:
    // A member, so that the tree lasts for the whole run; its destructor deletes the folder.
    QTemporaryDir root;
};

QTEST_GUILESS_MAIN(OutputPathTest)
#include "tst_outputpath.moc"
