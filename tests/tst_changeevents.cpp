// Whether a folder's change events can be trusted, by its file system, the wait for the
// analyzer's table on a file system that sends none for what is done beneath it, and the
// watches of a wait once it has ended.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "analysis/firmwareanalysis.h"
#include "analysis/tablefile.h"
#include "platform/files/changeevents.h"
#include "programdirfixture.h"

using namespace Qt::StringLiterals;

namespace {

// A FUSE mount (bindfs) of a folder of its own over the given folder: what is done in the
// source folder reaches the mount without a change event.
class FuseMount {
public:
    explicit FuseMount(const QString &path)
        : m_path(path)
    {
        const QString bindfs = QStandardPaths::findExecutable(u"bindfs"_s);
        m_mounted = m_source.isValid() && !bindfs.isEmpty() &&
                    QProcess::execute(bindfs, {m_source.path(), path}) == 0;
    }
    ~FuseMount()
    {
        if (m_mounted && QProcess::execute(u"fusermount"_s, {u"-u"_s, m_path}) != 0)
            QProcess::execute(u"umount"_s, {u"-l"_s, m_path});
    }
    Q_DISABLE_COPY_MOVE(FuseMount)

    bool mounted() const { return m_mounted; }
    QString source(const QString &name) const { return m_source.filePath(name); }

private:
    QTemporaryDir m_source;
    QString m_path;
    bool m_mounted = false;
};

} // namespace

class ChangeEventsTest : public QObject {
    Q_OBJECT

private slots:
    void linuxTypes_data()
    {
        QTest::addColumn<quint32>("type");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("ext4") << quint32(0xEF53) << true;
        QTest::newRow("tmpfs") << quint32(0x01021994) << true;
        QTest::newRow("btrfs") << quint32(0x9123683E) << true;
        QTest::newRow("xfs") << quint32(0x58465342) << true;
        QTest::newRow("overlay") << quint32(0x794C7630) << true;
        QTest::newRow("fuse") << quint32(0x65735546) << false;
        QTest::newRow("nfs") << quint32(0x6969) << false;
        QTest::newRow("smb") << quint32(0x517B) << false;
        QTest::newRow("cifs") << quint32(0xFF534D42) << false;
        QTest::newRow("smb2") << quint32(0xFE534D42) << false;
        QTest::newRow("9p") << quint32(0x01021997) << false;
        QTest::newRow("ceph") << quint32(0x00C36400) << false;
    }
    void linuxTypes()
    {
        QFETCH(quint32, type);
        QFETCH(bool, trusted);
        QCOMPARE(changeEventsTrustedOnLinux(type), trusted);
    }

    void folders()
    {
        QTemporaryDir local;
        QVERIFY(local.isValid());
        QVERIFY(changeEventsTrusted(local.path()));
        // What cannot be told is not trusted.
        QVERIFY(!changeEventsTrusted(local.filePath(u"missing"_s)));
    }

    // A look tells what QFileInfo tells of the same path, of every kind of entry the table's
    // name may find.
    void fileLook_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << u"missing"_s;
        QTest::newRow("file") << u"file"_s;
        QTest::newRow("empty file") << u"empty"_s;
        QTest::newRow("folder") << u"folder"_s;
#ifndef Q_OS_WIN
        QTest::newRow("link to a file") << u"link"_s;
        QTest::newRow("dangling link") << u"dangling"_s;
#endif
        QTest::newRow("hidden file") << u".hidden"_s;
    }
    void fileLook()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto write = [&dir](const QString &file, const QByteArray &bytes) {
            QFile out(dir.filePath(file));
            return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
        };
        QVERIFY(write(u"file"_s, "table bytes") && write(u"empty"_s, {}) &&
                write(u".hidden"_s, "hidden"));
        QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
        // A time stamp of its own, to the millisecond.
        QFile file(dir.filePath(u"file"_s));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::fromMSecsSinceEpoch(1'700'000'000'123),
                                 QFileDevice::FileModificationTime));
        file.close();
#ifndef Q_OS_WIN
        QVERIFY(QFile::link(dir.filePath(u"file"_s), dir.filePath(u"link"_s)));
        QVERIFY(QFile::link(dir.filePath(u"missing"_s), dir.filePath(u"dangling"_s)));
