#pragma once

#include <QList>
#include <QString>

class QWidget;

// The program's file questions, shaped as Qt's own: a title, a start folder and a name filter
// "Description (*.a *.b)". Each returns the chosen file's full native path, or "" when the
// user cancelled.

// An existing file to read.
QString askOpenFile(QWidget *parent, const QString &title, const QString &folder,
                    const QString &filter);
// A file to write; the user confirms before an existing one is named.
QString askSaveFile(QWidget *parent, const QString &title, const QString &folder,
                    const QString &filter);

enum class FileQuestion { Open, Save };

// Which dialog asks on this system, and how its patterns are written.
struct DialogChoice {
    // Qt's own dialog even where the system has one.
    bool qtWidgetDialog = false;
    // Patterns as given. Windows' own dialog knows only '*' and '?', and matches any case.
    bool plainPatterns = false;
};
// On Windows, Open uses the system's dialog. Save uses Qt's: the system's Save dialog, as Qt
// drives it, adds the filter's first extension to a typed name that lacks it, so the patcher
// would write to another file than the one typed; Qt's dialog adds none, and takes a name with
// a '"' whole. Elsewhere Qt picks the dialog, as always.
DialogChoice dialogChoice(FileQuestion question, bool windows);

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
};
// Turns the seam on: every dialog takes the next queued answer, and one that opens with no
// answer queued stops the test run at once.
void enable(bool on);
void queueAnswer(const QString &path);
void queueCancel();
// The dialogs asked for since the last call, oldest first.
QList<Request> takeRequests();
} // namespace FileDialogSeam
