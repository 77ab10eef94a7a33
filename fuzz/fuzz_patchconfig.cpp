// Fuzzes the text of config.pl for a table read from fe_input.dat and edited with the speed
// boxes. The input is a run of 55-byte chunks: a 54-byte table record, then one byte of edits
// (bits 0-4: clicks on the speed boxes 1x..8x, bit 5: two more clicks on the 4x box, which
// leave it as it was but still store the mask). A shorter last chunk ends the table in a
// partial record.
//
// Whenever the Patch command would write the file, the text must be whole lines ended by
// CR LF: the three opening lines, one list per family of the table, opened where the family
// first appears and closed, holding exactly the changed codes with their masks (0..255), and
// "1;" at the end; each code written bare (letters, digits and '_' only) or single-quoted with
// '\' and '\'' escaped. Perl itself then reads the file: do "config.pl" must give exactly the
// changed codes' bytes and masks, list by list, print nothing and leave no file behind. That
// is checked for a sample of inputs while fuzzing, and for every input when
// QUARNEL_FUZZ_PERL=all (a replay of a corpus). QUARNEL_FUZZ_PERL=off leaves perl out.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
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

#include <QBuffer>

#include "analysis/codetable.h"
#include "analysis/tablereader.h"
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

// The state after reading the table (as the session's readTable leaves it) and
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

    QBuffer file(&table);
    AppState state;
    state.rows = readCodeTable(file, QStringLiteral("fe_input.dat")).rows;

    changedByUser.assign(size_t(state.rows.size()), false);
    for (qsizetype i = 0; i < state.rows.size(); ++i) {
        const auto edit = static_cast<unsigned char>(edits.at(i));
        const SpeedBoxView view = speedBoxesFor(state.rows.mask(i), state.rows.record(i).kind);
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
            state.rows.setMask(i, maskFromBoxes(checked));
        changedByUser[size_t(i)] = state.rows.isChanged(i);
    }
    return state;
}

QByteArrayView trailingSpacesRemoved(QByteArrayView text)
{
    while (!text.isEmpty() && text.back() == ' ')
        text.chop(1);
    return text;
}

