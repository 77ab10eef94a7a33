#include "programdirfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "platform/filedialog.h"
#include "platform/programdir.h"

using namespace Qt::StringLiterals;

ProgramDirFixture::ProgramDirFixture()
{
    QVERIFY2(m_dir.isValid(), "no temporary directory");
    setProgramDirForTesting(m_dir.path());
    MessageSeam::capture(&messages);
    FileDialogSeam::enable(true);
}

ProgramDirFixture::~ProgramDirFixture()
{
    FileDialogSeam::enable(false);
    MessageSeam::capture(nullptr);
    setProgramDirForTesting(QString());
    // Leave the directory before it is removed.
    QDir::setCurrent(QDir::tempPath());
}

QString ProgramDirFixture::path() const
{
    return QDir::toNativeSeparators(m_dir.path()) + QDir::separator();
}

QString ProgramDirFixture::file(const QString &name) const
{
    return m_dir.filePath(name);
}

void ProgramDirFixture::write(const QString &name, const QByteArray &content) const
{
    QFile out(file(name));
    QVERIFY2(out.open(QIODevice::WriteOnly) && out.write(content) == content.size(),
             qPrintable(out.errorString()));
}

QByteArray ProgramDirFixture::read(const QString &name) const
{
    QFile in(file(name));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

void ProgramDirFixture::writeBackend(const QString &scriptName, const QByteArray &shellLines) const
{
    // Two back ends may run at once (Patch clicked twice): each records under its own
    // name and claims the next free slot with ln, which fails where the slot is taken.
    const QByteArray log = QFile::encodeName(scriptName) + ".args";
    write(scriptName, "printf '%s\\0' \"$@\" > \"" + log +
                          ".tmp.$$\"\n"
                          "n=0; until ln \"" +
                          log + ".tmp.$$\" \"" + log +
                          ".$n\" 2>/dev/null; do\n"
                          "  n=$((n+1)); [ $n -lt 1000 ] || exit 1\n"
                          "done\n"
                          "rm \"" +
                          log + ".tmp.$$\"\n" + shellLines);
}

QList<QStringList> ProgramDirFixture::backendStarts(const QString &scriptName) const
{
    QList<QStringList> starts;
    for (int n = 0;; ++n) {
        const QString log = scriptName + u".args."_s + QString::number(n);
        if (!QFile::exists(file(log)))
            return starts;
        QStringList arguments;
        for (const QByteArray &argument : read(log).split('\0'))
            arguments.append(QFile::decodeName(argument));
        arguments.removeLast(); // after the last terminator
        starts.append(arguments);
    }
}

void ProgramDirFixture::writeAnalyzer(const QByteArray &table) const
{
    write(u"table.src"_s, table);
    writeBackend(u"analyze.sh"_s, "cp table.src fe_input.tmp && mv fe_input.tmp fe_input.dat\n");
}

bool ProgramDirFixture::writeUnreadable(const QString &name) const
{
    write(name, "exit 0\n");
    if (QFile::setPermissions(file(name), {}) && !QFile(file(name)).open(QIODevice::ReadOnly))
        return true;
    QFile::remove(file(name));
    const QString writeOnly = u"/sys/bus/pci/rescan"_s;
    return QFileInfo(writeOnly).isFile() && !QFile(writeOnly).open(QIODevice::ReadOnly) &&
           QFile::link(writeOnly, file(name));
}
