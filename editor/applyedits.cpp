#include "editor/applyedits.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QStringList>

#include "editor/speedboxes.h"
#include "platform/files/codepage.h"

namespace {

class ApplyEdits {
    Q_DECLARE_TR_FUNCTIONS(ApplyEdits)
};

// Enough names to recognise a firmware's differences; a longer list would not fit the box.
constexpr qsizetype namedCodes = 10;

// The edits given in order to the rows of their code, the n-th edit of a code to its n-th row.
// An edit whose entry in counts is false takes its row's place in that order but leaves the
// row's mask. A file's edits (not carrying) are refused whole at the first one that the speed
// boxes cannot give; carried edits come from the boxes, and a code that turned plus-format
// only loses its 1x. An edit that finds no row of its own is named: in notCarried where its
// code is missing, or (carrying) where the table holds the code fewer times; in
// heldFewerTimes for a file that holds a code more often than the table.
AppliedEdits applyInOrder(const CodeRows &rows, const QList<CodeEdit> &edits,
                          const QList<bool> &counts, bool carrying)
{
    AppliedEdits result;
    result.masks = rows.masks();
    constexpr qint16 fiveSpeeds = (1 << SpeedMask::boxCount) - 1;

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
    QSet<QByteArray> namedFewer;
    for (qsizetype e = 0; e < edits.size(); ++e) {
        const CodeEdit &edit = edits.at(e);
        const bool counted = counts.value(e, true);
        if (!carrying && (edit.mask & ~fiveSpeeds) != 0) {
            result.refused = AppliedEdits::Refused{e, edit.code, edit.mask, false};
            break;
        }
        const QByteArrayView code = edit.code.size() > MediaCodeRecord::codeLength
                                        ? QByteArrayView(edit.code)
                                        : withoutTrailingSpaces(edit.code);
        const auto found = rowsOfCode.find(code);
        const bool held = found != rowsOfCode.end();
        if (!held || found->taken == found->count()) {
            if (!counted)
                continue;
            if ((!held || carrying) && !named.contains(edit.code)) {
                named.insert(edit.code);
                result.notCarried.append(edit.code);
            } else if (held && !carrying && !namedFewer.contains(code.toByteArray())) {
                namedFewer.insert(code.toByteArray());
                result.heldFewerTimes.append(code.toByteArray());
            }
            continue;
        }
        const qsizetype i = found->at(found->taken++);
        if (!counted)
            continue;
        qint16 mask = edit.mask;
        // The speed boxes offer a plus-format code no 1x, so Patch never writes one for it.
        if (isPlusFormat(rows.record(i).kind) && SpeedMask::has(mask, 0)) {
            if (!carrying) {
                result.refused = AppliedEdits::Refused{e, edit.code, edit.mask, true};
                break;
            }
            if (!SpeedMask::has(rows.mask(i), 0))
                mask = qint16(mask & ~SpeedMask::bit(0));
        }
        result.masks[i] = mask;
        result.rows.append(i);
        ++result.applied;
    }
    if (result.refused) {
        AppliedEdits refused;
        refused.masks = rows.masks();
        refused.refused = result.refused;
        return refused;
    }
    return result;
}

// The first few codes by name, in quotes, each as the system's code page shows its bytes.
QString someNames(const QList<QByteArray> &codes)
{
    QStringList names;
    for (const QByteArray &code : codes.first(qMin(namedCodes, codes.size())))
        names.append(u'"' + decodeSystem8Bit(code) + u'"');
    return names.join(QStringLiteral(", "));
}

} // namespace

AppliedEdits applyEdits(const CodeRows &rows, const QList<CodeEdit> &edits)
{
    return applyInOrder(rows, edits, {}, false);
}

AppliedEdits carryEdits(const CodeRows &earlier, const CodeRows &rows)
{
    // The largest tables are read again as they grow: without an edit there is nothing to do.
    if (!earlier.hasEdits()) {
        AppliedEdits none;
        none.masks = rows.masks();
        return none;
    }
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
    const QString names = someNames(codes);
    if (codes.size() == 1)
        return ApplyEdits::tr("The analyzer's new table no longer holds the edited media code "
                              "%1: its edit is gone.")
            .arg(names);
    if (codes.size() <= namedCodes)
        return ApplyEdits::tr("The analyzer's new table no longer holds %1 edited media codes: "
                              "%2. Their edits are gone.")
            .arg(QString::number(codes.size()), names);
    return ApplyEdits::tr("The analyzer's new table no longer holds %1 edited media codes, "
                          "among them %2. Their edits are gone.")
        .arg(QString::number(codes.size()), names);
}

QString appliedEditsText(const AppliedEdits &result)
{
    const QString text = result.applied == 1
                             ? ApplyEdits::tr("Applied 1 edit.")
                             : ApplyEdits::tr("Applied %1 edits.").arg(result.applied);
    const QString missing = notCarriedText(result);
    return missing.isEmpty() ? text : text + u'\n' + missing;
}

QString notCarriedText(const AppliedEdits &result)
{
    QStringList parts;
    const qsizetype missing = result.notCarried.size();
    if (missing > 0) {
        const QString names = someNames(result.notCarried);
        if (missing == 1)
            parts.append(ApplyEdits::tr("This firmware does not carry the file's media code %1.")
                             .arg(names));
        else if (missing <= namedCodes)
            parts.append(
                ApplyEdits::tr("This firmware does not carry %1 of the file's media codes: %2.")
                    .arg(QString::number(missing), names));
        else
            parts.append(ApplyEdits::tr("This firmware does not carry %1 of the file's media "
                                        "codes, among them %2.")
                             .arg(QString::number(missing), names));
    }
    const qsizetype fewer = result.heldFewerTimes.size();
    if (fewer > 0) {
        const QString names = someNames(result.heldFewerTimes);
        if (fewer == 1)
            parts.append(ApplyEdits::tr("This firmware holds the media code %1 fewer times than "
                                        "the file; its further edits were not applied.")
                             .arg(names));
        else if (fewer <= namedCodes)
            parts.append(ApplyEdits::tr("This firmware holds %1 of the file's media codes fewer "
                                        "times than the file: %2. Their further edits were not "
                                        "applied.")
                             .arg(QString::number(fewer), names));
        else
            parts.append(ApplyEdits::tr("This firmware holds %1 of the file's media codes fewer "
                                        "times than the file, among them %2. Their further edits "
                                        "were not applied.")
                             .arg(QString::number(fewer), names));
    }
    return parts.join(u'\n');
}

QString refusedEditText(const AppliedEdits::Refused &refused, qsizetype line)
{
    if (refused.plusFormat1x)
        return ApplyEdits::tr("Line %1 is not a line that Patch writes: the media code %2 is "
                              "plus-format, which has no 1x.")
            .arg(QString::number(line), u'"' + decodeSystem8Bit(refused.code) + u'"');
    return ApplyEdits::tr("Line %1 is not a line that Patch writes: its mask %2 holds more than "
                          "the five speeds.")
        .arg(QString::number(line), QString::number(refused.mask));
}