bool holdsLineBreak(QByteArrayView text)
{
    return text.contains('\r') || text.contains('\n');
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

bool isWordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The code as an entry holds it: bare, or between single quotes with '\' and '\'' escaped.
// Whether Perl reads a bare word as itself is for Perl to say (checkWithPerl).
bool isWrittenAs(QByteArrayView written, QByteArrayView code)
{
    if (written == code)
        return !code.isEmpty() && !(code.front() >= '0' && code.front() <= '9') &&
               std::all_of(code.begin(), code.end(), isWordByte);
    if (written.size() < 2 || written.front() != '\'' || written.back() != '\'')
        return false;
    QByteArray unquoted;
    for (qsizetype i = 1; i + 1 < written.size(); ++i) {
        char c = written[i];
        if (c == '\'')
            return false; // an unescaped quote ends the string early
        if (c == '\\') {
            if (i + 2 >= written.size())
                return false;
            c = written[++i];
            if (c != '\\' && c != '\'')
                return false;
        }
        unquoted += c;
    }
    return unquoted == code;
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
    struct Entry {
        QByteArrayView code;
        QByteArray mask;
    };
    struct List {
        QByteArrayView header;
        QList<Entry> entries;
    };
    QList<List> expected;
    for (qsizetype i = 0; i < state.rows.size(); ++i) {
        const QByteArrayView header = listOf(state.rows.record(i).label);
        qsizetype l = 0;
        while (l < expected.size() && expected.at(l).header != header)
            ++l;
        if (l == expected.size())
            expected.append({header, {}});
        if (changed[size_t(i)]) {
            const int mask = state.rows.mask(i);
            if (mask < 0 || mask > 255)
                violated("a stored mask is outside 0..255", text);
            expected[l].entries.append(
                {trailingSpacesRemoved(state.rows.record(i).code), QByteArray::number(mask)});
        }
    }

    qsizetype line = 3;
    for (const List &list : std::as_const(expected)) {
        if (line >= lines.size() - 1 || lines.at(line) != list.header)
            violated("a family's list is missing or out of order", text);
        ++line;
        for (const Entry &entry : list.entries) {
            const QByteArray tail = ", " + entry.mask + " ],";
            if (line >= lines.size() - 1 || !lines.at(line).startsWith("[ ") ||
                !lines.at(line).endsWith(tail) ||
                !isWrittenAs(lines.at(line).sliced(2, lines.at(line).size() - 2 - tail.size()),
                             entry.code))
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

// What the Perl reader below prints for the state: list by list, each entry's element count,
// its first element in hex and its second.
QByteArray expectedReadBack(const AppState &state, const std::vector<bool> &changed)
{
    static constexpr QByteArrayView names[] = {"PLUS_PATCHES", "DASHR_PATCHES", "DASHRW_PATCHES"};
    static constexpr QByteArrayView headers[] = {"@PLUS_PATCHES = (", "@DASHR_PATCHES = (",
                                                 "@DASHRW_PATCHES = ("};
    QByteArray expected;
    for (int list = 0; list < 3; ++list) {
        expected += names[list].toByteArray() + ':';
        for (qsizetype i = 0; i < state.rows.size(); ++i) {
            if (changed[size_t(i)] && listOf(state.rows.record(i).label) == headers[list])
                expected +=
                    " 2:" + trailingSpacesRemoved(state.rows.record(i).code).toByteArray().toHex() +
                    '=' + QByteArray::number(state.rows.mask(i));
        }
        expected += '\n';
    }
    return expected + "done\n";
}

QByteArray readAll(const std::string &path)
{
    QByteArray content;
    if (FILE *file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            content.append(buffer, qsizetype(n));
        std::fclose(file);
    }
    return content;
}

// The names in a folder besides . and ..
std::vector<std::string> entriesOf(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *dir = opendir(folder.c_str())) {
        while (const dirent *entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

// Perl reads the file as a patcher does, in a folder of its own: it must give back exactly
// the changed codes and masks, say nothing on stderr and leave nothing but config.pl.
void checkWithPerl(const QByteArray &text, const QByteArray &expected)
{
    static std::string dir;
    if (dir.empty()) {
        std::atexit(
            [] { std::fprintf(stderr, "perl read back %d config.pl files\n", perlChecks); });
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quarnel-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            violated("no temporary directory for perl");
        dir = pattern;
        if (mkdir((dir + "/run").c_str(), 0700) != 0)
            violated("no folder for perl to run in");
    }
    const std::string run = dir + "/run", config = run + "/config.pl";
    const std::string output = dir + "/perl.out", errors = dir + "/perl.err";
    FILE *file = std::fopen(config.c_str(), "wb");
    if (!file ||
        std::fwrite(text.constData(), 1, size_t(text.size()), file) != size_t(text.size()) ||
        std::fclose(file) != 0)
        violated("cannot write config.pl for perl");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, run.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char perl[] = "perl", e[] = "-e";
    char script[] =
        R"(my $done = do "./config.pl"; die "config.pl: $@ $!" unless $done;)"
        R"(for my $list (qw(PLUS_PATCHES DASHR_PATCHES DASHRW_PATCHES)) {)"
        R"(  print "$list:";)"
        R"(  print " ", (ref($_) eq "ARRAY" ? scalar(@$_) : "x"), ":", unpack("H*", $_->[0]),)"
        R"(    "=", $_->[1] for @{"main::$list"};)"
        R"(  print "\n" })"
        R"(print "done\n";)";
    char *argv[] = {perl, e, script, nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "perl", &actions, nullptr, argv, environ) != 0)
        violated("cannot start perl");
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        violated("perl was lost");

    const QByteArray said = readAll(output), complained = readAll(errors);
    const std::vector<std::string> left = entriesOf(run);
    const bool ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ran || said != expected || !complained.isEmpty() || left.size() != 1) {
        std::fprintf(stderr,
                     "perl exit status %d\n--- read back ---\n%s--- expected ---\n%s"
                     "--- stderr ---\n%s\n--- files left ---\n",
                     status, said.constData(), expected.constData(), complained.constData());
        for (const std::string &name : left)
            std::fprintf(stderr, "%s\n", name.c_str());
        violated("perl does not read back exactly the changed codes, or ran something else", text);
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

    // Patch refuses to write when a changed code holds a line break, and names the first.
    qsizetype firstBroken = -1;
    for (qsizetype i = 0; i < state.rows.size() && firstBroken < 0; ++i) {
        if (changed[size_t(i)] && holdsLineBreak(state.rows.record(i).code))
            firstBroken = i;
    }
    if (firstUnwritableChange(state) != firstBroken)
        violated("the first unwritable change is not the first changed code with a line break");
    const CheckedPatchConfig checked = checkedPatchConfigText(state);
    if (checked.firstUnwritable != firstBroken)
        violated("the checked text names another first unwritable change");
    if (firstBroken >= 0) {
        if (!checked.text.isEmpty())
            violated("a text is given beside an unwritable change");
        return 0;
    }

    const QByteArray text = patchConfigText(state);
    if (checked.text != text)
        violated("the checked text differs from the text", checked.text);
    checkText(state, changed, text);
    if (perlDue())
        checkWithPerl(text, expectedReadBack(state, changed));
    return 0;
}