#endif
        const QString path = dir.filePath(name);
        const QFileInfo info(path);
        const std::optional<FileLook::State> looked = FileLook(path).look();
        QCOMPARE(looked.has_value(), info.isFile() && !info.isHidden());
        if (looked) {
            QCOMPARE(looked->size, info.size());
            QCOMPARE(looked->modified, info.lastModified().toMSecsSinceEpoch());
        }
        QVERIFY(!FileLook().look());
    }

    // On a FUSE mount the wait looks often, and finds a table that arrives beneath the mount
    // without an event.
    void fuseFolder_tableFoundWithoutAnEvent()
    {
#ifndef Q_OS_LINUX
        QSKIP("FUSE mounts are made here only on Linux");
#else
        ProgramDirFixture dir;
        FuseMount mount(QDir(dir.path()).path());
        if (!mount.mounted())
            QSKIP("no FUSE mount (bindfs) can be made here");
        QVERIFY(!changeEventsTrusted(dir.path()));
        QVERIFY(QDir::setCurrent(dir.path())); // the mount hides the old directory
        dir.writeBackend(ProgramDirFixture::analyzer());
        dir.write(u"firmware.bin"_s, "firmware");

        FirmwareAnalysis analysis;
        QSignalSpy appeared(&analysis, &FirmwareAnalysis::tableAppeared);
        QVERIFY(!analysis.start(dir.path(), dir.file(u"firmware.bin"_s)));
        const auto *ticker = analysis.findChild<QTimer *>(u"ticker"_s);
        QVERIFY(ticker);
        QCOMPARE(ticker->interval(), 15);

        QFile table(mount.source(u"fe_input.tmp"_s));
        QVERIFY(table.open(QIODevice::WriteOnly));
        QVERIFY(table.write(QByteArray(54, ' ')) == 54);
        table.close();
        QVERIFY(QFile::rename(table.fileName(), mount.source(codeTableFileName)));
        QUARNEL_TRY_COMPARE(appeared.size(), 1);
        QDir::setCurrent(QDir::tempPath());
#endif
    }

    void localFolder_keepsTheSlowTick()
    {
        ProgramDirFixture dir;
        QVERIFY(QDir::setCurrent(dir.path()));
        dir.writeBackend(ProgramDirFixture::analyzer());
        dir.write(u"firmware.bin"_s, "firmware");
        FirmwareAnalysis analysis;
        QVERIFY(!analysis.start(dir.path(), dir.file(u"firmware.bin"_s)));
        QCOMPARE(analysis.findChild<QTimer *>(u"ticker"_s)->interval(), 100);
        QDir::setCurrent(QDir::tempPath());
    }

    // A final table ends its wait's watches once it is shown, but not those of a wait that
    // starts at once, before they are gone.
    void finalTable_endsTheWatchesOfItsOwnWaitOnly_data()
    {
        QTest::addColumn<bool>("startAgain");
        QTest::newRow("no other wait") << false;
        QTest::newRow("another wait started at the final table") << true;
    }
    void finalTable_endsTheWatchesOfItsOwnWaitOnly()
    {
        QFETCH(bool, startAgain);
        ProgramDirFixture dir;
        QVERIFY(QDir::setCurrent(dir.path()));
        const QString firmware = dir.writeFirmware(u"firmware.bin"_s, QByteArray(54, ' '));
        FirmwareAnalysis analysis;
        const auto *watcher = analysis.findChild<QFileSystemWatcher *>(u"watcher"_s);
        QVERIFY(watcher);
        bool startedAgain = false;
        connect(&analysis, &FirmwareAnalysis::tableFinal, &analysis, [&] {
            if (startAgain && !startedAgain)
                startedAgain = !analysis.start(dir.path(), firmware);
        });
        QSignalSpy final(&analysis, &FirmwareAnalysis::tableFinal);
        QVERIFY(!analysis.start(dir.path(), firmware));
        QUARNEL_TRY_COMPARE(final.size(), 1);
        QCOMPARE(startedAgain, startAgain);
        QCoreApplication::processEvents(); // the removal that follows the table
        QCOMPARE(analysis.isWaiting(), startAgain);
        QCOMPARE(watcher->directories().size(), startAgain ? 1 : 0);
        if (!startAgain)
            QVERIFY(watcher->files().isEmpty());
        QDir::setCurrent(QDir::tempPath());
    }
};

QTEST_GUILESS_MAIN(ChangeEventsTest)
#include "tst_changeevents.moc"
