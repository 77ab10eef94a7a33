#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/failure.h"

class QWidget;

// Shows a failure in a modal message box titled with the program's name.
void reportFailure(QWidget *parent, const Failure &failure);
// Shows a warning about something the program worked around.
void reportWarning(QWidget *parent, const QString &text);
// Shows what a step that went well did.
void reportInformation(QWidget *parent, const QString &text);

// Asks before a step throws something away: the question with the button that goes on (its
// caption marks its access key, "&Discard") and Cancel, which is the default and answers
// Escape. True when the user chose to go on.
bool askToProceed(QWidget *parent, const QString &question, const QString &proceedCaption);

// Offers something that is of use to the user: the question with the button that takes it,
// which is the default, and the one that declines it, which answers Escape. True when taken.
bool askToAccept(QWidget *parent, const QString &question, const QString &acceptCaption,
                 const QString &declineCaption);

// Asks before edits are thrown away, as askToProceed, with a third button that saves them
// first (its caption marks its access key too). Cancel is the default and answers Escape.
enum class DiscardAnswer { Cancel, Discard, SaveFirst };
DiscardAnswer askToDiscard(QWidget *parent, const QString &question, const QString &discardCaption,
                           const QString &saveCaption);

// The text with invisible chances for a line break after each folder separator but a path's
// first (which gets a mark that keeps it to the next character) and within
// long runs without a space, so that a long path wraps inside a message box.
QString withLineBreakChances(const QString &text);

// The text itself when it has at most longest characters, else its start and its end with an
// ellipsis between, at most longest characters in all; a path is cut at its separators where
// they are near, a character is never cut in two.
QString shortenedForMessage(const QString &text, int longest);

// Tests read the messages instead of answering modal boxes.
namespace MessageSeam {
struct Shown {
    bool isError = false;
    QString text;
    QString reason;
    QString details = {};
};
// While a sink is set, messages are appended to it and no box opens; nullptr restores the boxes
// and drops the answers not yet taken.
void capture(QList<Shown> *sink);
// While a sink is set, a question takes the next queued answer (true: go on) and opens no box;
// one asked with no answer queued stops the test run at once.
void queueAnswer(bool proceed);
// The next question's answer is its button that saves first (askToDiscard only).
void queueSaveFirst();
// The questions asked since the last call, oldest first.
QStringList takeQuestions();
} // namespace MessageSeam
