@echo off
rem DEMONSTRATION ANALYZER - it does not analyse anything.
rem
rem It stands in for a real analyzer so that the Quarnel Frontend can be tried out: it checks
rem that the firmware file exists, then writes the same made-up media code table for every
rem firmware into fe_input.dat in the current directory (the program directory).
rem
rem Usage: analyze.bat "FIRMWARE_PATH"
rem
rem The table is the ::REC lines at the end of this file, one record each:
rem code;label;kind;mask (mask in decimal: bit 0 1x, 1 2x/2.4x, 2 4x, 3 6x, 4 8x).
rem PowerShell pads code and label with spaces to 32 and 20 bytes and writes the mask as one
rem byte, giving the 54-byte records of fe_input.dat.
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
set "QUARNEL_DEMO_SELF=%~f0"
set "QUARNEL_DEMO_TMP=%CD%\fe_input.dat.tmp"
powershell -NoProfile -NonInteractive -Command "$ErrorActionPreference = 'Stop'; $b = New-Object System.Collections.Generic.List[byte]; foreach ($l in Get-Content -LiteralPath $env:QUARNEL_DEMO_SELF) { if ($l.StartsWith('::REC ')) { $f = $l.Substring(6).Split(';'); $b.AddRange([Text.Encoding]::ASCII.GetBytes($f[0].PadRight(32) + $f[1].PadRight(20) + $f[2])); $b.Add([byte][int]$f[3]) } }; [IO.File]::WriteAllBytes($env:QUARNEL_DEMO_TMP, $b.ToArray())"
if errorlevel 1 goto :writefailed
move /y "%QUARNEL_DEMO_TMP%" fe_input.dat >nul
if errorlevel 1 goto :writefailed

echo Wrote fe_input.dat with 12 made-up media codes.
exit /b 0

:writefailed
if exist "%QUARNEL_DEMO_TMP%" del "%QUARNEL_DEMO_TMP%"
echo analyze.bat: could not write fe_input.dat 1>&2
exit /b 1

::REC DEMO_PR01;Demo Disc 4x    +R/W;+;7
::REC DEMO_PR02;Demo Disc 8x    +R/W;+;31
::REC DEMO_PR03;Sample Disc 2.4x+R/W;+;3
::REC DEMO_PR04;Demo Archive 8x +R/W;+;231
::REC DEMO_PRW01;Demo Rewrite 4x +R/W;-;5
::REC DEMO_R01;Demo Disc 4x    -R;-;7
::REC DEMO_R02;Demo Disc 8x      -R;-;31
::REC DEMO_R03;Sample Disc 2x  -R;-;35
::REC DEMO_R04;Demo Budget 1x    -R;-;1
::REC DEMO_RW01;Demo Rewrite 2x  -RW;-;3
::REC DEMO_RW02;Demo Rewrite 4x  -RW;-;7
::REC DEMO_RW03;Sample Rewrite   -RW;-;79
