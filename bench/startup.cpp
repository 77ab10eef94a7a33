// Start-up, memory and idle figures of the program's window beside a bare Qt Widgets window,
// both started the same way on the same display (QT_QPA_PLATFORM as given, xcb under Xvfb
// or offscreen), in turns:
//   start-up:  process start to the first painted expose, median of several turns;
//   memory:    peak resident set of the window with the largest table listed against the bare
//              window's;
//   idle:      CPU time of 10 s waiting for a table that never comes, the bare window idling
//              beside it.
// Prints tab-separated "ROW figure baseline ratio goal met" lines for bench/run.sh.
//
// Usage: quarnel-startup-bench [TURNS] [POLL_SECONDS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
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

struct Run {
    long long startNs = 0; // spawn to the first painted expose
    long long maxRssKiB = 0;
    long long cpuNs = -1; // of the wait, where the program measured one
    long long wallNs = -1;
};

// Where the programs' own messages go; shown when one of them fails.
std::string childLog;

[[noreturn]] void fail(const std::string &what)
{
    if (!childLog.empty()) {
        std::ifstream log(childLog);
        std::fprintf(stderr, "%s", std::string(std::istreambuf_iterator<char>(log), {}).c_str());
    }
    std::fprintf(stderr, "quarnel-startup-bench: %s\n", what.c_str());
    std::exit(1);
}

Run spawn(const std::vector<std::string> &command)
{
    int out[2];
    if (pipe(out) != 0)
        fail("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    if (!childLog.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, childLog.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char *> argv;
    for (const std::string &word : command)
        argv.push_back(const_cast<char *>(word.c_str()));
    argv.push_back(nullptr);

    Run run;
    pid_t pid = 0;
    const long long start = monotonicNs();
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        fail("cannot start " + command[0]);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);

    std::string output;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(command[0] + " failed");
    run.maxRssKiB = usage.ru_maxrss;

    std::istringstream lines(output);
    for (std::string word; lines >> word;) {
        long long value = 0;
        lines >> value;
        if (word == "exposed")
            run.startNs = value - start;
        else if (word == "cpu")
            run.cpuNs = value;
        else if (word == "wall")
            run.wallNs = value;
    }
    if (run.startNs <= 0)
        fail(command[0] + " reported no expose");
    return run;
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

std::string ms(long long ns)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", double(ns) / 1e6);
    return text;
}

std::string mib(long long kib)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", double(kib) / 1024.0);
    return text;
}

void row(const std::string &figure, const std::string &baseline, const std::string &ratio,
         const std::string &goal, const char *met)
{
    std::printf("ROW\t%s\t%s\t%s\t%s\t%s\n", figure.c_str(), baseline.c_str(), ratio.c_str(),
                goal.c_str(), met);
}

} // namespace

int main(int argc, char *argv[])
{
    const int turns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int pollSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    std::fprintf(stderr, "platform %s, %d turns, %d s of polling\n",
                 platform ? platform : "(default)", turns, pollSeconds);

    const char *tmp = std::getenv("TMPDIR");
    std::string dirTemplate = std::string(tmp && *tmp ? tmp : "/tmp") + "/quarnel-startup-XXXXXX";
    if (!mkdtemp(dirTemplate.data()))
        fail("no temporary directory");
    const std::string dir = dirTemplate;
    childLog = dir + "/messages.log";
    writeFile(dir + "/fe_input.dat", makeTable(largest));
    writeFile(dir + "/firmware.bin", "firmware");
    writeFile(dir + "/analyze.sh", "exit 0\n"); // a table that never comes

    const std::vector<std::string> bare{QUARNEL_BARE_WINDOW};
    const std::vector<std::string> bareText{QUARNEL_BARE_WINDOW, "--text"};
    const std::vector<std::string> window{QUARNEL_WINDOW_PROBE};
    const std::vector<std::string> listed{QUARNEL_WINDOW_PROBE, "--list", dir};

    // One turn each first, so that neither pays alone for cold caches.
    spawn(bare);
    spawn(bareText);
    spawn(window);
    std::vector<long long> bareStart, textStart, windowStart, bareRss, windowRss, listedRss;
    for (int i = 0; i < turns; ++i) {
        const Run b = spawn(bare);
        const Run t = spawn(bareText);
        const Run w = spawn(window);
        const Run l = spawn(listed);
        bareStart.push_back(b.startNs);
        textStart.push_back(t.startNs);
        windowStart.push_back(w.startNs);
        bareRss.push_back(b.maxRssKiB);
        windowRss.push_back(w.maxRssKiB);
        listedRss.push_back(l.maxRssKiB);
        std::fprintf(stderr, "turn %d: bare %.1f ms, bare with text %.1f ms, window %.1f ms\n",
                     i + 1, double(b.startNs) / 1e6, double(t.startNs) / 1e6,
                     double(w.startNs) / 1e6);
    }

    // The two waits side by side: each process counts only its own CPU time.
    std::vector<std::string> poll{QUARNEL_WINDOW_PROBE, "--poll", dir, std::to_string(pollSeconds)};
    std::vector<std::string> idle{QUARNEL_BARE_WINDOW, "--idle", std::to_string(pollSeconds)};
    Run polling, idling;
    {
        // The idle run is started in a child of our own so that both wait at the same time.
        int out[2];
        if (pipe(out) != 0)
            fail("no pipe");
        const pid_t helper = fork();
        if (helper == 0) {
            close(out[0]);
            const Run r = spawn(idle);
            const long long values[2] = {r.cpuNs, r.wallNs};
            if (write(out[1], values, sizeof values) != sizeof values)
                _exit(1);
            _exit(0);
        }
        close(out[1]);
        polling = spawn(poll);
        long long values[2] = {-1, -1};
        if (read(out[0], values, sizeof values) != sizeof values)
            fail("the idle bare window failed");
        close(out[0]);
        waitpid(helper, nullptr, 0);
        idling.cpuNs = values[0];
        idling.wallNs = values[1];
    }

    std::string cleanup = "rm -rf '" + dir + "'";
    if (std::system(cleanup.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", dir.c_str());

    char text[64];
    const long long b = median(bareStart), w = median(windowStart);
    std::snprintf(text, sizeof text, "%.2fx", double(w) / double(b));
    row("start-up to first expose: " + ms(w), "bare window: " + ms(b), text, "<= 1.15x",
        double(w) <= 1.15 * double(b) ? "yes" : "NO");
    const long long t = median(textStart);
    std::snprintf(text, sizeof text, "%.2fx", double(w) / double(t));
    row("start-up to first expose: " + ms(w), "bare window with text: " + ms(t), text, "-", "-");

    const long long bRss = median(bareRss), lRss = median(listedRss), wRss = median(windowRss);
    row("peak RSS, 32766 codes listed: " + mib(lRss), "bare window: " + mib(bRss),
        "+" + mib(lRss - bRss), "<= +8 MiB", lRss - bRss <= 8 * 1024 ? "yes" : "NO");
    row("peak RSS, no table: " + mib(wRss), "bare window: " + mib(bRss), "+" + mib(wRss - bRss),
        "-", "-");

    const double share = double(polling.cpuNs) / double(polling.wallNs);
    std::snprintf(text, sizeof text, "%.3f%% of a core", share * 100);
    row("CPU polling " + std::to_string(pollSeconds) + " s: " + ms(polling.cpuNs),
        "bare window idle: " + ms(idling.cpuNs), text, "< 1%", share < 0.01 ? "yes" : "NO");
    return 0;
}
