// quarnel-backend-console.exe: the first program of a back end's console window on Windows,
// which does there what tee and the shell around the back end do on Linux. It runs the back
// end's cmd.exe line in its console, whose input, output and error stay the back end's own (a
// pipe would make a program buffer its output and refuse it the console's own calls); once it
// has ended, copies what the console shows into the run's record and records the exit status,
// and, where someone sees the window, keeps it open after a failure until a key is pressed.
//
//   quarnel-backend-console.exe RUN_FOLDER hold|capture
//
// RUN_FOLDER holds "command", the cmd.exe command line, and for hold "note", the line shown
// after a failure, both in UTF-8; it gets "output", the console's text in the system's ANSI
// code page, and "status", the exit status. This program ends with that status too.
// It uses the system alone, no Qt, so that it starts at once and needs no library beside it.

#include <cstdint>
#include <string>
#include <string_view>

#include <windows.h>

namespace {

std::wstring fromUtf8(std::string_view text)
{
    if (text.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

std::string readFile(const std::wstring &path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

// Whether the file now holds exactly these bytes.
bool writeFile(const std::wstring &path, std::string_view bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool whole = true;
    while (whole && !bytes.empty()) {
        DWORD written = 0;
        whole =
            WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written > 0;
        bytes.remove_prefix(written);
    }
    CloseHandle(file);
    return whole;
}

// The status appears whole or not at all: the front end may read it at any moment.
void recordStatus(const std::wstring &folder, DWORD status)
{
    const std::wstring part = folder + L"\\status.part";
    if (writeFile(part, std::to_string(int32_t(status)) + "\r\n"))
        MoveFileExW(part.c_str(), (folder + L"\\status").c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::string toAnsi(const std::wstring &wide)
{
    if (wide.empty())
        return {};
    const int length =
        WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), out.data(), length, nullptr,
                        nullptr);
    return out;
}

// Room for the back end's lines in the console, so that what it printed stays to be recorded.
constexpr SHORT keptRows = 9999;

void makeRoom(HANDLE console)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(console, &info) && info.dwSize.Y < keptRows)
        SetConsoleScreenBufferSize(console, COORD{info.dwSize.X, keptRows});
}

// What the console shows, up to its cursor: each row a line, without the spaces that pad it.
std::wstring consoleText(HANDLE console)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(console, &info) || info.dwSize.X <= 0)
        return {};
    const DWORD width = DWORD(info.dwSize.X);
    const DWORD rows = DWORD(info.dwCursorPosition.Y) + (info.dwCursorPosition.X > 0 ? 1 : 0);
    std::wstring cells(size_t(width) * rows, L' ');
    DWORD read = 0;
    if (rows > 0 && !ReadConsoleOutputCharacterW(console, cells.data(), DWORD(cells.size()),
                                                 COORD{0, 0}, &read))
        return {};
    std::wstring text;
    for (DWORD row = 0; row < rows; ++row) {
        std::wstring_view line(cells.data() + size_t(row) * width, width);
        while (!line.empty() && (line.back() == L' ' || line.back() == L'\0'))
            line.remove_suffix(1);
        text.append(line);
        text.append(L"\r\n");
    }
    return text;
}

// Waits for a key pressed in the console, not one typed before the wait began.
void waitForKey(HANDLE input)
{
    FlushConsoleInputBuffer(input);
    INPUT_RECORD event{};
    DWORD read = 0;
    while (ReadConsoleInputW(input, &event, 1, &read))
        if (read == 1 && event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown)
            return;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 3)
        return 1;
    const std::wstring folder = argv[1];
    const bool hold = std::wstring_view(argv[2]) == L"hold";
    // Ctrl+C is the back end's to answer; this program records what follows.
    SetConsoleCtrlHandler(nullptr, TRUE);

    std::wstring commandLine = fromUtf8(readFile(folder + L"\\command"));
    if (commandLine.empty())
        return 1;
    HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    makeRoom(console);
    // The back end gets this console as its own: its input, output and error stay the console.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    DWORD status = 1;
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &started)) {
        CloseHandle(started.hThread);
        WaitForSingleObject(started.hProcess, INFINITE);
        GetExitCodeProcess(started.hProcess, &status);
        CloseHandle(started.hProcess);
    } else {
        // The system's own words for why, in its language.
        const DWORD error = GetLastError();
        wchar_t *reason = nullptr;
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                           FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t *>(&reason), 0, nullptr);
        const std::wstring text = std::wstring(L"cmd.exe: ") + (reason ? reason : L"") + L"\r\n";
        if (reason)
            LocalFree(reason);
        DWORD written = 0;
        WriteConsoleW(console, text.data(), DWORD(text.size()), &written, nullptr);
    }
    // The record is whole before the status tells the front end to read it.
    writeFile(folder + L"\\output", toAnsi(consoleText(console)));
    recordStatus(folder, status);
    if (hold && status != 0) {
        const std::wstring note = L"\r\n" + fromUtf8(readFile(folder + L"\\note")) + L"\r\n";
        DWORD written = 0;
        WriteConsoleW(console, note.data(), DWORD(note.size()), &written, nullptr);
        HANDLE keyboard =
            CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
        if (keyboard != INVALID_HANDLE_VALUE)
            waitForKey(keyboard);
    }
    return int(status);
}
