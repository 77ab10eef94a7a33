// Steps that fail for real on a full or read-only disk: the message appears, the program keeps
// running and nothing the user had is lost. Root bypasses file permissions, not these.
#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/mainwindow.h"
#include "testsupport.h"

using namespace Qt::StringLiterals;

namespace {

// A small file system of its own over the program directory.
class ScratchMount {
public:
    explicit ScratchMount(const QString &path)
        : m_path(path)
    {
        m_mounted = QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=64k"_s,
                                                   u"tmpfs"_s, path}) == 0;
    }
    ~ScratchMount()
    {
        if (m_mounted)
            QProcess::execute(u"umount"_s, {u"-l"_s, m_path});
    }
    Q_DISABLE_COPY_MOVE(ScratchMount)

    bool mounted() const { return m_mounted; }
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
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(1024, 'x');
    while (filler.write(block) > 0) {
    }
    while (filler.write("x", 1) > 0) {
    }
}

} // namespace

class FailuresTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        started = std::make_unique<StartedWindow>();
        mount = std::make_unique<ScratchMount>(QDir(started->dir.path()).path());
        if (!mount->mounted())
            QSKIP("no scratch file system can be mounted here");
        QVERIFY(QDir::setCurrent(started->dir.path())); // the mount hides the old directory
    }
    void cleanup()
    {
        QDir::setCurrent(QDir::tempPath());
        mount.reset();
        started.reset();
    }

    void fullDisk_keepsThePreviousConfigAndTheEdits()
    {
        loadTable(started->window, started->dir, table);
        started->dir.writeBackend(u"quarnel.sh"_s);
        started->dir.write(u"config.pl"_s, "previous");
        clickEntry(started->window, 0);
        box(4)->click(); // DASH_A: 5 -> 21
        fillUp(started->dir);

        FileDialogSeam::queueAnswer(started->dir.file(u"out.bin"_s));
        patch()->click();
        QCOMPARE(started->dir.messages.size(), 1);
        QCOMPARE(started->dir.messages[0].text, u"Could not write config.pl."_s);
        QVERIFY(!started->dir.messages[0].reason.isEmpty());
        QCOMPARE(started->dir.read(u"config.pl"_s), QByteArray("previous"));
        QCOMPARE(started->window.state().speedMasks.at(0), qint16(21));
        QVERIFY(patch()->isEnabled());

        // Once there is room again, the same edits go out.
        QVERIFY(QFile::remove(started->dir.file(u"filler"_s)));
        FileDialogSeam::queueAnswer(started->dir.file(u"out.bin"_s));
        patch()->click();
        QVERIFY(started->dir.read(u"config.pl"_s).contains("[ DASH_A, 21 ],\r\n"));
        QTRY_COMPARE(started->dir.backendStarts(u"quarnel.sh"_s).size(), 1);
    }

    void readOnlyDisk_loadCannotDeleteTheStaleTable_andPatchCannotWrite()
    {
        loadTable(started->window, started->dir, table);
        started->dir.writeBackend(u"quarnel.sh"_s);
        clickEntry(started->window, 1);
        box(0)->click(); // DASH_B: 7 -> 6
        QVERIFY(mount->makeReadOnly());

        FileDialogSeam::queueAnswer(started->dir.file(u"out.bin"_s));
        patch()->click();
        QCOMPARE(started->dir.messages.size(), 1);
        QCOMPARE(started->dir.messages[0].text, u"Could not write config.pl."_s);
        QVERIFY(!QFile::exists(started->dir.file(u"config.pl"_s)));
        QCOMPARE(started->window.state().speedMasks.at(1), qint16(6));

        FileDialogSeam::queueAnswer(started->dir.file(u"other.bin"_s));
        widget<QPushButton>(&started->window, u"load"_s)->click();
        QCOMPARE(started->dir.messages.size(), 2);
        QCOMPARE(started->dir.messages[1].text, u"Could not delete fe_input.dat."_s);
        QVERIFY(!started->dir.messages[1].reason.isEmpty());
        QCOMPARE(widget<QLabel>(&started->window, u"status"_s)->text(),
                 u"Analysis could not be started."_s);
        QVERIFY(!started->window.findChild<QTimer *>(u"ticker"_s)->isActive());
        QVERIFY(QFile::exists(started->dir.file(u"fe_input.dat"_s)));
    }

private:
    QPushButton *patch() { return widget<QPushButton>(&started->window, u"patch"_s); }
    QCheckBox *box(int i) { return widget<QCheckBox>(&started->window, u"spd%1"_s.arg(i)); }

    std::unique_ptr<StartedWindow> started;
    std::unique_ptr<ScratchMount> mount;
};

QTEST_MAIN(FailuresTest)
#include "tst_failures.moc"
