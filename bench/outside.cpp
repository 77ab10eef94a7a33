// The figures taken from outside the program: the program (bench/window-probe.cpp, started
// through the program's own start-up) beside its floor, a bare Qt Widgets window
// (bench/bare-window.cpp), both started the same way on the same display (QT_QPA_PLATFORM as
// given: xcb under Xvfb, where the pixels are read back from the server, or offscreen), in
// turns:
//   rename:    another process (this one) renames a table into the waiting program's folder at
//              a random moment; the time until its rows are on the screen, against a plain
//              QListView on a QFileSystemWatcher waiting the same way in a folder of its own;
//              and the same beneath a FUSE mount (bindfs), which sends no change event for it;
//   reading:   a fresh process reads the table until its rows are on the screen, for several
//              table sizes, against the plain QListView doing the same in a fresh process;
//   start-up:  process start to the first painted expose (on the server), against its floor,
//              a bare window with one label, each turn in an order drawn at random; a bare
//              window, and ones with the program's kinds of controls (and icon), show where
//              the distance lies; and the program again with Qt's local server for its
//              channel between starts (bench/qt-channel.cpp), against its own socket;
//   memory:    peak resident set on the user's road (Load, the real file dialog, the table's
//              rows on the screen) against the bare window opening the same dialog;
//   idle:      CPU time of waiting for a table that never comes, the bare window idling
//              beside it; and of the same wait beneath the FUSE mount, where it looks often.
// Prints tab-separated "ROW figure floor ratio goal met" lines for bench/run.sh; a figure that
// could not be taken is a miss.
//
// Usage: quarnel-outside-bench [TURNS] [POLL_SECONDS] [RENAME_TRIALS] [start-up]
// (start-up: the start-up rows alone)
#include <fcntl.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

extern char **environ;

namespace {

constexpr int largest = 32766;

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Where the programs' own messages go; shown when one of them fails.
std::string childLog;

[[noreturn]] void fail(const std::string &what)
{
    if (!childLog.empty()) {
        std::ifstream log(childLog);
        std::fprintf(stderr, "%s", std::string(std::istreambuf_iterator<char>(log), {}).c_str());
    }
    std::fprintf(stderr, "quarnel-outside-bench: %s\n", what.c_str());
    std::exit(1);
}

// One started program, its standard output read line by line.
class Child {
public:
    explicit Child(const std::vector<std::string> &command)
        : m_name(command.at(0))
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) // not inherited by a program started beside it
            fail("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, childLog.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char *> argv;
        for (const std::string &word : command)
            argv.push_back(const_cast<char *>(word.c_str()));
        argv.push_back(nullptr);
        started = monotonicNs();
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            fail("cannot start " + m_name);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_out = out[0];
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    // The next line of output; false at its end.
    bool readLine(std::string &line)
    {
        for (;;) {
            if (const size_t end = m_buffer.find('\n'); end != std::string::npos) {
                line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return true;
            }
            char chunk[256];
            const ssize_t n = read(m_out, chunk, sizeof chunk);
            if (n <= 0)
                return false;
            m_buffer.append(chunk, size_t(n));
        }
    }

    // The number after word on the next line that holds it; the lines before are kept.
    long long expect(const std::string &word)
    {
        for (std::string line; readLine(line);) {
            if (const auto found = take(line); found.count(word))
                return found.at(word);
        }
        fail(m_name + " said no \"" + word + "\"");
    }

    // Reads the rest of the output, waits for the end and returns the peak resident set.
    long long finish()
    {
        for (std::string line; readLine(line);)
            take(line);
        close(m_out);
        int status = 0;
        rusage usage{};
        if (wait4(m_pid, &status, 0, &usage) != m_pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            fail(m_name + " failed");
        if (exposedNs <= 0)
            fail(m_name + " reported no expose");
        return usage.ru_maxrss;
    }

    long long value(const std::string &word) const
    {
        const auto found = m_values.find(word);
        if (found == m_values.end())
            fail(m_name + " said no \"" + word + "\"");
        return found->second;
    }

    long long started = 0;
    long long exposedNs = 0; // spawn to the first painted expose
    const std::string &name() const { return m_name; }

private:
    // A line of "word number" pairs, kept by word; a word alone counts as 0.
    std::map<std::string, long long> take(const std::string &line)
    {
        std::map<std::string, long long> found;
        std::istringstream in(line);
        for (std::string word; in >> word;) {
            long long value = 0;
            if (!(in >> value))
                in.clear();
            found[word] = value;
        }
        if (found.count("exposed"))
            exposedNs = found["exposed"] - started;
        for (const auto &[key, value] : found)
            m_values[key] = value;
        return found;
    }

    std::string m_name;
    pid_t m_pid = 0;
    int m_out = -1;
    std::string m_buffer;
    std::map<std::string, long long> m_values;
};

struct Run {
    long long startNs = 0;
    long long maxRssKiB = 0;
};

// Runs a program to its end; words: what it must have said, kept in values.
Run run(const std::vector<std::string> &command, const std::vector<std::string> &words = {},
        std::map<std::string, long long> *values = nullptr)
{
    Child child(command);
    Run result;
    result.maxRssKiB = child.finish();
    result.startNs = child.exposedNs;
    for (const std::string &word : words) {
        const long long value = child.value(word);
        if (values)
            values->insert_or_assign(word, value);
    }
    return result;
}

template <typename T> T percentile(std::vector<T> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5))];
}

