#include "platform/dialogs/messages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>

#include <utility>

#include "model/programinfo.h"

using namespace Qt::StringLiterals;

namespace {

QList<MessageSeam::Shown> *capturedMessages = nullptr;
QQueue<DiscardAnswer> queuedAnswers;
QStringList askedQuestions;

// The most of a text or a reason a box shows, some ten lines: a longer one, as a path of
// thousands of characters, is shown shortened there and whole in the details.
constexpr int longestShown = 600;

// Copies the texts as they were given: a path copied from the box must not carry the
// invisible marks that let it wrap.
class MessageBox : public QMessageBox {
public:
    MessageBox(Icon icon, const QString &text, const QStringList &copied, QWidget *parent)
        : QMessageBox(icon, programName(), withLineBreakChances(text), Ok, parent)
        , m_copy(copied.join(u"\n\n"_s))
    {
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        QMessageBox::keyPressEvent(event);
        if (event == QKeySequence::Copy)
            QGuiApplication::clipboard()->setText(m_copy);
    }

private:
    QString m_copy;
};

void show(QWidget *parent, QMessageBox::Icon icon, const QString &text, const QString &reason,
          const QString &details = {})
{
    if (capturedMessages) {
        capturedMessages->append({icon == QMessageBox::Critical, text, reason, details});
        return;
    }
    QStringList copied{text};
    for (const QString &more : {reason, details}) {
        if (!more.isEmpty())
            copied.append(more);
    }
    const QString shownText = shortenedForMessage(text, longestShown);
    const QString shownReason = shortenedForMessage(reason, longestShown);
    QString shownDetails = details;
    if (shownText != text || shownReason != reason)
        shownDetails = copied.join(u"\n\n"_s);
    MessageBox box(icon, shownText, copied, parent);
    // Paths and labels are shown as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    if (!reason.isEmpty())
        box.setInformativeText(
            u"<p>"_s + withLineBreakChances(shownReason).toHtmlEscaped().replace(u'\n', u"<br>"_s) +
            u"</p>"_s);
    if (!shownDetails.isEmpty())
        box.setDetailedText(shownDetails);
    box.exec();
}

} // namespace

QString withLineBreakChances(const QString &text)
{
    // A line may break after a folder separator; a run of this many characters without any
    // chance gets one, so that not even a long file name runs out of the box.
    constexpr int longestRun = 30;
    constexpr QChar zeroWidthSpace(0x200B);
    constexpr QChar wordJoiner(0x2060);
    QString wrappable;
    wrappable.reserve(text.size() + text.size() / 4);
    int run = 0;
    for (const QChar c : text) {
        if (run == longestRun) {
            wrappable += zeroWidthSpace;
            run = 0;
        }
        wrappable += c;
        if (c == u'/' || c == u'\\') {
            // Never after a path's first separator: "/" alone at a line's end reads badly.
            wrappable += run > 0 ? zeroWidthSpace : wordJoiner;
            run = 0;
        } else if (c.isSpace()) {
            run = 0;
        } else {
            ++run;
        }
    }
    return wrappable;
}

void reportFailure(QWidget *parent, const Failure &failure)
{
    show(parent, QMessageBox::Critical, failure.what, failure.reason, failure.details);
}

void reportWarning(QWidget *parent, const QString &text)
{
    show(parent, QMessageBox::Warning, text, QString());
}

void reportInformation(QWidget *parent, const QString &text)
{
    show(parent, QMessageBox::Information, text, QString());
}

bool askToProceed(QWidget *parent, const QString &question, const QString &proceedCaption)
{
    if (capturedMessages) {
        askedQuestions.append(question);
        if (queuedAnswers.isEmpty())
            qFatal("A question \"%s\" was asked with no answer queued", qPrintable(question));
        const DiscardAnswer answer = queuedAnswers.dequeue();
        if (answer == DiscardAnswer::SaveFirst)
            qFatal("A question \"%s\" that has no save button was answered so",
                   qPrintable(question));
        return answer == DiscardAnswer::Discard;
    }
    QMessageBox box(QMessageBox::Question, programName(), withLineBreakChances(question),
                    QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *proceed = box.addButton(proceedCaption, QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    // Enter alone throws nothing away.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == proceed;
}

bool askToAccept(QWidget *parent, const QString &question, const QString &acceptCaption,
                 const QString &declineCaption)
{
    if (capturedMessages) {
        askedQuestions.append(question);
        if (queuedAnswers.isEmpty())
            qFatal("A question \"%s\" was asked with no answer queued", qPrintable(question));
        return queuedAnswers.dequeue() == DiscardAnswer::Discard;
    }
    QMessageBox box(QMessageBox::Question, programName(), withLineBreakChances(question),
                    QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *accept = box.addButton(acceptCaption, QMessageBox::AcceptRole);
    QPushButton *decline = box.addButton(declineCaption, QMessageBox::RejectRole);
    box.setDefaultButton(accept);
    box.setEscapeButton(decline);
    box.exec();
    return box.clickedButton() == accept;
}

DiscardAnswer askToDiscard(QWidget *parent, const QString &question, const QString &discardCaption,
                           const QString &saveCaption)
{
    if (capturedMessages) {
        askedQuestions.append(question);
        if (queuedAnswers.isEmpty())
            qFatal("A question \"%s\" was asked with no answer queued", qPrintable(question));
        return queuedAnswers.dequeue();
    }
    QMessageBox box(QMessageBox::Question, programName(), withLineBreakChances(question),
                    QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *save = box.addButton(saveCaption, QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(discardCaption, QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    // Enter alone throws nothing away.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == discard)
        return DiscardAnswer::Discard;
    return box.clickedButton() == save ? DiscardAnswer::SaveFirst : DiscardAnswer::Cancel;
}

void MessageSeam::capture(QList<Shown> *sink)
{
    capturedMessages = sink;
    queuedAnswers.clear();
    askedQuestions.clear();
}

void MessageSeam::queueAnswer(bool proceed)
{
    queuedAnswers.enqueue(proceed ? DiscardAnswer::Discard : DiscardAnswer::Cancel);
}

void MessageSeam::queueSaveFirst()
{
    queuedAnswers.enqueue(DiscardAnswer::SaveFirst);
}

QStringList MessageSeam::takeQuestions()
{
    return std::exchange(askedQuestions, {});
}

QString shortenedForMessage(const QString &text, int longest)
{
    if (text.size() <= longest)
        return text;
    qsizetype head = (longest - 1) / 2;
    qsizetype tailStart = text.size() - (longest - 1 - head);
    const auto isSeparator = [](QChar c) {
        return c == u'/' || c == u'\\';
    };
    // A path is cut at its separators where they are near.
    for (qsizetype at = head; at > head / 2; --at) {
        if (isSeparator(text.at(at - 1))) {
            head = at;
            break;
        }
    }
    const qsizetype tailSize = text.size() - tailStart;
    for (qsizetype at = tailStart; at <= tailStart + tailSize / 2; ++at) {
        if (isSeparator(text.at(at))) {
            tailStart = at;
            break;
        }
    }
    if (head > 0 && text.at(head - 1).isHighSurrogate())
        --head;
    if (tailStart < text.size() && text.at(tailStart).isLowSurrogate())
        ++tailStart;
    return text.left(head) + QChar(0x2026) + text.mid(tailStart);
}
