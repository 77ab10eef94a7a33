#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// The one file dialog of the main window, serving as Open and as Save As dialog. Its settings
// are those of the Windows common dialog: a filter "description|patterns[|...]", a file name
// that is empty after a cancel, option flags, a title and an initial directory.
class CommonDialog {
public:
    enum Flag {
        OverwritePrompt = 0x2, // ask before returning the name of an existing file
        HideReadOnly = 0x4,    // nothing to hide in Qt's dialogs
        FileMustExist = 0x1000,
    };
    enum class Mode { Open, SaveAs };

    void setFilter(const QString &filter) { m_filter = filter; }
    QString filter() const { return m_filter; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    QString fileName() const { return m_fileName; }
    void setFlags(int flags) { m_flags = flags; }
    int flags() const { return m_flags; }
    void setDialogTitle(const QString &title) { m_dialogTitle = title; }
    QString dialogTitle() const { return m_dialogTitle; }
    void setInitDir(const QString &directory) { m_initDir = directory; }
    QString initDir() const { return m_initDir; }
    // The chosen file's name without its directory; empty after a cancel.
    QString fileTitle() const { return m_fileTitle; }

    // Shows the dialog modally; afterwards fileName() holds the full native path or "".
    void showOpen(QWidget *parent) { show(parent, Mode::Open); }
    void showSave(QWidget *parent) { show(parent, Mode::SaveAs); }

    // One question for a file: no name proposed, the given options and title. Returns the
    // chosen full native path, or "" when the user cancelled.
    QString ask(QWidget *parent, Mode mode, int flags, const QString &title);

private:
    void show(QWidget *parent, Mode mode);

    QString m_filter;
    QString m_fileName;
    int m_flags = 0;
    QString m_dialogTitle;
    QString m_initDir;
    QString m_fileTitle;
};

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
DialogChoice dialogChoice(CommonDialog::Mode mode, bool windows);

// Qt's form of a common-dialog filter. The description is kept exactly as given; the patterns
// follow in a second pair of parentheses, separated by spaces as Qt expects, and unless plain
// made to match regardless of case as they do on Windows.
QString qtNameFilters(const QString &commonFilter, bool plainPatterns = false);
// "*.bin" -> "*.[bB][iI][nN]"
QString caseInsensitivePattern(const QString &pattern);

// Tests answer the dialog instead of a person.
namespace FileDialogSeam {
struct Request {
    CommonDialog::Mode mode = CommonDialog::Mode::Open;
    QString title;
    QString filter;
    QString initDir;
    int flags = 0;
};
// Turns the seam on: every dialog takes the next queued answer, and one that opens with no
// answer queued stops the test run at once.
void enable(bool on);
void queueAnswer(const QString &path);
void queueCancel();
// The dialogs asked for since the last call, oldest first.
QList<Request> takeRequests();
} // namespace FileDialogSeam