template <typename T> T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The same kind of table as bench/operations.cpp writes.
std::string makeTable(int count)
{
    static const char *const families[] = {"+R/W", "  -R", " -RW"};
    std::string table;
    for (int i = 0; i < count; ++i) {
        std::string code = "MAKER" + std::to_string(i % 97) + "_T" + std::to_string(i);
        std::string label = "Maker " + std::to_string(i % 97) + " disc";
        code.resize(32, ' ');
        label.resize(16, ' ');
        table += code + label + families[i % 3];
        table += i % 3 == 0 ? '+' : '-';
        table += char((i * 37) & 0xFF);
    }
    return table;
}

void writeFile(const std::string &path, const std::string &content)
{
    std::ofstream file(path, std::ios::binary);
    file << content;
    if (!file)
        fail("cannot write " + path);
}

std::string makeDir(const std::string &parent, const std::string &name)
{
    const std::string dir = parent + "/" + name;
    if (mkdir(dir.c_str(), 0755) != 0)
        fail("cannot make " + dir);
    return dir;
}

std::string ms(long long ns)
{
    char text[32];
    std::snprintf(text, sizeof text, ns < 10000000 ? "%.2f ms" : "%.1f ms", double(ns) / 1e6);
    return text;
}

std::string mib(long long kib)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", double(kib) / 1024.0);
    return text;
}

std::string times(double ratio)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", ratio);
    return text;
}

void row(const std::string &figure, const std::string &baseline, const std::string &ratio,
         const std::string &goal, const char *met)
{
    std::printf("ROW\t%s\t%s\t%s\t%s\t%s\n", figure.c_str(), baseline.c_str(), ratio.c_str(),
                goal.c_str(), met);
}

const char *met(bool yes)
{
    return yes ? "yes" : "NO";
}

// Wakes up for every table renamed into dir and keeps the times.
class RenameWatch {
public:
    explicit RenameWatch(const std::string &dir)
        : m_fd(inotify_init1(IN_CLOEXEC))
    {
        if (m_fd < 0 || (m_watch = inotify_add_watch(m_fd, dir.c_str(), IN_MOVED_TO)) < 0)
            fail("no inotify watch");
        m_thread = std::thread([this] {
            alignas(inotify_event) char events[4096];
            for (ssize_t n; !m_stop && (n = read(m_fd, events, sizeof events)) > 0;) {
                const long long now = monotonicNs();
                for (char *at = events; at < events + n;) {
                    const auto *event = reinterpret_cast<const inotify_event *>(at);
                    if (event->len && std::strcmp(event->name, "fe_input.dat") == 0) {
                        std::lock_guard lock(m_mutex);
                        m_woken.push_back(now);
                    }
                    at += sizeof(inotify_event) + event->len;
                }
            }
        });
    }
    ~RenameWatch()
    {
        // Removing the watch sends a last event, which wakes the thread up to see the stop.
        m_stop = true;
        inotify_rm_watch(m_fd, m_watch);
        m_thread.join();
        close(m_fd);
    }

    // The time of the wake-up for the count-th rename (from 1), waiting for it.
    long long woken(size_t count)
    {
        for (;;) {
            {
                std::lock_guard lock(m_mutex);
                if (m_woken.size() >= count)
                    return m_woken[count - 1];
            }
            std::this_thread::yield();
        }
    }

private:
    int m_fd;
    int m_watch = -1;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<long long> m_woken;
};

} // namespace

