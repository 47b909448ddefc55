#pragma once
// The program's own texts as a user sees them, written out by hand so that
// the tests do not take them from the code they check.
#include <string>

inline const std::string BannerText = "\rGlimmet 1.0 for XCOM1/2 by J.Norrow\r\n\r\n";

inline const std::string UsageText =
    " GLIMMET.EXE [Option] [Command] PCK-File [Number [BMP-File]]\r\n"
    "\r\n"
    " Options :\r\n"
    "   -1  use XCOM1-Colors (default)\r\n"
    "   -2  use XCOM2-Colors\r\n"
    "\r\n"
    " Commands :\r\n"
    "   v   View all Pictures in PCK-File (default)\r\n"
    "   x   Extract all Pictures from PCK-File to BMP-Files\r\n"
    "   e   Extract a Picture from PCK-File to BMP-File\r\n"
    "   r   replace a Picture in PCK-File\r\n"
    "\r\n";

// The lines --help prints after the usage text, one per long option.
inline const std::string LongOptionsText =
    "   --help         Show this Text\r\n"
    "   --version      Show the Version only\r\n"
    "   --png          Use PNG-Files instead of BMP-Files\r\n"
    "   --check        Say which Pictures the TAB-File gets wrong\r\n"
    "   --rebuild-tab  Write the TAB-File anew from the PCK-File\r\n";

// What a numbered error prints: the usage text, then its error line.
inline std::string ErrorExit(int number, const std::string& message) {
  return UsageText + "Error " + std::to_string(number) + ": " + message + "\r\n";
}
