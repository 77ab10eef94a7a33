#include "app/statusline.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// The sentence around the name whole, and the name shortened in its middle to what room is left.
QString withNameShortened(const QString &before, const QString &name, const QString &after,
                          const QFontMetrics &metrics, int width)
{
    int room = width - metrics.horizontalAdvance(before) - metrics.horizontalAdvance(after);
    for (;;) {
        QString shortened = metrics.elidedText(name, Qt::ElideMiddle, qMax(0, room));
        if (shortened.isEmpty())
            shortened = QChar(0x2026);
        const QString line = before + shortened + after;
        // Kerning across the joins may take a pixel or two more than the parts did alone.
        const int excess = metrics.horizontalAdvance(line) - width;
        if (excess <= 0 || room <= 0)
            return line;
        room -= excess;
    }
}

} // namespace

QString oneLineStatus(const QString &text, const QFontMetrics &metrics, int width,
                      const QString &name)
{
    static const QRegularExpression lineBreaks(u"\r\n|[\r\n\u2028\u2029]"_s);
    QString line = text;
    line.replace(lineBreaks, u" "_s);
    if (metrics.horizontalAdvance(line) <= width)
        return line;

    QString shownName = name;
    shownName.replace(lineBreaks, u" "_s);
    if (const qsizetype at = shownName.isEmpty() ? -1 : line.lastIndexOf(shownName); at >= 0)
        return withNameShortened(line.left(at), shownName, line.mid(at + shownName.size()), metrics,
                                 width);

    static const QRegularExpression closingGroup(u"\\s*\\([^()]*\\)$"_s);
    const QRegularExpressionMatch tail = closingGroup.match(line);
    if (!tail.hasMatch() || tail.capturedStart() == 0)
        return metrics.elidedText(line, Qt::ElideMiddle, width);
    const QString kept = tail.captured();
    const int room = width - metrics.horizontalAdvance(kept);
    const QString head = line.left(tail.capturedStart());
    return metrics.elidedText(head, Qt::ElideMiddle, qMax(0, room)) + kept;
}

DrawnStatus drawnStatus(const QString &text, const QString &note, const QFontMetrics &metrics,
                        int width, const QString &name)
{
    DrawnStatus drawn;
    if (!note.isEmpty()) {
        drawn.note = oneLineStatus(note, metrics, width);
        drawn.noteWidth = metrics.horizontalAdvance(drawn.note);
        width = qMax(0, width - drawn.noteWidth - statusNoteGap);
    }
    drawn.text = oneLineStatus(text, metrics, width, name);
    return drawn;
}

StatusLine::StatusLine(QWidget *parent)
    : QLabel(parent)
{
    // A file name is shown as it is, never read as markup.
    setTextFormat(Qt::PlainText);
}

void StatusLine::setStatus(const QString &text, const QString &name)
{
    m_name = name;
    update();
    if (text != this->text()) {
        setText(text); // which tells assistive technology of the new name
        return;
    }
    // The same status once more (a second Patch to one file) is told again too.
    QAccessibleEvent again(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&again);
}

void StatusLine::setNote(const QString &note, const QString &shortNote)
{
    if (note == m_note && shortNote == m_shortNote)
        return;
    m_note = note;
    m_shortNote = shortNote;
    setAccessibleDescription(note);
    update();
}

void StatusLine::setEarlier(const QString &text)
{
    m_earlier = text;
}

bool StatusLine::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && !text().isEmpty()) {
        // Escaped, so that a file name is never read as markup, and kept on its lines.
        const auto paragraph = [](const QString &line) {
            // Escaping comes before the breaks become tags, or the tags would be escaped too.
            return u"<p style='white-space:pre'>"_s +
                   line.toHtmlEscaped().replace(u'\n', u"<br>"_s) + u"</p>"_s;
        };
        QString shown = text();
        if (!m_note.isEmpty())
            shown += u'\n' + m_note;
        QString whole = paragraph(shown);
        if (!m_earlier.isEmpty())
            whole += paragraph(m_earlier);
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), whole, this);
        return true;
    }
    return QLabel::event(event);
}

void StatusLine::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const DrawnStatus shown = drawnStatus(text(), m_shortNote, fontMetrics(), area.width(), m_name);
    if (!shown.note.isEmpty()) {
        const int vertical = int(alignment() & Qt::AlignVertical_Mask);
        style()->drawItemText(&painter, area, Qt::AlignRight | vertical, palette(), isEnabled(),
                              shown.note, foregroundRole());
    }
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown.text,
                          foregroundRole());
}
