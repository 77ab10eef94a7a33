#include "programdirfixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "platform/files/programdir.h"
#include "platform/run/backend.h"

using namespace Qt::StringLiterals;

ProgramDirFixture::ProgramDirFixture()
{
    QVERIFY2(m_dir.isValid(), "no temporary directory");
    m_dir.setAutoRemove(false); // removed by the destructor, once nothing holds it
    setProgramDirForTesting(m_dir.path());
}

ProgramDirFixture::~ProgramDirFixture()
{
    setProgramDirForTesting(QString());
    // Leave the directory before it is removed.
    QDir::setCurrent(QDir::tempPath());
    // On Windows a folder cannot go while a process works in it or holds a file of it, and a
    // back end that the test started may still be ending there.
    QDir folder(m_dir.path());
    const QDeadlineTimer deadline(backendWaitMs);
    while (!folder.removeRecursively() && !deadline.hasExpired())
        QTest::qWait(20);
    if (folder.exists())
        qWarning("The program folder %s could not be removed.", qPrintable(folder.path()));
}

QString ProgramDirFixture::path() const
{
    // QTemporaryDir gives its path without a last separator; tests that need the bare folder take
    // it off again with chopped(1).
    return QDir::toNativeSeparators(m_dir.path()) + QDir::separator();
}

QString ProgramDirFixture::file(const QString &name) const
{
    return m_dir.filePath(name);
}

void ProgramDirFixture::write(const QString &name, const QByteArray &content) const
{
    QFile out(file(name));
    // A short write counts as a failure too. An existing file is replaced, and the content is
    // flushed when out is destroyed at the end of the method. Folders in the name must exist
    // already.
    QVERIFY2(out.open(QIODevice::WriteOnly) && out.write(content) == content.size(),
             qPrintable(out.errorString()));
}

