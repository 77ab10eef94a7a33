// The stall figure, taken from outside the program: how long the window's thread stays away
// from its event loop while a new Load ends an earlier analyzer that ignores SIGTERM (asked to
// end for 2 s, then killed), on a loaded machine with many processes. The program
// (bench/stall-probe.cpp) runs pinned to two cores beside CPU burners on the same cores, and
// beside many idle processes of this benchmark's own, which a look through the machine's
// processes would have to read one by one. This process pings the program's window through
// the X server (_NET_WM_PING, which the window's thread answers from its event loop) one ping
// after another's answer, and takes the longest answer: while its thread is away, a ping waits.
// The floor is the same window idling under the same load before each new Load.
//
// Prints tab-separated "ROW figure floor ratio goal met" lines for bench/run.sh; without an X
// server the figure cannot be taken, and is a miss.
//
// Usage: quarnel-stall-bench [ROUNDS] [IDLE_PROCESSES] [BURNERS]
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

std::vector<pid_t> helpers; // the idle processes and the burners, ended at the end

void endHelpers()
{
    for (const pid_t pid : helpers)
        kill(pid, SIGKILL);
    for (const pid_t pid : helpers)
        waitpid(pid, nullptr, 0);
    helpers.clear();
}

[[noreturn]] void fail(const std::string &what)
{
    endHelpers();
    std::fprintf(stderr, "quarnel-stall-bench: %s\n", what.c_str());
    std::exit(1);
}

void writeFile(const std::string &path, const std::string &content)
{
    std::ofstream file(path, std::ios::binary);
    file << content;
    if (!file)
        fail("cannot write " + path);
}

// The first two cores that this process may use.
cpu_set_t twoCores()
{
    cpu_set_t allowed, two;
    CPU_ZERO(&two);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        fail("no affinity");
    for (int cpu = 0, found = 0; cpu < CPU_SETSIZE && found < 2; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &two);
            ++found;
        }
    return two;
}

// A helper process of this benchmark: a burner spins on the two cores, an idle one waits.
void startHelper(bool burner, const cpu_set_t &cores)
{
    const pid_t pid = fork();
    if (pid < 0)
        fail("cannot fork");
    if (pid == 0) {
        if (burner) {
            sched_setaffinity(0, sizeof cores, &cores);
            for (;;)
                asm volatile("");
        }
        for (;;)
            pause();
    }
    helpers.push_back(pid);
}

// The probe, pinned to the two cores, its standard output read line by line.
class Probe {
public:
    Probe(const std::vector<std::string> &command, const cpu_set_t &cores, const std::string &log)
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            fail("no pipe");
        m_pid = fork();
        if (m_pid < 0)
            fail("cannot fork");
        if (m_pid == 0) {
            sched_setaffinity(0, sizeof cores, &cores);
            dup2(out[1], STDOUT_FILENO);
            const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0)
                dup2(err, STDERR_FILENO);
            std::vector<char *> argv;
            for (const std::string &word : command)
                argv.push_back(const_cast<char *>(word.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        m_out = out[0];
        fcntl(m_out, F_SETFL, O_NONBLOCK);
    }

    int fd() const { return m_out; }

    // Reads what is there; false at the end of its output.
    bool read()
    {
        char chunk[256];
        const ssize_t n = ::read(m_out, chunk, sizeof chunk);
        if (n == 0)
            return false;
        if (n > 0)
            m_buffer.append(chunk, size_t(n));
        return true;
    }

    // The next whole line, if there is one.
    bool line(std::string &word, long long &value)
    {
        const size_t end = m_buffer.find('\n');
        if (end == std::string::npos)
            return false;
        std::istringstream in(m_buffer.substr(0, end));
        m_buffer.erase(0, end + 1);
        word.clear();
        value = 0;
        in >> word >> value;
        return true;
    }

    bool finish()
    {
        close(m_out);
        int status = 0;
        return waitpid(m_pid, &status, 0) == m_pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_pid = 0;
    int m_out = -1;
    std::string m_buffer;
};

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!reply)
        fail(std::string("no atom ") + name);
    const xcb_atom_t found = reply->atom;
    std::free(reply);
    return found;
}

std::string ms(long long ns)
{
    char text[32];
    std::snprintf(text, sizeof text, ns < 10000000 ? "%.2f ms" : "%.1f ms", double(ns) / 1e6);
    return text;
}

void row(const std::string &figure, const std::string &floor, const std::string &ratio,
         const std::string &goal, const char *met)
{
    std::printf("ROW\t%s\t%s\t%s\t%s\t%s\n", figure.c_str(), floor.c_str(), ratio.c_str(),
                goal.c_str(), met);
}

constexpr long long goalNs = 50000000;

} // namespace

