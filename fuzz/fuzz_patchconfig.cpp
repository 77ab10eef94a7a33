// Fuzzes the text of config.pl for a table read from fe_input.dat and edited with the speed
// boxes. The input is a run of 55-byte chunks: a 54-byte table record, then one byte of edits
// (bits 0-4: clicks on the speed boxes 1x..8x, bit 5: two more clicks on the 4x box, which
// leave it as it was but still store the mask). A shorter last chunk ends the table in a
// partial record.
//
// Whenever the Patch command would write the file, the text must be whole lines ended by
// CR LF: the three opening lines, one list per family of the table, opened where the family
// first appears and closed, holding exactly the changed codes with their masks (0..255), and
// "1;" at the end. When every changed code is a Perl bareword, perl must accept the file:
// that is checked for a sample of inputs while fuzzing, and for every input when
// QUARNEL_FUZZ_PERL=all (a replay of a corpus). QUARNEL_FUZZ_PERL=off leaves perl out.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/codetable.h"
#include "editor/speedboxes.h"
#include "model/appstate.h"
#include "patch/patchconfig.h"

extern char **environ;

namespace {

constexpr qsizetype chunkSize = CodeTable::recordSize + 1;

[[noreturn]] void violated(const char *what, const QByteArray &text = {})
{
    std::fprintf(stderr, "invariant violated: %s\n--- config.pl ---\n%.*s\n---\n", what,
                 int(text.size()), text.constData());
    std::abort();
}

// The window's state after reading the table (as MainWindow::ReadCodeTable leaves it) and
// after the user's clicks on the speed boxes (as ShowSelectedCode and StoreSpeedSelection
// would store them).
AppState editedState(const uint8_t *data, size_t size, std::vector<bool> &changedByUser)
{
    QByteArray table;
    QByteArray edits;
    size_t at = 0;
    for (; at + chunkSize <= size; at += chunkSize) {
        table.append(reinterpret_cast<const char *>(data + at), CodeTable::recordSize);
        edits.append(char(data[at + chunkSize - 1]));
    }
    table.append(reinterpret_cast<const char *>(data + at),
                 qsizetype(std::min(size - at, size_t(CodeTable::recordSize - 1))));

    CodeTable::Parsed parsed = CodeTable::parse(table);
    AppState state;
    state.rows = std::move(parsed.rows);

    changedByUser.assign(size_t(state.rows.size()), false);
    for (qsizetype i = 0; i < state.rows.size(); ++i) {
        const auto edit = static_cast<unsigned char>(edits.at(i));
        const SpeedBoxView view =
            speedBoxesFor(state.rows.at(i).speedMask, state.rows.at(i).record.kind);
        std::array<bool, SpeedMask::boxCount> checked{};
        for (int box = 0; box < SpeedMask::boxCount; ++box)
            checked[box] = view.boxes[box].checked;
        bool clicked = false;
        for (int box = 0; box < SpeedMask::boxCount; ++box) {
            if ((edit & (1 << box)) && view.boxes[box].enabled) {
                checked[box] = !checked[box];
                clicked = true;
            }
        }
        if ((edit & 0x20) && view.boxes[2].enabled)
            clicked = true; // clicked twice: the box is as before, the mask is stored
        if (clicked)
            state.rows[i].speedMask = maskFromBoxes(checked);
        changedByUser[size_t(i)] = state.rows.at(i).isChanged();
    }
    return state;
}

QByteArrayView trailingSpacesRemoved(QByteArrayView text)
{
    while (!text.isEmpty() && text.back() == ' ')
        text.chop(1);
    return text;
}

bool holdsControlByte(QByteArrayView text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

// The list a label belongs to, by the family in its last four bytes.
QByteArrayView listOf(QByteArrayView label)
{
    QByteArrayView family = label.last(4);
    while (!family.isEmpty() && family.front() == ' ')
        family = family.sliced(1);
    family = trailingSpacesRemoved(family);
    if (family == "+R/W")
        return "@PLUS_PATCHES = (";
    if (family == "-R")
        return "@DASHR_PATCHES = (";
    return "@DASHRW_PATCHES = (";
}

// An identifier, after any leading spaces, that cannot be one of Perl's keywords or special
// tokens: those are all lower case, or __END__ and __DATA__, which end the program text.
bool isPerlBareword(QByteArrayView code)
{
    while (!code.isEmpty() && code.front() == ' ')
        code = code.sliced(1);
    if (code.isEmpty() || (code.front() >= '0' && code.front() <= '9'))
        return false;
    bool upperOrDigit = false;
    for (const char c : code) {
        const bool lower = c >= 'a' && c <= 'z', upper = c >= 'A' && c <= 'Z';
        const bool digit = c >= '0' && c <= '9';
        if (!lower && !upper && !digit && c != '_')
            return false;
        upperOrDigit = upperOrDigit || upper || digit;
    }
    return upperOrDigit && code != "__END__" && code != "__DATA__";
}

void checkText(const AppState &state, const std::vector<bool> &changed, const QByteArray &text)
{
    if (!text.endsWith("\r\n"))
        violated("the file does not end in CR LF", text);
    QList<QByteArrayView> lines;
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = text.indexOf("\r\n", start);
        const QByteArrayView line = QByteArrayView(text).sliced(start, end - start);
        if (line.contains('\r') || line.contains('\n'))
            violated("a line holds a bare CR or LF", text);
        lines.append(line);
        start = end + 2;
    }

    static constexpr QByteArrayView opening[] = {
        "# This configuration file was automatically generated by the Quarnel Frontend.",
        "$ENABLE_PLUS_FORMAT_HACKING = 1;",
        "$ENABLE_DASH_FORMAT_HACKING = 1;",
    };
    if (lines.size() < 4)
        violated("the file is too short", text);
    for (int i = 0; i < 3; ++i) {
        if (lines.at(i) != opening[i])
            violated("an opening line is wrong", text);
    }
    if (lines.last() != "1;")
        violated("the file does not end with 1;", text);

    // The lists expected: one per family, in the order the families first appear, each with
    // its changed codes in table order.
    struct List {
        QByteArrayView header;
        QList<QByteArray> entries;
    };
    QList<List> expected;
    for (qsizetype i = 0; i < state.rows.size(); ++i) {
        const QByteArrayView header = listOf(state.rows.at(i).record.label);
        qsizetype l = 0;
        while (l < expected.size() && expected.at(l).header != header)
            ++l;
        if (l == expected.size())
            expected.append({header, {}});
        if (changed[size_t(i)]) {
            const int mask = state.rows.at(i).speedMask;
            if (mask < 0 || mask > 255)
                violated("a stored mask is outside 0..255", text);
            expected[l].entries.append(
                "[ " + trailingSpacesRemoved(state.rows.at(i).record.code).toByteArray() + ", " +
                QByteArray::number(mask) + " ],");
        }
    }

    qsizetype line = 3;
    for (const List &list : std::as_const(expected)) {
        if (line >= lines.size() - 1 || lines.at(line) != list.header)
            violated("a family's list is missing or out of order", text);
        ++line;
        for (const QByteArray &entry : list.entries) {
            if (line >= lines.size() - 1 || lines.at(line) != entry)
                violated("a changed code is missing from its list or wrong", text);
            ++line;
        }
        if (line >= lines.size() - 1 || lines.at(line) != ");")
            violated("a list is not closed", text);
        ++line;
    }
    if (line != lines.size() - 1)
        violated("lines beyond the lists", text);
}

int perlChecks = 0;

// perl -c on the text; any complaint is a failure.
void checkWithPerl(const QByteArray &text)
{
    static std::string dir;
    if (dir.empty()) {
        std::atexit(
            [] { std::fprintf(stderr, "perl -c accepted %d config.pl files\n", perlChecks); });
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quarnel-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            violated("no temporary directory for perl");
        dir = pattern;
    }
    const std::string config = dir + "/config.pl", output = dir + "/perl.out";
    FILE *file = std::fopen(config.c_str(), "wb");
    if (!file ||
        std::fwrite(text.constData(), 1, size_t(text.size()), file) != size_t(text.size()) ||
        std::fclose(file) != 0)
        violated("cannot write config.pl for perl");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    char perl[] = "perl", c[] = "-c";
    char *argv[] = {perl, c, const_cast<char *>(config.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "perl", &actions, nullptr, argv, environ) != 0)
        violated("cannot start perl");
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        violated("perl was lost");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (FILE *said = std::fopen(output.c_str(), "rb")) {
            char buffer[4096];
            const size_t n = std::fread(buffer, 1, sizeof buffer, said);
            std::fclose(said);
            std::fprintf(stderr, "perl -c: %.*s\n", int(n), buffer);
        }
        violated("perl does not accept config.pl of bareword codes", text);
    }
    ++perlChecks;
}

