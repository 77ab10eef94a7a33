#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

#include "platform/files/programdir.h"
#include "platform/run/backendrun.h"
#include "programdirfixture.h"
#include "waits.h"

#include <windows.h>

// A back end in its console window, run by the system's own cmd.exe: the status that the run
// reports, the console held after a failure and answered with a key as a person does, also
// when the front end was started with its standard handles redirected into a file.

using namespace Qt::StringLiterals;

namespace {

// The shown windows of that title: this run's console and those of other tests' runs, which
// share the title and take a key without harm.
std::vector<HWND> consoleWindows(const QString &title)
{
    struct Search {
        std::wstring title;
        std::vector<HWND> found;
    } search{title.toStdWString(), {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto *s = reinterpret_cast<Search *>(data);
            wchar_t text[256];
            const int length = GetWindowTextW(window, text, 256);
            if (std::wstring(text, size_t(length)) == s->title && IsWindowVisible(window))
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Enter pressed in each console window of that title, which turns it into the console's input.
void pressEnter(const QString &title)
{
    for (HWND window : consoleWindows(title)) {
        PostMessageW(window, WM_KEYDOWN, VK_RETURN, 1);
        PostMessageW(window, WM_CHAR, L'\r', 1);
        PostMessageW(window, WM_KEYUP, VK_RETURN, LPARAM(0xC0000001));
    }
}

// The test's own standard handles, inheritable, redirected into one file while it lives.
class RedirectedHandles {
public:
    explicit RedirectedHandles(const QString &path)
    {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        m_file = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()),
                             GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        for (int i = 0; i < 3; ++i) {
            m_saved[i] = GetStdHandle(streams[i]);
            SetStdHandle(streams[i], m_file);
        }
    }
    ~RedirectedHandles()
    {
        for (int i = 0; i < 3; ++i)
            SetStdHandle(streams[i], m_saved[i]);
        CloseHandle(m_file);
    }
    Q_DISABLE_COPY_MOVE(RedirectedHandles)
    bool isValid() const { return m_file != INVALID_HANDLE_VALUE; }

private:
    static constexpr DWORD streams[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE m_file = INVALID_HANDLE_VALUE;
    HANDLE m_saved[3]{};
};

} // namespace

class WindowsConsoleTest : public QObject {
    Q_OBJECT

private slots:
    void statusAndHold_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("redirected"); // the front end's handles go into a file
        for (const int status : {0, 1, 3, 255, 256, -1})
            QTest::addRow("exit status %d", status) << status << false;
        QTest::newRow("success, handles redirected") << 0 << true;
        QTest::newRow("failure, handles redirected") << 3 << true;
    }
    void statusAndHold()
    {
        QFETCH(int, status);
        QFETCH(bool, redirected);
        ProgramDirFixture dir;
        dir.writeBackend(ProgramDirFixture::analyzer(),
                         "echo printed by the back end\r\n" + ProgramDirFixture::exitWith(status));
        std::optional<RedirectedHandles> handles;
        if (redirected) {
            handles.emplace(dir.file(u"redirected"_s));
            QVERIFY(handles->isValid());
        }
        BackendRun run;
        const auto stop = qScopeGuard([&run] { run.stop(); });
        std::optional<RunEnd> end;
        bool workersLeft = false;
        connect(&run, &BackendRun::finished, this, [&](const RunOutcome &outcome) {
            end = outcome.end;
            workersLeft = outcome.kind == RunOutcome::Kind::WorkersGone;
        });
        QVERIFY(!run.start(Backend::Analyzer, {u"C:\\fw.bin"_s}, ProgramDir(),
                           {u"cmd.exe"_s, false}, LateStart::Fails));
        const QString console = u"analyze.bat"_s;
        if (status < 0 || status > 255) {
            // Held by the back end's own cmd.exe, whose end tells the status once a key is
            // pressed.
            QUARNEL_TRY_VERIFY(!consoleWindows(console).empty());
            QUARNEL_TRY_VERIFY((pressEnter(console), end));
            QCOMPARE(end->exitStatus, std::optional<int>(status));
            QVERIFY(end->lastLines.isEmpty());
            QUARNEL_TRY_VERIFY(!run.anyProcessLeft());
            return;
        }
        QUARNEL_TRY_VERIFY(end);
        QCOMPARE(end->exitStatus, std::optional<int>(status));
        QVERIFY(!workersLeft);
        // Its output went to its console, not into what the front end inherited.
        QCOMPARE(dir.read(u"redirected"_s), QByteArray());
        if (status == 0) {
            QVERIFY(end->lastLines.isEmpty());
            QUARNEL_TRY_VERIFY(!run.anyProcessLeft());
            return;
        }
        // Told at once, while the console waits for its key.
        QCOMPARE(end->lastLines, u"The console window of analyze.bat shows what it printed. It "
                                 u"stays open until a key is pressed."_s);
        QUARNEL_TRY_VERIFY(!consoleWindows(console).empty());
        QVERIFY(run.anyProcessLeft());
        // Pressed again until the console closes, as a person would: a key that comes before
        // the pause reads may be dropped.
        QUARNEL_TRY_VERIFY((pressEnter(console), !run.anyProcessLeft()));
    }
};

QTEST_GUILESS_MAIN(WindowsConsoleTest)
#include "tst_windowsconsole.moc"