int main(int argc, char *argv[])
{
    const int turns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const int memoryTurns = 10; // the peak resident set varies little
    const int pollSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    const int trials = argc > 3 ? std::max(1, std::atoi(argv[3])) : 60;
    const bool startUpOnly = argc > 4 && std::string(argv[4]) == "start-up";
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    std::fprintf(stderr, "platform %s, %d turns, %d s of polling, %d renames\n",
                 platform ? platform : "(default)", turns, pollSeconds, trials);

    const char *tmp = std::getenv("TMPDIR");
    std::string dirTemplate = std::string(tmp && *tmp ? tmp : "/tmp") + "/quarnel-outside-XXXXXX";
    if (!mkdtemp(dirTemplate.data()))
        fail("no temporary directory");
    const std::string top = dirTemplate;
    childLog = top + "/messages.log";
    const auto removeAll = [&top] {
        if (std::system(("rm -rf '" + top + "'").c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", top.c_str());
    };
    const std::string table = makeTable(largest);

    // The analyzer of the user's road publishes the table as a real one must.
    const auto roadDir = [&](const std::string &name, int count) {
        const std::string dir = makeDir(top, name);
        writeFile(dir + "/firmware.bin", "firmware");
        writeFile(dir + "/table.src", makeTable(count));
        writeFile(dir + "/analyze.sh",
                  "/bin/cp table.src fe_input.tmp && /bin/mv fe_input.tmp fe_input.dat\n");
        return dir;
    };
    const std::string road = roadDir("road", largest), roadOne = roadDir("road-one", 1);
    const std::string waiting = makeDir(top, "waiting");
    writeFile(waiting + "/firmware.bin", "firmware");
    writeFile(waiting + "/analyze.sh", "exit 0\n"); // a table that never comes by itself

    const std::string probe = QUARNEL_WINDOW_PROBE, bare = QUARNEL_BARE_WINDOW;
    // The program with Qt's local server for the channel between starts (bench/qt-channel.cpp).
    const std::string probeQtChannel = QUARNEL_WINDOW_PROBE_QT_CHANNEL;

    // Start-up in turns, one turn each first, so that none pays alone for cold caches. Each
    // turn starts the programs in an order of its own, drawn at random, so that every program
    // follows every other as often: how long a start takes depends on what ended just before.
    const std::vector<std::vector<std::string>> starts{{bare},
                                                       {bare, "--text"},
                                                       {probe},
                                                       {bare, "--controls"},
                                                       {bare, "--controls", "--with-icon"},
                                                       {probeQtChannel}};
    std::vector<std::vector<long long>> started(starts.size());
    for (const auto &command : starts)
        run(command);
    std::vector<size_t> order(starts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::mt19937 shuffled(7);
    for (int i = 0; i < turns; ++i) {
        std::shuffle(order.begin(), order.end(), shuffled);
        for (const size_t p : order)
            started[p].push_back(run(starts[p]).startNs);
        std::fprintf(stderr,
                     "turn %d: bare %.1f ms, bare with text %.1f ms, window %.1f ms, with Qt's "
                     "local server %.1f ms\n",
                     i + 1, double(started[0].back()) / 1e6, double(started[1].back()) / 1e6,
                     double(started[2].back()) / 1e6, double(started[5].back()) / 1e6);
    }
    const auto startNs = [&](size_t p) {
        return median(started[p]);
    };

    const std::string screen =
        platform && std::string(platform) == "xcb" ? "on the X server" : "offscreen (no X server)";
    const auto ratio = [](long long figure, long long floor) {
        return times(double(figure) / double(floor));
    };
    const auto startUpRows = [&] {
        // The figure against its floor alone; the other bare windows only show where the distance
        // lies.
        const long long b = startNs(0), t = startNs(1), w = startNs(2), c = startNs(3),
                        ci = startNs(4);
        row("start-up to first expose " + screen + ": " + ms(w),
            "bare window with a label: " + ms(t), ratio(w, t), "<= 1.05x",
            met(double(w) <= 1.05 * double(t)));
        row("  bare window, same controls and icon: " + ms(ci),
            "bare window with a label: " + ms(t), ratio(ci, t), "-", "-");
        row("  bare window, same controls: " + ms(c), "bare window with a label: " + ms(t),
            ratio(c, t), "-", "-");
        row("  bare window: " + ms(b), "bare window with a label: " + ms(t), ratio(b, t), "-", "-");
        // What Qt's local server would cost the start for the channel between starts, against the
        // program's own socket: each turn's difference, as both started in the same turns.
        std::vector<long long> qtMinusOwn;
        for (size_t i = 0; i < started[2].size(); ++i)
            qtMinusOwn.push_back(started[5][i] - started[2][i]);
        const long long q = startNs(5), cost = median(qtMinusOwn);
        const auto spread = [](const std::vector<long long> &v) {
            return ms(percentile(v, 0.25)) + " to " + ms(percentile(v, 0.75));
        };
        char share[32];
        std::snprintf(share, sizeof share, "%+.1f%%", 100.0 * double(cost) / double(w));
        row("  start-up with Qt's local server for the channel between starts: " + ms(q) +
                " (middle half " + spread(started[5]) + ")",
            "with the program's own socket: " + ms(w) + " (middle half " + spread(started[2]) + ")",
            ratio(q, w), "-", "-");
        row("    Qt's local server's cost, median of the turns' differences: " + ms(cost) + " (" +
                share + " of the start-up; middle half " + spread(qtMinusOwn) + ")",
            "-", "-", "-", "-");
    };
    if (startUpOnly) {
        startUpRows();
        removeAll();
        return 0;
    }

    // Peak memory, in turns of their own: a large table's road ending just before a start
    // would slow that start.
    const std::vector<std::vector<std::string>> programs{{bare},
                                                         {bare, "--dialog", road + "/firmware.bin"},
                                                         {probe, "--road", road},
                                                         {probe, "--road", roadOne}};
    std::vector<std::vector<Run>> runs(programs.size());
    for (int i = 0; i < memoryTurns; ++i) {
        for (size_t p = 0; p < programs.size(); ++p)
            runs[p].push_back(run(programs[p]));
    }
    const auto rssKiB = [&](size_t p) {
        std::vector<long long> v;
        for (const Run &r : runs[p])
            v.push_back(r.maxRssKiB);
        return median(v);
    };

    // Reading in a fresh process, for several table sizes, the program and the plain list in
    // turns.
    struct Reading {
        int count;
        long long listedNs, plainNs, rawNs;
    };
    std::vector<Reading> readings;
    for (const int count : {100, 1000, 10000, largest}) {
        const std::string dir = makeDir(top, "list-" + std::to_string(count));
        writeFile(dir + "/fe_input.dat", makeTable(count));
        std::vector<long long> listed, plain, raw;
        for (int i = 0; i < turns; ++i) {
            std::map<std::string, long long> values, floor;
            run({probe, "--list", dir}, {"listed", "rawread"}, &values);
            run({bare, "--list", dir}, {"listed"}, &floor);
            listed.push_back(values["listed"]);
            raw.push_back(values["rawread"]);
            plain.push_back(floor["listed"]);
        }
        readings.push_back({count, median(listed), median(plain), median(raw)});
    }

    // Renames at random moments into the folders of three waiting programs in turns: the
    // program, the plain list, and the program beneath a FUSE mount whose table is renamed
    // in the mount's source folder.
    std::vector<long long> toDrawn, toWoken, plainToDrawn, fuseToDrawn, inRunLook;
    std::string fuseProblem;
    std::map<std::string, long long> fusePolling;
    {
        const std::string plainDir = makeDir(top, "waiting-plain");
        const std::string fuseSource = makeDir(top, "fuse-source");
        const std::string fuseMount = makeDir(top, "fuse-mount");
        writeFile(fuseSource + "/firmware.bin", "firmware");
        writeFile(fuseSource + "/analyze.sh", "exit 0\n");
        const bool mounted =
            std::system(("bindfs '" + fuseSource + "' '" + fuseMount + "'").c_str()) == 0;
        struct statfs fs {};
        if (!mounted)
            fuseProblem = "bindfs cannot mount here";
        else if (statfs(fuseMount.c_str(), &fs) != 0 ||
                 static_cast<unsigned>(fs.f_type) != 0x65735546u)
            fuseProblem = "the bindfs mount is no FUSE file system";

        RenameWatch watch(waiting);
        std::mt19937 random(14);
        std::uniform_int_distribution<int> pause(0, 200000); // microseconds
        // The pixels are read back from the server, so the windows must not overlap: the plain
        // list stands beside the program, and the program beneath the mount waits after the
        // other two have ended.
        Child waiter({probe, "--wait", waiting, std::to_string(trials)});
        Child plainWaiter({bare, "--wait", plainDir, std::to_string(trials), "--beside"});
        const auto trial = [&](Child &child, const std::string &dir, bool program) {
            child.expect("waiting");
            const std::string temporary = dir + "/fe_input.tmp";
            writeFile(temporary, table);
            usleep(useconds_t(pause(random)));
            const long long renamed = monotonicNs();
            if (std::rename(temporary.c_str(), (dir + "/fe_input.dat").c_str()) != 0)
                fail("cannot rename the table");
            // The program tells of the longest look of its run's watch; the plain list has none.
            const long long lookStart = program ? child.expect("lookstart") : 0;
            const long long lookEnd = program ? child.expect("lookend") : 0;
            const long long drawn = child.expect("drawn");
            // How long the window's thread was in the run's look after the rename.
            const long long inLook = lookEnd > renamed && lookStart < drawn
                                         ? std::min(lookEnd, drawn) - std::max(lookStart, renamed)
                                         : 0;
            return std::tuple(renamed, drawn, inLook);
        };
        for (int i = 0; i < trials; ++i) {
            const auto [renamed, drawn, inLook] = trial(waiter, waiting, true);
            toDrawn.push_back(drawn - renamed);
            inRunLook.push_back(inLook);
            toWoken.push_back(watch.woken(size_t(i) + 1) - renamed);
            const auto [plainRenamed, plainDrawn, plainInLook] =
                trial(plainWaiter, plainDir, false);
            plainToDrawn.push_back(plainDrawn - plainRenamed);
        }
        waiter.finish();
        plainWaiter.finish();
        if (fuseProblem.empty()) {
            Child fuseWaiter({probe, "--wait", fuseMount, std::to_string(trials)});
            for (int i = 0; i < trials; ++i) {
                const auto [renamed, drawn, inLook] = trial(fuseWaiter, fuseSource, true);
                fuseToDrawn.push_back(drawn - renamed);
            }
            fuseWaiter.finish();
            run({probe, "--poll", fuseMount, std::to_string(pollSeconds)}, {"cpu", "wall"},
                &fusePolling);
        }
        if (mounted && std::system(("fusermount -u '" + fuseMount + "'").c_str()) != 0)
            std::fprintf(stderr, "could not unmount %s\n", fuseMount.c_str());
    }

    // The two waits side by side: each process counts only its own CPU time.
    std::map<std::string, long long> polling, idling;
    {
        std::thread idle([&] {
            run({bare, "--idle", std::to_string(pollSeconds)}, {"cpu", "wall"}, &idling);
        });
        run({probe, "--poll", waiting, std::to_string(pollSeconds)}, {"cpu", "wall"}, &polling);
        idle.join();
    }

    removeAll();

    const long long drawnMedian = median(toDrawn), plainMedian = median(plainToDrawn);
    row("table renamed -> rows drawn " + screen + ", median of " + std::to_string(trials) + ": " +
            ms(drawnMedian),
        "plain QListView on a QFileSystemWatcher: " + ms(plainMedian),
        ratio(drawnMedian, plainMedian), "<= 1.1x",
        met(double(drawnMedian) <= 1.1 * double(plainMedian)));
    const long long drawnP90 = percentile(toDrawn, 0.9), plainP90 = percentile(plainToDrawn, 0.9);
    row("  p90: " + ms(drawnP90), "plain QListView: " + ms(plainP90), ratio(drawnP90, plainP90),
        "<= 20 ms", met(drawnP90 <= 20000000));
    const long long drawnP99 = percentile(toDrawn, 0.99), plainP99 = percentile(plainToDrawn, 0.99);
    row("  p99: " + ms(drawnP99), "plain QListView: " + ms(plainP99), ratio(drawnP99, plainP99),
        "<= 2x", met(double(drawnP99) <= 2.0 * double(plainP99)));
    const long long drawnMax = percentile(toDrawn, 1.0), plainMax = percentile(plainToDrawn, 1.0);
    const auto worst = std::max_element(toDrawn.begin(), toDrawn.end()) - toDrawn.begin();
    row("  worst trial (" + std::to_string(worst + 1) + " of " + std::to_string(trials) +
            "): " + ms(drawnMax),
        "plain QListView's worst: " + ms(plainMax), ratio(drawnMax, plainMax), "-", "-");
    row("  of the worst trial, the window's thread in the analyzer run's look at its processes: " +
            ms(inRunLook[size_t(worst)]),
        "-", "-", "-", "-");
    const auto looked =
        std::count_if(inRunLook.begin(), inRunLook.end(), [](long long ns) { return ns > 0; });
    row("  trials whose rows waited for such a look: " + std::to_string(looked) + " of " +
            std::to_string(trials) + ", the longest wait " +
            ms(*std::max_element(inRunLook.begin(), inRunLook.end())),
        "-", "-", "-", "-");
    row("  inotify wake-up for the same rename, median: " + ms(median(toWoken)), "-", "-", "-",
        "-");
    if (fuseProblem.empty()) {
        const long long fuseMedian = median(fuseToDrawn), fuseP90 = percentile(fuseToDrawn, 0.9);
        row("table renamed beneath a FUSE mount (bindfs, no change event) -> rows drawn, median "
            "of " +
                std::to_string(trials) + ": " + ms(fuseMedian),
            "the same on a local folder: " + ms(drawnMedian), ratio(fuseMedian, drawnMedian),
            "<= 15 ms", met(fuseMedian <= 15000000));
        row("  p90: " + ms(fuseP90), "local folder: " + ms(drawnP90), ratio(fuseP90, drawnP90), "-",
            "-");
        row("  max: " + ms(percentile(fuseToDrawn, 1.0)), "local folder: " + ms(drawnMax),
            ratio(percentile(fuseToDrawn, 1.0), drawnMax), "-", "-");
    } else {
        row("table renamed beneath a FUSE mount (bindfs) -> rows drawn: not measured, " +
                fuseProblem,
            "-", "n/a", "<= 15 ms", "NO");
    }

    for (const Reading &r : readings) {
        const bool goal = r.count == largest;
        row("read -> rows drawn " + screen + ", fresh process, " + std::to_string(r.count) +
                " codes: " + ms(r.listedNs),
            "plain QListView, fresh process: " + ms(r.plainNs), ratio(r.listedNs, r.plainNs),
            goal ? "<= 1.1x" : "-",
            goal ? met(double(r.listedNs) <= 1.1 * double(r.plainNs)) : "-");
        row("  of it a plain QFile read, " + std::to_string(r.count) + " codes: " + ms(r.rawNs),
            "-", "-", "-", "-");
    }

    startUpRows();

    const long long bareRss = rssKiB(0), dialogRss = rssKiB(1), roadRss = rssKiB(2);
    const long long roadOneRss = rssKiB(3);
    row("peak RSS, Load road, 32766 codes drawn: " + mib(roadRss),
        "bare window, same dialog: " + mib(dialogRss), "+" + mib(roadRss - dialogRss), "<= +4 MiB",
        met(roadRss - dialogRss <= 4 * 1024));
    row("  Load road, 1 code drawn: " + mib(roadOneRss),
        "bare window, same dialog: " + mib(dialogRss), "+" + mib(roadOneRss - dialogRss), "-", "-");
    row("  bare window, same dialog: " + mib(dialogRss), "bare window: " + mib(bareRss),
        "+" + mib(dialogRss - bareRss), "-", "-");

    const double share = double(polling["cpu"]) / double(polling["wall"]);
    char text[64];
    std::snprintf(text, sizeof text, "%.3f%% of a core", share * 100);
    row("CPU waiting " + std::to_string(pollSeconds) + " s: " + ms(polling["cpu"]),
        "bare window idle: " + ms(idling["cpu"]), text, "< 1%", met(share < 0.01));
    if (fuseProblem.empty()) {
        // The program's own CPU time; bindfs answers every look in a process of its own.
        const double fuseShare = double(fusePolling["cpu"]) / double(fusePolling["wall"]);
        std::snprintf(text, sizeof text, "%.3f%% of a core", fuseShare * 100);
        row("CPU waiting " + std::to_string(pollSeconds) +
                " s beneath a FUSE mount: " + ms(fusePolling["cpu"]),
            "bare window idle: " + ms(idling["cpu"]), text, "< 1%", met(fuseShare < 0.01));
    }
    return 0;
}
