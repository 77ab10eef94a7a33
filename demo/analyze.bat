@echo off
rem DEMONSTRATION ANALYZER - it does not analyse anything.
rem
rem It stands in for a real analyzer so that the Quarnel Frontend can be tried out: it checks
rem that the firmware file exists, then writes the same made-up media code table for every
rem firmware into fe_input.dat in the current directory (the program directory).
rem
rem Usage: analyze.bat "FIRMWARE_PATH"
rem
rem The table is demo-table.dat beside this file, the 54-byte records of fe_input.dat: it is
rem copied under a temporary name and then renamed, with nothing but cmd.exe's own commands.
setlocal EnableExtensions DisableDelayedExpansion

if "%~1"=="" (
    echo analyze.bat: expected one argument, the firmware path 1>&2
    exit /b 1
)
if not "%~2"=="" (
    echo analyze.bat: expected only one argument, the firmware path 1>&2
    exit /b 1
)
if not exist "%~1" (
    echo analyze.bat: no such firmware file: "%~1" 1>&2
    exit /b 1
)

echo Demonstration analyzer: this does not really analyse the firmware.
echo Firmware: "%~1"

rem The front end shows a waiting state while the analyzer runs; let it be seen.
ping -n 2 127.0.0.1 >nul

rem The front end reads fe_input.dat as soon as it appears, so it must only appear complete:
rem write it under another name, then rename it.
set "QUARNEL_DEMO_TABLE=%~dp0demo-table.dat"
set "QUARNEL_DEMO_TMP=%CD%\fe_input.dat.tmp"
copy /b /y "%QUARNEL_DEMO_TABLE%" "%QUARNEL_DEMO_TMP%" >nul
if errorlevel 1 goto :writefailed
move /y "%QUARNEL_DEMO_TMP%" fe_input.dat >nul
if errorlevel 1 goto :writefailed

echo Wrote fe_input.dat with 12 made-up media codes.
exit /b 0

:writefailed
if exist "%QUARNEL_DEMO_TMP%" del "%QUARNEL_DEMO_TMP%"
echo analyze.bat: could not write fe_input.dat from demo-table.dat 1>&2
exit /b 1
