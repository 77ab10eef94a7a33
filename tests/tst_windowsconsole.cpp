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

// A back end in its console window, run there by the console host: the status that the run
// reports, what it printed kept as the console showed it, the console held after a failure
// and answered with a key as a person does, also when the front end was started with its
// standard handles redirected into a file.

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
        QTest::addColumn<QString>("printed"); // the line that the back end echoes
        const QString line = u"printed by the back end"_s;
        for (const int status : {0, 1, 3, 255, 256, -1})
            QTest::addRow("exit status %d", status) << status << false << line;
        QTest::newRow("success, handles redirected") << 0 << true << line;
        QTest::newRow("failure, handles redirected") << 3 << true << line;
        // Written in the console's code page, read back in the system's 8-bit one.
        QTest::newRow("failure, letters beyond ASCII") << 3 << false << u"Grüße, café"_s;
    }
    void statusAndHold()
    {
        QFETCH(int, status);
        QFETCH(bool, redirected);
        QFETCH(QString, printed);
        ProgramDirFixture dir;
        const std::wstring wide = printed.toStdWString();
        std::string console(wide.size() * 2, '\0');
        console.resize(
            size_t(WideCharToMultiByte(GetOEMCP(), 0, wide.data(), int(wide.size()), console.data(),
                                       int(console.size()), nullptr, nullptr)));
        dir.writeBackend(ProgramDirFixture::analyzer(),
                         "echo " + QByteArray::fromStdString(console) + "\r\n" +
                             ProgramDirFixture::exitWith(status));
        std::optional<RedirectedHandles> handles;
        if (redirected) {
            handles.emplace(dir.file(u"redirected"_s));
            QVERIFY(handles->isValid());
        }
        BackendRun run;
        const auto stop = qScopeGuard([&run] { run.stop(); });
        std::optional<RunOutcome> outcome;
        connect(&run, &BackendRun::finished, this, [&](const RunOutcome &told) { outcome = told; });
        QVERIFY(!run.start(Backend::Analyzer, {u"C:\\fw.bin"_s}, ProgramDir(),
                           {u"cmd.exe"_s, false}, LateStart::Fails));
        // Told at once, also while a failed console waits for its key.
        QUARNEL_TRY_VERIFY(outcome);
        QCOMPARE(outcome->kind, RunOutcome::Kind::Ended);
        QCOMPARE(outcome->end.exitStatus, std::optional<int>(status));
        // What it printed is kept, as the console showed it, and never went into what the
        // front end inherited.
        QCOMPARE(outcome->end.lastLines, printed);
        QVERIFY(outcome->end.output);
        QCOMPARE(QString::fromLocal8Bit(*outcome->end.output), printed + u"\r\n"_s);
        QCOMPARE(dir.read(u"redirected"_s), QByteArray());
        if (status == 0) {
            QUARNEL_TRY_VERIFY(!run.anyProcessLeft());
            return;
        }
        QUARNEL_TRY_VERIFY(!consoleWindows(u"analyze.bat"_s).empty());
        QVERIFY(run.anyProcessLeft());
        // Pressed again until the console closes, as a person would: a key that comes before
        // the wait for it is dropped.
        QUARNEL_TRY_VERIFY((pressEnter(u"analyze.bat"_s), !run.anyProcessLeft()));
    }
};

QTEST_GUILESS_MAIN(WindowsConsoleTest)
#include "tst_windowsconsole.moc"
