#include "platform/console/console.h"

#include <QString>

#include <cstdio>

#include <io.h>

#include <windows.h>

#include <shellapi.h>

QStringList programArguments(int, char *[])
{
    // The 8-bit argv loses what the code page cannot hold: read the UTF-16 command line.
    QStringList arguments;
    int count = 0;
    wchar_t **words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!words)
        return arguments;
    arguments.reserve(count);
    for (int i = 0; i < count; ++i)
        arguments.append(QString::fromWCharArray(words[i]));
    LocalFree(words);
    return arguments;
}

void attachParentConsole()
{
    // A stream that already goes somewhere (a file, a pipe) stays there.
    const auto unset = [](DWORD which) {
        const HANDLE handle = GetStdHandle(which);
        return handle == nullptr || handle == INVALID_HANDLE_VALUE;
    };
    const bool outputUnset = unset(STD_OUTPUT_HANDLE);
    const bool errorUnset = unset(STD_ERROR_HANDLE);
    if ((!outputUnset && !errorUnset) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (outputUnset)
        std::freopen("CONOUT$", "w", stdout);
    if (errorUnset)
        std::freopen("CONOUT$", "w", stderr);
}

void printText(std::FILE *stream, const QString &text)
{
    std::fflush(stream);
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        DWORD written = 0;
        WriteConsoleW(handle, reinterpret_cast<const wchar_t *>(text.utf16()), DWORD(text.size()),
                      &written, nullptr);
        return;
    }
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}
