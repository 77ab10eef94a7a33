#pragma once

#include <QLabel>
#include <QString>

class QFontMetrics;

// The text drawn for a status text in the given width: on one line, and where it does not fit,
// the file name that it holds (name, when given and found in it) shortened in its middle, the
// rest of the sentence whole, in whatever language; without a name, what comes before a
// closing "(...)" is shortened in its middle, else the whole line.
QString oneLineStatus(const QString &text, const QFontMetrics &metrics, int width,
                      const QString &name = {});

// What the status line draws in the given width: the note at its right end, whole where it
// fits, and the text before it in the room that is left, as oneLineStatus shortens it (name is
// the file name in it, if any).
struct DrawnStatus {
    QString text;
    QString note;
    int noteWidth = 0; // the note's advance; with the gap before it, the text keeps clear of it
};
inline constexpr int statusNoteGap = 8;
DrawnStatus drawnStatus(const QString &text, const QString &note, const QFontMetrics &metrics,
                        int width, const QString &name = {});

// The status line. Its text() is the status exactly as set; only the drawing shortens it, and
// the tooltip and the accessible name give it whole. A note, such as how many media codes are
// selected, is the line's accessible description and follows in the tooltip on a line of its
// own; a short form of it is drawn at the line's right end. Assistive technology sees a status
// bar and is told of every new status.
class StatusLine : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusLine)

public:
    explicit StatusLine(QWidget *parent = nullptr);

    // Shows a status; name is the file name in it, if any, which gives way where the line is
    // too short.
    void setStatus(const QString &text, const QString &name = {});

    QString note() const { return m_note; }
    void setNote(const QString &note, const QString &shortNote);
    // The outcome of an earlier operation that ended while the one shown was in progress:
    // shown in the tooltip under the text, until the next operation begins.
    QString earlier() const { return m_earlier; }
    void setEarlier(const QString &text);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    QString m_note;
    QString m_shortNote;
    QString m_earlier;
};
