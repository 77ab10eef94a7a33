#pragma once

#include <QDialog>

class QPlainTextEdit;

// Show Back-End Output: a plain, read-only text in the fixed-pitch font of the list, beside the
// main window and not in its way.
class OutputWindow : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OutputWindow)

public:
    explicit OutputWindow(QWidget *parent = nullptr);

    // Shows text from its start.
    void setText(const QString &text);

private:
    QPlainTextEdit *view = nullptr;
};
