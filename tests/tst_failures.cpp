// Steps that fail for real on a full or read-only disk: the message appears, the program keeps
// running and nothing the user had is lost. Root bypasses file permissions, not these.
#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/mainwindow.h"
#include "windowdriver.h"

using namespace Qt::StringLiterals;

namespace {

// A small file system of its own over the program directory.
class ScratchMount {
public:
    // Mounting needs rights that an ordinary user lacks. A mount command that fails or cannot be
    // started gives a result other than 0, so mounted() tells the caller whether to go on.
    explicit ScratchMount(const QString &path)
        : m_path(path)
    {
        m_mounted = QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=64k"_s,
                                                   u"tmpfs"_s, path}) == 0;
    }
    ~ScratchMount()
    {
        // The lazy unmount detaches the directory even while something still uses it. A mount that
        // never succeeded is left alone.
        if (m_mounted)
            QProcess::execute(u"umount"_s, {u"-l"_s, m_path});
    }
    // A copy would unmount the same path a second time.
    Q_DISABLE_COPY_MOVE(ScratchMount)

    bool mounted() const { return m_mounted; }
    // Changes the mount in place, so the files written before stay readable. Write everything the
    // test needs first.
    bool makeReadOnly() const
    {
        return QProcess::execute(u"mount"_s, {u"-o"_s, u"remount,ro"_s, m_path}) == 0;
    }

private:
    QString m_path;
    bool m_mounted = false;
};

const QByteArray table = tableRecord("DASH_A", "Disc A            -R", '-', 5) +
                         tableRecord("DASH_B", "Disc B          -RW ", '-', 7);

// Fills the file system until no byte more fits.
void fillUp(const ProgramDirFixture &dir)
{
    QFile filler(dir.file(u"filler"_s));
    // Unbuffered, so that each write meets the full disk at once; a buffer would accept bytes that
    // never fit.
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(1024, 'x');
    while (filler.write(block) > 0) {
    }
    // The last blocks may leave less than 1024 bytes free, and single bytes use up that rest.
    while (filler.write("x", 1) > 0) {
    }
}

} // namespace

class FailuresTest : public WindowTest {
    Q_OBJECT

protected:
    // Mounts over the fixture's directory, so this has to come before a test puts files there: the
    // mount would hide them.
    void arrange() override
    {
        mount = std::make_unique<ScratchMount>(QDir(ui->dir.path()).path());
        if (!mount->mounted())
            QSKIP("no scratch file system can be mounted here");
        QVERIFY(QDir::setCurrent(ui->dir.path())); // the mount hides the old directory
    }
    void tidyUp() override
    {
        // Leaves the directory before the mount goes, so that the process does not stay in a
        // detached one.
        QDir::setCurrent(QDir::tempPath());
        mount.reset();
    }

private slots:

    // Everything the test needs is on the disk before fillUp takes the last room. The failed write
    // must leave the old config whole, the edit in the table and Patch ready for another try.
    void fullDisk_keepsThePreviousConfigAndTheEdits()
    {
        ui->loadTable(table);
        ui->dir.writeBackend(ProgramDirFixture::patcher());
        ui->dir.write(u"config.pl"_s, "previous");
        ui->clickEntry(0);
        ui->box(4)->click(); // DASH_A: 5 -> 21
        fillUp(ui->dir);

        ui->clickPatch(ui->dir.file(u"out.bin"_s));
        QCOMPARE(ui->messages.size(), 1);
        QCOMPARE(ui->messages[0].text, u"Could not write config.pl."_s);
        QVERIFY(!ui->messages[0].reason.isEmpty());
        QCOMPARE(ui->dir.read(u"config.pl"_s), QByteArray("previous"));
        QCOMPARE(ui->speedMasks().at(0), qint16(21));
        QVERIFY(ui->patch()->isEnabled());

        // Once there is room again, the same edits go out.
        QVERIFY(QFile::remove(ui->dir.file(u"filler"_s)));
        ui->clickPatch(ui->dir.file(u"out.bin"_s));
        QVERIFY(ui->dir.read(u"config.pl"_s).contains("[ DASH_A, 21 ],\r\n"));
        QUARNEL_TRY_COMPARE(ui->dir.backendStarts(ProgramDirFixture::patcher()).size(), 1);
    }

    // Here no config exists beforehand, so one found after the failed Patch would be a leftover of
    // the attempt.
    void readOnlyDisk_loadCannotDeleteTheStaleTable_andPatchCannotWrite()
    {
        ui->loadTable(table);
        ui->dir.writeBackend(ProgramDirFixture::patcher());
        ui->clickEntry(1);
        ui->box(0)->click(); // DASH_B: 7 -> 6
        QVERIFY(mount->makeReadOnly());

        ui->clickPatch(ui->dir.file(u"out.bin"_s));
        QCOMPARE(ui->messages.size(), 1);
        QCOMPARE(ui->messages[0].text, u"Could not write config.pl."_s);
        QVERIFY(!QFile::exists(ui->dir.file(u"config.pl"_s)));
        QCOMPARE(ui->speedMasks().at(1), qint16(6));

        // Queued before the click, because Load asks about the unpatched edit while the click is
        // still being handled. The question is not among ui->messages, whose count goes from 1 to
        // 2 for the failed deletion.
        MessageSeam::queueAnswer(true); // the unpatched edit may go
        ui->clickLoad(ui->dir.file(u"other.bin"_s));
        QCOMPARE(ui->messages.size(), 2);
        QCOMPARE(ui->messages[1].text, u"Could not delete fe_input.dat."_s);
        QVERIFY(!ui->messages[1].reason.isEmpty());
        QCOMPARE(ui->status(), u"Analysis could not be started."_s);
        // A table that cannot be deleted could be mistaken for the new result, so the load must
        // stop here and not wait for one.
        QVERIFY(!ui->ticker()->isActive());
        QVERIFY(QFile::exists(ui->dir.file(u"fe_input.dat"_s)));
    }

private:
    // Held by pointer so that tidyUp decides when the unmount happens.
    std::unique_ptr<ScratchMount> mount;
};

QTEST_MAIN(FailuresTest)
#include "tst_failures.moc"
