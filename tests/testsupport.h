#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <array>

#include "app/mainwindow.h"
#include "platform/failure.h"

// A program directory of the test's own: made current for the program, with the back ends
// and files that the test puts there, and every message and file dialog answered by the test.
class ProgramDirFixture {
public:
    ProgramDirFixture();
    ~ProgramDirFixture();
    Q_DISABLE_COPY_MOVE(ProgramDirFixture)

    QString path() const; // ending in a separator, as the program sees it
    QString file(const QString &name) const;
    void write(const QString &name, const QByteArray &content) const;
    QByteArray read(const QString &name) const;

    // A back end that records its arguments (NUL-terminated, one file per start) in
    // "<name>.args.N" and then runs the given shell lines.
    void writeBackend(const QString &scriptName, const QByteArray &shellLines = {}) const;
    // The arguments of every start of a back end so far, oldest first.
    QList<QStringList> backendStarts(const QString &scriptName) const;
    // An analyzer that publishes the given table the way a real one must: under another name
    // first, then renamed.
    void writeAnalyzer(const QByteArray &table) const;

    QList<MessageSeam::Shown> messages;

private:
    QTemporaryDir m_dir;
};

// One 54-byte record of the media code table, texts padded with spaces.
QByteArray tableRecord(const QByteArray &code, const QByteArray &label, char kind, quint8 mask);

// The window, started in a program directory of the test's own, shown and ready for input.
struct StartedWindow {
    StartedWindow();
    ProgramDirFixture dir;
    MainWindow window;
};

// Loads a firmware through the Load command with an analyzer that publishes the given table,
// and waits until the table has been read. The firmware file is made in the fixture's folder.
void loadTable(MainWindow &window, ProgramDirFixture &dir, const QByteArray &table,
               const QString &firmwareName = QStringLiteral("FW123.BIN"));

// Selects entry row of the list with a mouse click, as a person does.
void clickEntry(MainWindow &window, int row);

// A record's fixed-length text as bytes, and filled from bytes (padded with spaces).
template <std::size_t N> QByteArray bytes(const std::array<char, N> &text)
{
    return QByteArray(text.data(), qsizetype(N));
}
template <std::size_t N> void setText(std::array<char, N> &text, QByteArrayView value)
{
    text.fill(' ');
    std::copy_n(value.data(), std::min(qsizetype(N), value.size()), text.begin());
}

template <typename T> T *widget(QWidget *window, const QString &name)
{
    return window->findChild<T *>(name);
}
