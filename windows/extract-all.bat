@echo off
rem extract-all.bat [--png] [-1 or -2] FOLDER ... extracts every sprite set
rem in each FOLDER and in the folders below it into the current folder:
rem glimmet.exe x with --out, each set into a folder of its own at its place
rem below FOLDER. The FOLDERs are only read. --png writes PNG files in
rem place of BMP files, -2 gives the sets the colours of the second game;
rem the options may stand anywhere. Ends with glimmet.exe's status.
setlocal
set "png="
set "colours="
set "folders="
:next
if "%~1"=="" goto run
if "%~1"=="/?" goto help
if /i "%~1"=="--png" goto png
if "%~1"=="-1" goto colours
if "%~1"=="-2" goto colours
set "word=%~1"
if "%word:~0,1%"=="-" goto unknown
rem A last "\" would escape the quote after it: C:\Games\UFO\ becomes
rem C:\Games\UFO, and the root C:\ becomes C:\. so that it stays the root.
if not "%word:~-1%"=="\" goto folder
if "%word:~-2,1%"==":" goto root
set "word=%word:~0,-1%"
goto folder
:root
set "word=%word%."
:folder
set folders=%folders% "%word%"
shift
goto next
:png
set "png=--png"
shift
goto next
:colours
set "colours=%~1"
shift
goto next
:run
if not defined folders goto usage
"%~dp0glimmet.exe" %png% --out=. %colours% x %folders%
exit /b %errorlevel%
:unknown
echo extract-all.bat: no option %word%
call :usage
exit /b 2
:help
call :usage
exit /b 0
:usage
echo Usage: extract-all.bat [--png] [-1 or -2] FOLDER ...
echo Extracts every sprite set in each FOLDER and in the folders below it
echo into the current folder, each set into a folder of its own at its place
echo below FOLDER; FOLDER itself is only read. --png writes PNG files in
echo place of BMP files, -2 gives the sets the colours of the second game
echo (TFTD). The options may stand anywhere.
exit /b 2