enum class PerlMode { Sampled, All, Off };

PerlMode perlMode()
{
    const char *mode = std::getenv("QUARNEL_FUZZ_PERL");
    if (mode && std::strcmp(mode, "all") == 0)
        return PerlMode::All;
    if (mode && std::strcmp(mode, "off") == 0)
        return PerlMode::Off;
    return PerlMode::Sampled;
}

// While fuzzing, perl runs at most five times a second, which keeps it to a few percent of
// the time.
bool perlDue()
{
    static const PerlMode mode = perlMode();
    if (mode != PerlMode::Sampled)
        return mode == PerlMode::All;
    using Clock = std::chrono::steady_clock;
    static Clock::time_point last;
    const Clock::time_point now = Clock::now();
    if (now - last < std::chrono::milliseconds(200))
        return false;
    last = now;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<bool> changed;
    const AppState state = editedState(data, size, changed);

    // Patch refuses to write when a changed code holds a control byte, and names the first.
    qsizetype firstBroken = -1;
    bool allBarewords = true;
    for (qsizetype i = 0; i < state.rows.size(); ++i) {
        if (!changed[size_t(i)])
            continue;
        const QByteArrayView code = trailingSpacesRemoved(state.rows.at(i).record.code);
        if (firstBroken < 0 && holdsControlByte(code))
            firstBroken = i;
        allBarewords = allBarewords && isPerlBareword(code);
    }
    if (firstUnwritableChange(state) != firstBroken)
        violated("the first unwritable change is not the first changed code with a control byte");
    if (firstBroken >= 0)
        return 0;

    const QByteArray text = patchConfigText(state);
    checkText(state, changed, text);
    if (allBarewords && perlDue())
        checkWithPerl(text);
    return 0;
}
