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

// The edits given in order to the rows of their code, the n-th edit of a code to its n-th row.
// An edit whose entry in counts is false takes its row's place in that order but leaves the
// row's mask. An edit that finds no row of its own is named where its code is missing, or with
// nameSurplus also where the table holds the code fewer times.
AppliedEdits applyInOrder(const CodeRows &rows, const QList<CodeEdit> &edits,
                          const QList<bool> &counts, bool nameSurplus)
{
    AppliedEdits result;
    result.masks = rows.masks();

    // The rows of each code, in table order, and how many of them have taken an edit.
    struct Rows {
        QList<qsizetype> indexes;
        qsizetype taken = 0;
    };
    QHash<QByteArray, Rows> rowsOfCode;
    rowsOfCode.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QByteArrayView code(rows.record(i).code.data(), MediaCodeRecord::codeLength);
        rowsOfCode[withoutTrailingSpaces(code).toByteArray()].indexes.append(i);
    }

    QSet<QByteArray> named;
    for (qsizetype e = 0; e < edits.size(); ++e) {
        const CodeEdit &edit = edits.at(e);
        const bool counted = counts.value(e, true);
        const QByteArrayView code = edit.code.size() > MediaCodeRecord::codeLength
                                        ? QByteArrayView(edit.code)
                                        : withoutTrailingSpaces(edit.code);
        const auto found = rowsOfCode.find(code.toByteArray());
        const bool held = found != rowsOfCode.end();
        if (!held || found->taken == found->indexes.size()) {
            if (counted && (!held || nameSurplus) && !named.contains(edit.code)) {
                named.insert(edit.code);
                result.notCarried.append(edit.code);
            }
            continue;
        }
        const qsizetype i = found->indexes.at(found->taken++);
        if (!counted)
            continue;
        qint16 mask = edit.mask;
        if (isPlusFormat(rows.record(i).kind) && !SpeedMask::has(rows.mask(i), 0))
            mask = qint16(mask & ~SpeedMask::bit(0));
        result.masks[i] = mask;
        result.rows.append(i);
        ++result.applied;
    }
    return result;
}

} // namespace

AppliedEdits applyEdits(const CodeRows &rows, const QList<CodeEdit> &edits)
{
    return applyInOrder(rows, edits, {}, false);
}

AppliedEdits carryEdits(const CodeRows &earlier, const CodeRows &rows)
{
    // The largest tables are read again as they grow: without an edit there is nothing to do.
    if (!earlier.hasEdits())
        return {rows.masks(), 0, {}};
    QList<CodeEdit> edits;
    QList<bool> counts;
    edits.reserve(earlier.size());
    counts.reserve(earlier.size());
    for (qsizetype i = 0; i < earlier.size(); ++i) {
        const QByteArrayView code(earlier.record(i).code.data(), MediaCodeRecord::codeLength);
        edits.append({withoutTrailingSpaces(code).toByteArray(), earlier.mask(i)});
        counts.append(earlier.isChanged(i));
    }
    return applyInOrder(rows, edits, counts, true);
}

QString lostEditsText(const QList<QByteArray> &codes)
{
    if (codes.isEmpty())
        return {};
    QStringList names;
    for (const QByteArray &code : codes.first(qMin(namedCodes, codes.size())))
        names.append(u'"' + decodeSystem8Bit(code) + u'"');
    if (codes.size() == 1)
        return ApplyEdits::tr("The analyzer's new table no longer holds the edited media code "
                              "%1: its edit is gone.")
            .arg(names.constFirst());
    if (names.size() == codes.size())
        return ApplyEdits::tr("The analyzer's new table no longer holds %1 edited media codes: "
                              "%2. Their edits are gone.")
            .arg(QString::number(codes.size()), names.join(QStringLiteral(", ")));
    return ApplyEdits::tr("The analyzer's new table no longer holds %1 edited media codes, "
                          "among them %2. Their edits are gone.")
        .arg(QString::number(codes.size()), names.join(QStringLiteral(", ")));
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
