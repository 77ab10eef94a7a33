#include "platform/dialogs/filedialog.h"

#include "platform/dialogs/systemsavedialog.h"
#include "platform/files/filenamelimit.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QQueue>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

struct Seam {
    bool enabled = false;
    QQueue<QString> answers;
    QList<FileDialogSeam::Request> requests;
};

Seam &seam()
{
    static Seam instance;
    return instance;
}

QString askSeam(const FileDialogSeam::Request &request)
{
    Seam &s = seam();
    s.requests.append(request);
    if (s.answers.isEmpty())
        qFatal("A file dialog \"%s\" opened with no answer queued", qPrintable(request.title));
    const QString answer = s.answers.dequeue();
    return answer.isEmpty() ? answer : withDefaultSuffix(answer, request.defaultSuffix);
}

// Qt's own dialog reads a '"' in the typed name as quotes around several names and keeps only
// what stands between them: "out/my "best" fw.bin" would become "best". A typed name that
// holds one is therefore taken whole here, with the checks that Qt makes for any other name.
class WholeNameDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    QString chosen() const { return m_typed.isEmpty() ? selectedFiles().value(0) : m_typed; }

    void accept() override
    {
        // A native dialog has no line edit of Qt's and gives its names whole.
        auto *edit = findChild<QLineEdit *>(u"fileNameEdit"_s);
        const auto typedPath = [this, edit] {
            const QString path = directory().absoluteFilePath(edit->text());
            return acceptMode() == AcceptSave ? withDefaultSuffix(path, defaultSuffix()) : path;
        };
        if (edit && acceptMode() == AcceptSave && !edit->text().isEmpty()) {
            // Qt's dialog stays open without a word on a name that its folder cannot take.
            const QFileInfo info(typedPath());
            if (!info.exists()) {
                if (const auto problem = fileNameTooLong(info.absolutePath(), info.fileName())) {
                    QMessageBox::warning(this, windowTitle(), *problem);
                    return;
                }
            }
        }
        if (!edit || !edit->text().contains(u'"'))
            return QFileDialog::accept();
        const QString path = typedPath();
        const QFileInfo info(path);
        if (info.isDir()) {
            setDirectory(path);
            edit->clear();
            return;
        }
        if (acceptMode() == AcceptOpen && fileMode() == ExistingFile && !info.exists()) {
            QMessageBox::warning(this, windowTitle(),
                                 QFileDialog::tr("%1\nFile not found.\nPlease verify the "
                                                 "correct file name was given.")
                                     .arg(info.fileName()));
            return;
        }
        if (acceptMode() == AcceptSave && info.exists() && !testOption(DontConfirmOverwrite) &&
            QMessageBox::warning(this, windowTitle(),
                                 QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                     .arg(info.fileName()),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) != QMessageBox::Yes)
            return;
        m_typed = path;
        QDialog::accept();
    }

private:
    QString m_typed;
};

QString askPerson(QWidget *parent, const FileDialogSeam::Request &request)
{
#ifdef Q_OS_WIN
    const DialogChoice choice = dialogChoice(request.question, true, request.document);
#else
    const DialogChoice choice = dialogChoice(request.question, false, request.document);
#endif
    if (choice.programDrivenSystemDialog) {
        const NameFilterParts parts = nameFilterParts(request.filter);
        if (const std::optional<QString> chosen = askSystemSaveFile(
                parent, request.title, request.folder, parts.description, parts.patterns))
            return *chosen;
    }
    const QString start = request.proposedName.isEmpty()
                              ? request.folder
                              : QDir(request.folder).filePath(request.proposedName);
    WholeNameDialog dialog(parent, request.title, start);
    dialog.setOption(QFileDialog::DontUseNativeDialog, choice.qtWidgetDialog);
    QStringList filters;
    for (const QString &filter : request.filter.split(u";;"_s))
        filters.append(dialogNameFilter(filter, choice.plainPatterns));
    dialog.setNameFilters(filters);
    // The patterns stand in the description already; Qt would show its own copy of them.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (request.question == FileQuestion::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.defaultSuffix);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, request.document);
    }
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.chosen();
}

QString ask(QWidget *parent, const FileDialogSeam::Request &request)
{
    const QString chosen = seam().enabled ? askSeam(request) : askPerson(parent, request);
    return chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen);
}

} // namespace

QString askOpenFile(QWidget *parent, const QString &title, const QString &folder,
                    const QString &filter)
{
    return ask(parent, {FileQuestion::Open, title, folder, filter});
}

QString askSaveFile(QWidget *parent, const QString &title, const QString &folder,
                    const QString &filter)
{
    return ask(parent, {FileQuestion::Save, title, folder, filter});
}

QString askSaveDocument(QWidget *parent, const QString &title, const QString &folder,
                        const QString &proposedName, const QString &filter,
                        const QString &defaultSuffix)
{
    return ask(parent,
               {FileQuestion::Save, title, folder, filter, proposedName, defaultSuffix, true});
}

QString withDefaultSuffix(const QString &path, const QString &suffix)
{
    if (suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + u'.' + suffix;
}

QString caseInsensitivePattern(const QString &pattern)
{
    QString result;
    for (const QChar c : pattern) {
        if (c.toLower() != c.toUpper())
            result += u'[' + c.toLower() + c.toUpper() + u']';
        else
            result += c;
    }
    return result;
}

DialogChoice dialogChoice(FileQuestion question, bool windows, bool document)
{
    if (!windows)
        return {};
    if (question == FileQuestion::Save && !document)
        return {true, false, true};
    return {false, true, false};
}

NameFilterParts nameFilterParts(const QString &filter)
{
    const qsizetype open = filter.lastIndexOf(u'(');
    if (open < 0 || !filter.endsWith(u')'))
        return {filter.trimmed(), {}};
    return {filter.left(open).trimmed(),
            filter.mid(open + 1, filter.size() - open - 2).split(u' ', Qt::SkipEmptyParts)};
}

QString dialogNameFilter(const QString &filter, bool plainPatterns)
{
    const qsizetype open = filter.lastIndexOf(u'(');
    if (plainPatterns || open < 0 || !filter.endsWith(u')'))
        return filter;
    QStringList patterns;
    for (const QString &pattern :
         filter.mid(open + 1, filter.size() - open - 2).split(u' ', Qt::SkipEmptyParts))
        patterns.append(caseInsensitivePattern(pattern));
    return filter.left(open + 1) + patterns.join(u' ') + u')';
}

void FileDialogSeam::enable(bool on)
{
    seam() = Seam{};
    seam().enabled = on;
}

void FileDialogSeam::queueAnswer(const QString &path)
{
    seam().answers.enqueue(path);
}

void FileDialogSeam::queueCancel()
{
    seam().answers.enqueue(QString());
}

QList<FileDialogSeam::Request> FileDialogSeam::takeRequests()
{
    return std::exchange(seam().requests, {});
}
