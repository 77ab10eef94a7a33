#include "patch/editsfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <array>

#include "model/mediacoderecord.h"
#include "patch/configlines.h"
#include "patch/perlliteral.h"
#include "platform/files/userfile.h"

namespace {

class EditsFile {
    Q_DECLARE_TR_FUNCTIONS(EditsFile)
};

constexpr auto &openingLines = ConfigLines::opening;
using ConfigLines::fileEnd;
using ConfigLines::listEnd;
using ConfigLines::listHeaders;

// Patch writes at most one entry line of under 80 bytes for each of a table's 32766 codes;
// anything much larger is no file of Patch's, and is not read into memory whole.
constexpr qint64 largestEditsFile = qint64(4) << 20;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isWordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '_';
}

// The bare code at the start of text, as the writer leaves it bare: word bytes only, not
// starting with a digit, and no word that Perl would read as something else. Returns the
// length taken, or 0.
qsizetype bareCode(QByteArrayView text, QByteArray &code)
{
    qsizetype length = 0;
    bool hasDigit = false;
    while (length < text.size() && isWordByte(text[length])) {
        hasDigit |= isDigit(text[length]);
        ++length;
    }
    const QByteArrayView word = text.first(length);
    if (length == 0 || length > MediaCodeRecord::codeLength || isDigit(word.front()) ||
        isPerlReservedWord(word, hasDigit))
        return 0;
    code = word.toByteArray();
    return length;
}

// The single-quoted code at the start of text, with only '\\' and '\'' escaped, as
// writePerlQuoted writes it. Returns the length taken, or 0.
qsizetype quotedCode(QByteArrayView text, QByteArray &code)
{
    code.clear();
    for (qsizetype i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\'') {
            // The writer drops a code's trailing fill, so no code of its ends in a space.
            if (code.endsWith(' '))
                return 0;
            return i + 1;
        }
        if (c == '\\') {
            if (++i == text.size() || (text[i] != '\\' && text[i] != '\''))
                return 0;
            c = text[i];
        }
        if (c == '\r' || code.size() == MediaCodeRecord::codeLength)
            return 0;
        code += c;
    }
    return 0;
}

// "[ CODE, MASK ],", exactly as LineWriter::entry writes it.
bool readEntry(QByteArrayView line, CodeEdit &edit)
{
    if (!line.startsWith("[ ") || !line.endsWith(" ],"))
        return false;
    QByteArrayView rest = line.sliced(2, line.size() - 5);
    const qsizetype codeLength =
        rest.startsWith('\'') ? quotedCode(rest, edit.code) : bareCode(rest, edit.code);
    if (codeLength == 0 || !rest.sliced(codeLength).startsWith(", "))
        return false;
    const QByteArrayView mask = rest.sliced(codeLength + 2);
    if (mask.isEmpty() || mask.size() > 3 || (mask.size() > 1 && mask.front() == '0'))
        return false;
    int value = 0;
    for (const char c : mask) {
        if (!isDigit(c))
            return false;
        value = value * 10 + (c - '0');
    }
    if (value > 255)
        return false;
    edit.mask = qint16(value);
    return true;
}

EditsRead refused(const QString &name, qsizetype line, const QString &reason)
{
    return {editsFileRefused(name, reason), line, {}, {}};
}

} // namespace

Failure editsFileRefused(const QString &name, const QString &reason)
{
    return Failure{EditsFile::tr("Could not apply the edits in %1.").arg(name), reason};
}

EditsRead readEdits(QByteArrayView text, const QString &name)
{
    enum class Place { Opening, BetweenLists, InList, Ended };
    Place place = Place::Opening;
    qsizetype lineNumber = 0;
    std::array<bool, listHeaders.size()> listSeen{};
    EditList list = EditList::DashRW;
    QList<CodeEdit> edits;
    QList<qsizetype> lines;

    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        QByteArrayView line = text.sliced(start, end - start);
        if (end < text.size() && line.endsWith('\r'))
            line.chop(1);
        start = end + 1;
        ++lineNumber;

        bool taken = false;
        switch (place) {
        case Place::Opening:
            taken = line == openingLines[lineNumber - 1];
            if (taken && lineNumber == qsizetype(std::size(openingLines)))
                place = Place::BetweenLists;
            break;
        case Place::BetweenLists:
            if (line == fileEnd) {
                place = Place::Ended;
                taken = true;
                break;
            }
            for (size_t n = 0; n < listHeaders.size(); ++n) {
                if (line == listHeaders[n] && !listSeen[n]) {
                    // In Perl a second list of the same name would replace the first, and
                    // Patch writes each list once.
                    listSeen[n] = true;
                    list = EditList(n);
                    place = Place::InList;
                    taken = true;
                }
            }
            break;
        case Place::InList:
            if (line == listEnd) {
                place = Place::BetweenLists;
                taken = true;
            } else {
                CodeEdit edit;
                edit.list = list;
                taken = readEntry(line, edit);
                if (taken) {
                    edits.append(std::move(edit));
                    lines.append(lineNumber);
                }
            }
            break;
        case Place::Ended:
            break;
        }
        if (!taken)
            return refused(
                name, lineNumber,
                EditsFile::tr("Line %1 is not a line that Patch writes.").arg(lineNumber));
    }
    if (lineNumber == 0)
        return refused(name, 1, EditsFile::tr("The file is empty."));
    if (place != Place::Ended)
        return refused(name, lineNumber + 1,
                       EditsFile::tr("The file ends after line %1, before the line \"1;\" "
                                     "that Patch writes last.")
                           .arg(lineNumber));
    return {std::nullopt, 0, std::move(edits), std::move(lines)};
}

EditsRead readEditsFile(const QString &path)
{
    const QString name = QDir::toNativeSeparators(path);
    QFile file(path);
    if (const std::optional<QString> reason = openUserFile(file))
        return {Failure{EditsFile::tr("Could not open %1.").arg(name), *reason}, 0, {}, {}};
    if (file.size() > largestEditsFile)
        return refused(name, 0, EditsFile::tr("The file is larger than any that Patch writes."));
    const QByteArray text = file.read(largestEditsFile + 1);
    if (file.error() != QFileDevice::NoError)
        return {
            Failure{EditsFile::tr("Could not read %1.").arg(name), file.errorString()}, 0, {}, {}};
    if (text.size() > largestEditsFile)
        return refused(name, 0, EditsFile::tr("The file is larger than any that Patch writes."));
    return readEdits(text, name);
}