QByteArray ProgramDirFixture::read(const QString &name) const
{
    QFile in(file(name));
    // A file that is missing or cannot be opened reads as empty, which lets tests poll with read()
    // until something has been written.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QString ProgramDirFixture::analyzer()
{
    return backendScriptName(Backend::Analyzer);
}

QString ProgramDirFixture::patcher()
{
    return backendScriptName(Backend::Patcher);
}

void ProgramDirFixture::writeBackend(const QString &scriptName, const QByteArray &lines) const
{
    // Two back ends may run at once (Patch clicked twice): each records under its own
    // name and claims the next free slot with an operation that fails where the slot is taken.
    const QByteArray log = QFile::encodeName(scriptName) + ".args";
    // Slot N is taken as soon as .args.tmp.N or .args.N exists, so a second start moves on to slot
    // 1. An empty argument leaves its variable undefined and gets no line.
    if (scriptName.endsWith(u".bat"_s)) {
        // One "quarnel_arg_N=VALUE" line for each of at most three arguments, printed by set,
        // which expands and parses nothing of the value; the arguments stay in place for the
        // lines that follow. Wine's cmd.exe gives no usable exit status from mkdir, so the slot
        // is claimed by its absence, which two starts in the same instant could both see.
        write(scriptName, "@echo off\r\n"
                          "setlocal disabledelayedexpansion\r\n"
                          "set n=0\r\n"
                          ":slot\r\n"
                          "if %n% geq 1000 exit /b 1\r\n"
                          "if not exist \"" +
                              log + ".%n%\" if not exist \"" + log +
                              ".tmp.%n%\" goto claimed\r\n"
                              "set /a n+=1\r\n"
                              "goto slot\r\n"
                              ":claimed\r\n"
                              "set \"t=" +
                              log +
                              ".tmp.%n%\"\r\n"
                              "type nul > \"%t%\"\r\n"
                              "set \"quarnel_arg_1=%~1\"\r\n"
                              "set \"quarnel_arg_2=%~2\"\r\n"
                              "set \"quarnel_arg_3=%~3\"\r\n"
                              "if defined quarnel_arg_1 >>\"%t%\" set quarnel_arg_1\r\n"
                              "if defined quarnel_arg_2 >>\"%t%\" set quarnel_arg_2\r\n"
                              "if defined quarnel_arg_3 >>\"%t%\" set quarnel_arg_3\r\n"
                              "move /y \"%t%\" \"" +
                              log + ".%n%\" >nul\r\n" + lines);
        return;
    }
    // The shell's process id keeps the temporary names of two starts apart. ln fails where the
    // target exists, so it tests and claims a slot in one step: with .args.0 taken, the next try
    // is .args.1. After slot 999 the script gives up with status 1. printf repeats its format for
    // each argument, so line breaks and quotes survive between the NULs.
    write(scriptName, "printf '%s\\0' \"$@\" > \"" + log +
                          ".tmp.$$\"\n"
                          "n=0; until ln \"" +
                          log + ".tmp.$$\" \"" + log +
                          ".$n\" 2>/dev/null; do\n"
                          "  n=$((n+1)); [ $n -lt 1000 ] || exit 1\n"
                          "done\n"
                          "rm \"" +
                          log + ".tmp.$$\"\n" + lines);
}

QList<QStringList> ProgramDirFixture::backendStarts(const QString &scriptName) const
{
    QList<QStringList> starts;
    // Slots are claimed upwards from 0 without gaps, so the first number that is missing ends the
    // list.
    for (int n = 0;; ++n) {
        const QString log = scriptName + u".args."_s + QString::number(n);
        if (!QFile::exists(file(log)))
            return starts;
        // NUL-terminated from a shell; from a batch file, "NAME=VALUE" lines ending in CR LF.
        const bool batch = scriptName.endsWith(u".bat"_s);
        const QByteArray recorded = read(log);
        QStringList arguments;
        for (QByteArray argument : batch ? recorded.split('\n') : recorded.split('\0')) {
            if (batch) {
                // Cuts at the first equals sign, so that one inside the value stays:
                // quarnel_arg_1=C:\a=b.bin gives C:\a=b.bin.
                argument = argument.mid(argument.indexOf('=') + 1);
                argument.chop(argument.endsWith('\r') ? 1 : 0);
            }
            arguments.append(batch ? QString::fromLocal8Bit(argument)
                                   : QFile::decodeName(argument));
        }
        // Two arguments split into three parts, the last one empty. An empty record still splits
        // into one empty part, so there is an element to remove.
        arguments.removeLast(); // after the last terminator
        starts.append(arguments);
    }
}

void ProgramDirFixture::writeAnalyzer(const QByteArray &table) const
{
    // The table's bytes lie in a file of their own, so they need no quoting in the script. The
    // relative names work because back ends run in the program folder.
    write(u"table.src"_s, table);
    if (analyzer().endsWith(u".bat"_s))
        writeBackend(analyzer(), "copy /y table.src fe_input.tmp >nul\r\n"
                                 "move /y fe_input.tmp fe_input.dat >nul\r\n");
    else
        writeBackend(analyzer(), "cp table.src fe_input.tmp && mv fe_input.tmp fe_input.dat\n");
}

QString ProgramDirFixture::writeFirmware(const QString &name, const QByteArray &table) const
{
    writeAnalyzer(table);
    write(name, "firmware");
    return file(name);
}

QByteArray ProgramDirFixture::exitWith(int status)
{
    return analyzer().endsWith(u".bat"_s) ? "exit /b " + QByteArray::number(status) + "\r\n"
                                          : "exit " + QByteArray::number(status) + '\n';
}

QByteArray ProgramDirFixture::copyConfigToOutput()
{
    return patcher().endsWith(u".bat"_s) ? QByteArray("copy /y config.pl \"%~2\" >nul\r\n")
                                         : QByteArray("cp config.pl \"$2\"\n");
}

QString ProgramDirFixture::writeTerminal(const QByteArray &shellLines) const
{
    write(u"term"_s, "#!/bin/sh\n" + shellLines);
    // QVERIFY returns without a value, which a function returning QString cannot do; the lambda
    // gives it a void function to return from.
    [&] {
        QVERIFY(QFile::setPermissions(file(u"term"_s), QFile::ReadOwner | QFile::ExeOwner));
    }();
    return file(u"term"_s);
}

bool ProgramDirFixture::writeUnreadable(const QString &name) const
{
    write(name, "exit 0\n");
    if (QFile::setPermissions(file(name), {}) && !QFile(file(name)).open(QIODevice::ReadOnly))
        return true;
    // Where it could still be read (Windows makes such a file read-only, and nothing more), it
    // goes, and a read-only file is not removed on Windows.
    QFile::setPermissions(file(name), QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(file(name));
    const QString writeOnly = u"/sys/bus/pci/rescan"_s;
    return QFileInfo(writeOnly).isFile() && !QFile(writeOnly).open(QIODevice::ReadOnly) &&
           QFile::link(writeOnly, file(name));
}