int main(int argc, char *argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int idle = argc > 2 ? std::max(0, std::atoi(argv[2])) : 2000;
    const int burners = argc > 3 ? std::max(0, std::atoi(argv[3])) : 4;
    const std::string caption = "the window's thread away from its event loop while a new Load "
                                "ends a SIGTERM-ignoring analyzer (" +
                                std::to_string(idle) + " more processes, " +
                                std::to_string(burners) + " burners on its 2 cores)";
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::string(platform) != "xcb") {
        row(caption + ": not measured, no X server to ping the window through", "-", "n/a",
            "<= 50 ms", "NO");
        return 0;
    }
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x))
        fail("cannot open the display");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    // The window answers a ping by sending it to the root window, for structure listeners.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = atom(x, "WM_PROTOCOLS"), ping = atom(x, "_NET_WM_PING");

    const char *tmp = std::getenv("TMPDIR");
    std::string top = std::string(tmp && *tmp ? tmp : "/tmp") + "/quarnel-stall-XXXXXX";
    if (!mkdtemp(top.data()))
        fail("no temporary directory");
    writeFile(top + "/firmware.bin", "firmware");
    writeFile(top + "/analyze.sh", "trap '' TERM\necho $$ >> pids\n"
                                   "while [ ! -e done ]; do sleep 0.05; done\n");

    const cpu_set_t cores = twoCores();
    for (int i = 0; i < idle; ++i)
        startHelper(false, cores);
    for (int i = 0; i < burners; ++i)
        startHelper(true, cores);
    std::fprintf(stderr, "%d rounds, %d idle processes, %d burners\n", rounds, idle, burners);

    Probe probe({QUARNEL_STALL_PROBE, top, std::to_string(rounds), "1500"}, cores,
                top + "/messages.log");
    xcb_window_t window = 0;
    enum Phase { Starting, Idling, Superseding } phase = Starting;
    long long longestIdle = 0, longestSuperseding = 0, pings = 0, supersedingPings = 0;
    std::vector<long long> supersedes; // from the new Load until the new analyzer runs
    long long supersedingAt = 0;
    uint32_t sent = 0;
    long long sentAt = 0;
    bool waiting = false, done = false;
    Phase sentIn = Starting;
    while (!done) {
        if (window && !waiting) {
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = protocols;
            event.data.data32[0] = ping;
            event.data.data32[1] = ++sent;
            event.data.data32[2] = window;
            xcb_send_event(x, 0, window, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char *>(&event));
            xcb_flush(x);
            sentAt = monotonicNs();
            sentIn = phase;
            waiting = true;
        }
        pollfd fds[2] = {{probe.fd(), POLLIN, 0}, {xcb_get_file_descriptor(x), POLLIN, 0}};
        if (poll(fds, 2, 1000) < 0)
            continue;
        while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
            const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == protocols &&
                message->data.data32[0] == ping && message->data.data32[1] == sent && waiting) {
                const long long answered = monotonicNs() - sentAt;
                waiting = false;
                ++pings;
                if (sentIn == Idling)
                    longestIdle = std::max(longestIdle, answered);
                else if (sentIn == Superseding) {
                    longestSuperseding = std::max(longestSuperseding, answered);
                    ++supersedingPings;
                }
            }
            std::free(event);
        }
        if (xcb_connection_has_error(x))
            fail("the display closed");
        if (!(fds[0].revents & (POLLIN | POLLHUP)))
            continue;
        const bool open = probe.read();
        std::string word;
        long long value = 0;
        while (probe.line(word, value)) {
            if (word == "window") {
                window = xcb_window_t(value);
            } else if (word == "loaded" || word == "superseded") {
                if (word == "superseded")
                    supersedes.push_back(value - supersedingAt);
                phase = Idling;
            } else if (word == "superseding") {
                supersedingAt = value;
                phase = Superseding;
            } else if (word == "done") {
                done = true;
            }
        }
        if (!open)
            break;
    }
    writeFile(top + "/done", {});
    const bool finished = probe.finish();
    endHelpers();
    xcb_disconnect(x);
    if (!finished || !done || int(supersedes.size()) != rounds) {
        std::ifstream log(top + "/messages.log");
        std::fprintf(stderr, "%s", std::string(std::istreambuf_iterator<char>(log), {}).c_str());
        fail("the program did not end its rounds");
    }
    // The analyzers see the done file and end by themselves; their folder goes after them.
    if (std::system(("sleep 0.5; rm -rf '" + top + "'").c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", top.c_str());

    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.2fx",
                  double(longestSuperseding) / double(std::max(1LL, longestIdle)));
    row(caption + ", longest ping through the X server, of " + std::to_string(rounds) +
            " Loads: " + ms(longestSuperseding),
        "the same window idle under the same load: " + ms(longestIdle), ratio, "<= 50 ms",
        supersedingPings > 0 && longestSuperseding <= goalNs ? "yes" : "NO");
    row("  each new Load until its analyzer runs, the earlier one ended, longest: " +
            ms(*std::max_element(supersedes.begin(), supersedes.end())) + ", " +
            std::to_string(supersedingPings) + " of " + std::to_string(pings) +
            " pings answered while they did",
        "-", "-", "-", "-");
    return 0;
}
