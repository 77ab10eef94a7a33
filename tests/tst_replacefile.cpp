// Replacing a file whole: the new content under the old name, with the old file's mode.
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/replacefile.h"

using namespace Qt::StringLiterals;

class ReplaceFileTest : public QObject {
    Q_OBJECT

private slots:
    void keepsTheMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("asRoot"); // only root may replace it
        QTest::newRow("the usual") << 0644 << false;
        QTest::newRow("the owner's only") << 0600 << false;
        QTest::newRow("executable") << 0755 << false;
        QTest::newRow("read-only, replaced as root") << 0444 << true;
        // 0464 lets the group write but not the owner, so the mode must be carried over bit by
        // bit.
        QTest::newRow("read-only for the owner, replaced as root") << 0464 << true;
    }
    void keepsTheMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, asRoot);
        // Root passes the permission checks that would stop other users, so these rows need an
        // effective user ID of 0.
        if (asRoot && ::geteuid() != 0)
            QSKIP("only root may replace a file that is not writable");
        QTemporaryDir dir;
        const QString path = dir.filePath(u"config.pl"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old\n");
        file.close();
        const QByteArray name = QFile::encodeName(path);
        // The mode is set after writing, since a read-only one could stop the open above; chmod
        // also ignores the umask, so the bits are exact.
        QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);

        QCOMPARE(replaceFile(path, "new\n"), std::nullopt);
        // Opening by name again reads whichever file now bears it.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("new\n"));
        struct stat st {};
        QCOMPARE(::stat(name.constData(), &st), 0);
        // The mask drops the file type: 0100644 becomes 0644.
        QCOMPARE(int(st.st_mode & 07777), mode);
        // No other visible file, such as a temporary copy, may remain beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"config.pl"_s});
    }
};

QTEST_MAIN(ReplaceFileTest)
#include "tst_replacefile.moc"
