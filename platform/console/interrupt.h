#pragma once

#include <QObject>

#include <memory>

// Ctrl+C and a request to end the program (SIGINT and SIGTERM on Unix; Ctrl+C, Ctrl+Break and
// the console window's close on Windows), told in the event loop instead of ending the program
// at once, so that what it started can be ended first. One watch at a time; while it lives it
// takes those requests from the system's default.
class InterruptWatch : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InterruptWatch)

public:
    explicit InterruptWatch(QObject *parent = nullptr);
    ~InterruptWatch() override;

signals:
    // The program is asked to end. exitCode is the status that a shell gives a program ended
    // that way: 130 for Ctrl+C, 143 for SIGTERM.
    void interrupted(int exitCode);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
