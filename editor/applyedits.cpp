#include "editor/applyedits.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QStringList>

#include "editor/speedboxes.h"
#include "platform/codepage.h"

namespace {

class ApplyEdits {
    Q_DECLARE_TR_FUNCTIONS(ApplyEdits)
};

// Enough names to recognise a firmware's differences; a longer list would not fit the box.
constexpr qsizetype namedCodes = 10;

} // namespace

AppliedEdits applyEdits(const CodeRows &rows, const QList<CodeEdit> &edits)
{
    AppliedEdits result;
    result.masks = rows.masks();

    // The rows of each code, in table order, and how many of them have taken an edit. The
    // codes are looked up as the bytes the table holds: the largest tables make no copy of
    // each, and a code held once makes no list.
    struct Rows {
        qsizetype first = -1;
        QList<qsizetype> later;
        qsizetype taken = 0;

        qsizetype count() const { return 1 + later.size(); }
        qsizetype at(qsizetype n) const { return n == 0 ? first : later.at(n - 1); }
    };
    QHash<QByteArrayView, Rows> rowsOfCode;
    rowsOfCode.reserve(rows.size());
    const MediaCodeRecord *records = rows.records();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        Rows &held = rowsOfCode[withoutTrailingSpaces(
            QByteArrayView(records[i].code.data(), MediaCodeRecord::codeLength))];
        if (held.first < 0)
            held.first = i;
        else
            held.later.append(i);
    }

    QSet<QByteArray> named;
    for (const CodeEdit &edit : edits) {
        const QByteArrayView code = edit.code.size() > MediaCodeRecord::codeLength
                                        ? QByteArrayView(edit.code)
                                        : withoutTrailingSpaces(edit.code);
        const auto found = rowsOfCode.find(code);
        if (found == rowsOfCode.end()) {
            if (!named.contains(edit.code)) {
                named.insert(edit.code);
                result.notCarried.append(edit.code);
            }
            continue;
        }
        if (found->taken == found->count())
            continue;
        const qsizetype i = found->at(found->taken++);
        qint16 mask = edit.mask;
        if (isPlusFormat(rows.record(i).kind) && !SpeedMask::has(rows.mask(i), 0))
            mask = qint16(mask & ~SpeedMask::bit(0));
        result.masks[i] = mask;
        ++result.applied;
    }
    return result;
}

QString appliedEditsText(const AppliedEdits &result)
{
    QString text = result.applied == 1 ? ApplyEdits::tr("Applied 1 edit.")
                                       : ApplyEdits::tr("Applied %1 edits.").arg(result.applied);
    const qsizetype missing = result.notCarried.size();
    if (missing == 0)
        return text;
    QStringList names;
    for (const QByteArray &code : result.notCarried.first(qMin(namedCodes, missing)))
        names.append(u'"' + decodeSystem8Bit(code) + u'"');
    text += u'\n';
    if (missing == 1)
        text += ApplyEdits::tr("This firmware does not carry the file's media code %1.")
                    .arg(names.constFirst());
    else if (names.size() == missing)
        text += ApplyEdits::tr("This firmware does not carry %1 of the file's media codes: %2.")
                    .arg(QString::number(missing), names.join(QStringLiteral(", ")));
    else
        text += ApplyEdits::tr("This firmware does not carry %1 of the file's media codes, "
                               "among them %2.")
                    .arg(QString::number(missing), names.join(QStringLiteral(", ")));
    return text;
}
