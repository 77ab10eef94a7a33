#include "platform/messages.h"

#include <QMessageBox>

#include "model/programinfo.h"

using namespace Qt::StringLiterals;

namespace {

QList<MessageSeam::Shown> *capturedMessages = nullptr;

void show(QWidget *parent, QMessageBox::Icon icon, const QString &text, const QString &reason,
          const QString &details = {})
{
    if (capturedMessages) {
        capturedMessages->append({icon == QMessageBox::Critical, text, reason, details});
        return;
    }
    QMessageBox box(icon, programName(), text, QMessageBox::Ok, parent);
    // Paths and labels are shown as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    if (!reason.isEmpty())
        box.setInformativeText(u"<p>"_s + reason.toHtmlEscaped().replace(u'\n', u"<br>"_s) +
                               u"</p>"_s);
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.exec();
}

} // namespace

void reportFailure(QWidget *parent, const Failure &failure)
{
    show(parent, QMessageBox::Critical, failure.what, failure.reason, failure.details);
}

void reportWarning(QWidget *parent, const QString &text)
{
    show(parent, QMessageBox::Warning, text, QString());
}

void MessageSeam::capture(QList<Shown> *sink)
{
    capturedMessages = sink;
}
