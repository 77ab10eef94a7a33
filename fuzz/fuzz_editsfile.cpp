// Fuzzes the reading of config.pl as edits: whatever bytes a file holds, the reader either
// refuses it whole, naming a line of the file or the one after its last, or gives edits that
// Patch can write: codes of at most a code field, without a line break or a trailing space,
// and masks from 0 to 255. Written again for a table of exactly those codes, they read back
// as the same edits, and applied to that table, each edit finds its own row, unless a mask
// holds more than the five speeds, which refuses them all.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "editor/applyedits.h"
#include "model/appstate.h"
#include "patch/editsfile.h"
#include "patch/patchconfig.h"

namespace {

[[noreturn]] void violated(const char *what, QByteArrayView text)
{
    std::fprintf(stderr, "invariant violated: %s\n--- file ---\n%.*s\n---\n", what,
                 int(text.size()), text.data());
    std::abort();
}

const char *labelOf(EditList list)
{
    switch (list) {
    case EditList::Plus:
        return "Disc            +R/W";
    case EditList::DashR:
        return "Disc              -R";
    case EditList::DashRW:
        break;
    }
    return "Disc             -RW";
}

// A table that holds each edit's code once per edit, in the edits' order, with a loaded mask
// that differs from the edit's.
AppState tableOf(const QList<CodeEdit> &edits)
{
    AppState state;
    for (const CodeEdit &edit : edits) {
        CodeRow row;
        row.record.code.fill(' ');
        std::copy(edit.code.begin(), edit.code.end(), row.record.code.begin());
        const QByteArrayView label = labelOf(edit.list);
        std::copy(label.begin(), label.end(), row.record.label.begin());
        row.record.speedMask = quint8(edit.mask ^ 0x01); // loaded otherwise, so Patch writes it
        row.mask = edit.mask;
        state.rows.append(row);
    }
    return state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    const EditsRead read = readEdits(text, QStringLiteral("config.pl"));

    if (read.failure) {
        const qsizetype lines = text.count('\n') + (text.endsWith('\n') ? 0 : 1);
        if (read.refusedLine < 1 || read.refusedLine > lines + 1 || !read.edits.isEmpty())
            violated("a refusal names no line of the file, or keeps edits", text);
        return 0;
    }
    if (read.refusedLine != 0)
        violated("an accepted file names a refused line", text);
    for (const CodeEdit &edit : read.edits) {
        if (edit.code.size() > MediaCodeRecord::codeLength || edit.code.endsWith(' ') ||
            edit.code.contains('\r') || edit.code.contains('\n') || edit.mask < 0 ||
            edit.mask > 255)
            violated("an edit that Patch cannot write", text);
    }

    AppState state = tableOf(read.edits);
    if (firstUnwritableChange(state) != -1)
        violated("an edit's code cannot be written", text);
    const QByteArray again = patchConfigText(state);
    const EditsRead reread = readEdits(again, QStringLiteral("config.pl"));
    if (reread.failure || reread.edits != read.edits)
        violated("the edits written again do not read back the same", again);

    state.rows.restoreLoadedMasks();
    const AppliedEdits applied = applyEdits(state.rows, read.edits);
    // A mask beyond the five speeds is no edit of the speed boxes: the file is applied not at
    // all.
    const bool beyondFiveSpeeds = std::any_of(read.edits.cbegin(), read.edits.cend(),
                                              [](const CodeEdit &edit) { return edit.mask > 31; });
    if (beyondFiveSpeeds != applied.refused.has_value())
        violated("a mask beyond the five speeds was applied, or another one refused", text);
    if (beyondFiveSpeeds) {
        if (applied.applied != 0 || applied.masks != state.rows.masks())
            violated("a refused file changed a mask", text);
        return 0;
    }
    if (applied.applied != read.edits.size() || !applied.notCarried.isEmpty() ||
        !applied.heldFewerTimes.isEmpty())
        violated("an edit did not find its row", text);
    for (qsizetype i = 0; i < read.edits.size(); ++i) {
        if (applied.masks.at(i) != read.edits.at(i).mask)
            violated("an edit went to another row or changed its mask", text);
    }
    return 0;
}
