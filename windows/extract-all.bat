@echo off
rem extract-all.bat [-2] FOLDER extracts every sprite set of FOLDER to BMP
rem files: each set is copied into a folder of its own in the current
rem folder, named after the set, and extracted there. FOLDER is only read.
rem -2 gives the sets the colours of the second game.
setlocal EnableDelayedExpansion
set glimmet=%~dp0glimmet.exe
set option=
if "%~1"=="-2" (
  set option=-2
  shift
)
if "%~1"=="" echo Usage: extract-all.bat [-2] FOLDER& exit /b 2
if not exist "%~1\*.PCK" echo No PCK file in "%~1".& exit /b 1
set status=0
set here=%CD%
rem From inside FOLDER: wine's cmd finds no file for a quoted "FOLDER\*.PCK".
pushd "%~1"
for %%f in (*.PCK) do (
  mkdir "%here%\%%~nf" 2>nul
  copy /y "%%f" "%here%\%%~nf\" >nul
  if exist "%%~nf.TAB" copy /y "%%~nf.TAB" "%here%\%%~nf\" >nul
  "%glimmet%" !option! x "%here%\%%~nf\%%f"
  if errorlevel 1 (
    echo %%f: GLIMMET ended with status !errorlevel!
    set status=1
  )
)
popd
exit /b %status%
