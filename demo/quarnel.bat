@echo off
rem DEMONSTRATION PATCHER - it does not patch anything.
rem
rem It stands in for a real patcher so that the Quarnel Frontend can be tried out: it shows
rem config.pl as the front end wrote it (in the current directory, the program directory)
rem and writes an unchanged copy of the firmware to the output path. Perl may well be
rem missing on Windows, so config.pl is shown as it is rather than read.
rem
rem Usage: quarnel.bat "FIRMWARE_PATH" "OUTPUT_PATH"
setlocal EnableExtensions DisableDelayedExpansion

if "%~2"=="" (
    echo quarnel.bat: expected two arguments, the firmware path and the output path 1>&2
    goto :failed
)
if not exist "%~1" (
    echo quarnel.bat: no such firmware file: "%~1" 1>&2
    goto :failed
)
if not exist config.pl (
    echo quarnel.bat: no config.pl in the current directory 1>&2
    goto :failed
)

echo Demonstration patcher: this does not really patch the firmware.
echo Firmware: "%~1"
echo Output:   "%~2"
echo.
echo config.pl as the front end wrote it:
type config.pl
echo.

rem copy refuses to copy a file onto itself, and the copy would be the same bytes anyway.
if /i "%~f1"=="%~f2" (
    echo The output is the firmware file itself; it was left as it is.
) else (
    copy /b /y "%~1" "%~2" >nul
    if errorlevel 1 (
        echo quarnel.bat: cannot write the output file: "%~2" 1>&2
        goto :failed
    )
    echo Wrote an unchanged copy of the firmware to the output path.
)

echo Nothing was changed: this is only a demonstration patcher.
pause
exit /b 0

:failed
pause
exit /b 1
