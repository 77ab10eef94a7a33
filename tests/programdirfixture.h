#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "platform/run/backend.h"
#include "waits.h"

// A program directory of the test's own, taken by the program as its own, with the back ends
// and files that the test puts there. It needs nothing but Qt Core.
class ProgramDirFixture {
public:
    ProgramDirFixture();
    ~ProgramDirFixture();
    Q_DISABLE_COPY_MOVE(ProgramDirFixture)

    QString path() const; // ending in a separator, as the program sees it
    QString file(const QString &name) const;
    void write(const QString &name, const QByteArray &content) const;
    QByteArray read(const QString &name) const;

    // The back ends' names on this system: *.bat on Windows, *.sh elsewhere.
    static QString analyzer();
    static QString patcher();

    // A back end that records its arguments (one file per start) in "<name>.args.N" and then
    // runs the given lines: shell lines for a *.sh, batch lines for a *.bat.
    void writeBackend(const QString &scriptName, const QByteArray &lines = {}) const;
    // The arguments of every start of a back end so far, oldest first.
    QList<QStringList> backendStarts(const QString &scriptName) const;
    // An analyzer that publishes the given table the way a real one must: under another name
    // first, then renamed.
    void writeAnalyzer(const QByteArray &table) const;
    // A firmware of that name, and an analyzer that publishes the given table for it; the
    // firmware's path.
    QString writeFirmware(const QString &name, const QByteArray &table) const;
    // Lines that end a back end with the status, for the back ends of this system.
    static QByteArray exitWith(int status);
    // Lines of a patcher that copies config.pl to its output, for the patchers of this system.
    static QByteArray copyConfigToOutput();
    // A stand-in terminal program "term" that runs the given shell lines; its path.
    QString writeTerminal(const QByteArray &shellLines) const;

    // A file of that name that this process cannot open for reading: a file without
    // permissions, or for root a link to a write-only kernel attribute. False where neither
    // is possible.
    bool writeUnreadable(const QString &name) const;

private:
    QTemporaryDir m_dir;
};

// A test whose back end is made of shell lines runs only where back ends are shell scripts.
#ifdef Q_OS_WIN
#define QUARNEL_SKIP_SHELL_BACKEND()                                                               \
    QSKIP("its back end is made of shell lines, and Windows back ends are batch files")
#else
#define QUARNEL_SKIP_SHELL_BACKEND() (void)0
#endif
