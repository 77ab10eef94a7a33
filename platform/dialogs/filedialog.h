#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// The program's file questions, shaped as Qt's own: a title, a start folder and a name filter
// "Description (*.a *.b)", or several of them joined by ";;", the first one chosen. Each
// returns the chosen file's full native path, or "" when the user cancelled.

// An existing file to read.
QString askOpenFile(QWidget *parent, const QString &title, const QString &folder,
                    const QString &filter);
// A file to write; the user confirms before an existing one is named.
QString askSaveFile(QWidget *parent, const QString &title, const QString &folder,
                    const QString &filter);
// A file of the user's to write, as a document: the dialog proposes the name in the folder and
// gives a name typed without a suffix the default one. It asks nothing before an existing file
// is named: the caller refuses some names first, and then asks.
QString askSaveDocument(QWidget *parent, const QString &title, const QString &folder,
                        const QString &proposedName, const QString &filter,
                        const QString &defaultSuffix);
// The path with ".suffix" added where its file name has no suffix, as a Save dialog adds it.
QString withDefaultSuffix(const QString &path, const QString &suffix);

enum class FileQuestion { Open, Save };

// Which dialog asks on this system, and how its patterns are written.
struct DialogChoice {
    // Qt's own dialog even where the system has one.
    bool qtWidgetDialog = false;
    // Patterns as given. Windows' own dialog knows only '*' and '?', and matches any case.
    bool plainPatterns = false;
    // The system's own dialog, driven by the program rather than by Qt; Qt's own dialog where
    // it cannot be shown.
    bool programDrivenSystemDialog = false;
};
// On Windows, Open uses the system's dialog as Qt drives it. Save uses the system's dialog too,
// driven by the program: as Qt drives it, it adds the filter's first extension to a typed name
// that lacks it, so the patcher would write to another file than the one typed; driven with no
// default extension it adds none. A document's Save, which is to add its suffix, goes to the
// system's dialog as Qt drives it. Elsewhere Qt picks the dialog, as always.
DialogChoice dialogChoice(FileQuestion question, bool windows, bool document = false);

// "Firmwares (*.bin;*.exe) (*.bin *.exe)" -> the description "Firmwares (*.bin;*.exe)" and the
// patterns of its last parentheses.
struct NameFilterParts {
    QString description;
    QStringList patterns;
};
NameFilterParts nameFilterParts(const QString &filter);

// The filter for the dialog that asks: the description as given, and unless plainPatterns the
// patterns in its last parentheses made to match regardless of case, as they do on Windows.
QString dialogNameFilter(const QString &filter, bool plainPatterns);
// "*.bin" -> "*.[bB][iI][nN]"
QString caseInsensitivePattern(const QString &pattern);

// Tests answer the dialog instead of a person.
namespace FileDialogSeam {
struct Request {
    FileQuestion question = FileQuestion::Open;
    QString title;
    QString folder;
    QString filter;
    // A document's Save only: the name proposed, the suffix added, and no question before
    // an existing file is named.
    QString proposedName = {};
    QString defaultSuffix = {};
    bool document = false;
};
// Turns the seam on: every dialog takes the next queued answer, and one that opens with no
// answer queued stops the test run at once.
void enable(bool on);
// The path as the user chose or typed it; a document's default suffix is added as the
// dialog adds it.
void queueAnswer(const QString &path);
void queueCancel();
// The dialogs asked for since the last call, oldest first.
QList<Request> takeRequests();
} // namespace FileDialogSeam
