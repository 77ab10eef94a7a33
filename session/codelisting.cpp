#include "session/codelisting.h"

#include "editor/speedboxes.h"
#include "model/mediacoderecord.h"
#include "patch/patchconfig.h"
#include "platform/files/codepage.h"

using namespace Qt::StringLiterals;

QString escapedText(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = quint8(byte);
        if (byte == '\\') {
            text += u"\\\\"_s;
            continue;
        }
        if (value >= 0x20 && value < 0x7f) {
            text += QLatin1Char(byte);
            continue;
        }
        // A byte above ASCII is a character of its own in an 8-bit code page; one that the code
        // page leaves undefined decodes to the replacement character.
        const QString decoded =
            value >= 0x80 ? decodeSystem8Bit(QByteArrayView(&byte, 1)) : QString();
        if (decoded.size() == 1 && decoded.front().isPrint() &&
            decoded.front() != QChar::ReplacementCharacter)
            text += decoded;
        else
            text += u"\\x%1"_s.arg(uint(value), 2, 16, QChar(u'0'));
    }
    return text;
}

QStringList codeListing(const CodeRows &rows)
{
    QStringList lines;
    lines.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const MediaCodeRecord &record = rows.record(i);
        const SpeedBoxView boxes = speedBoxesFor(rows.loadedMask(i), record.kind);
        QStringList speeds;
        for (int box = 0; box < SpeedMask::boxCount; ++box) {
            if (!boxes.boxes[box].enabled || !boxes.boxes[box].checked)
                continue;
            static const QString captions[SpeedMask::boxCount] = {
                u"1x"_s, {}, u"4x"_s, u"6x"_s, u"8x"_s};
            speeds.append(box == 1 ? boxes.secondCaption.trimmed() : captions[box]);
        }
        const QByteArrayView code(record.code.data(), MediaCodeRecord::codeLength);
        const QByteArrayView label(record.label.data(), MediaCodeRecord::labelLength);
        lines.append(escapedText(withoutTrailingSpaces(code)) + u'\t' +
                     escapedText(familyText(label)) + u'\t' + speeds.join(u' ') + u'\n');
    }
    return lines;
}
