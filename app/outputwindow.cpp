#include "app/outputwindow.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dialogs/fonts.h"

using namespace Qt::StringLiterals;

OutputWindow::OutputWindow(QWidget *parent)
    : QDialog(parent)
    , view(new QPlainTextEdit(this))
{
    setObjectName(u"outputWindow"_s);
    setWindowTitle(tr("Back-End Output"));
    view->setObjectName(u"output"_s);
    view->setReadOnly(true);
    // A back end's lines stay as it printed them, each on one line.
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(listFont());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The standard Close button has the reject role, so it arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(view);
    layout->addWidget(buttons);
    // About 80 columns and 25 lines of the text.
    const QFontMetrics metrics(view->font());
    resize(metrics.horizontalAdvance(u'x') * 84 + 24, metrics.lineSpacing() * 25 + 60);
}

// Replaces the whole text; nothing is appended to what was shown before.
void OutputWindow::setText(const QString &text)
{
    view->setPlainText(text);
}
