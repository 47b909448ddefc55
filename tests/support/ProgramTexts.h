#pragma once
// The program's own texts as a user sees them, written out by hand so that
// the tests do not take them from the code they check.
#include <cstdint>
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
    "   --help           Show this Text\r\n"
    "   --version        Show the Version only\r\n"
    "   --png            Use PNG-Files instead of BMP-Files\r\n"
    "   --palette=FILE   Use the Colors of FILE (FILE:K: its Palette K)\r\n"
    "   --sheet[=C]      x and r: all Pictures in one Sheet-File, C (8) to a Row\r\n"
    "   --cell-height=H  Sheet-Cells H Pixels high (default: the tallest Picture)\r\n"
    "   --out=DIR        Write the Picture-Files of x and e into DIR\r\n"
    "   --check          Say which Pictures the TAB-File gets wrong\r\n"
    "   --rebuild-tab    Write the TAB-File anew from the PCK-File\r\n";

// What a numbered error prints: the usage text, then its error line.
inline std::string ErrorExit(int number, const std::string& message) {
  return UsageText + "Error " + std::to_string(number) + ": " + message + "\r\n";
}

// The last line of --help, and the line after error 1 for a PCK-File that
// is a long option.
inline const std::string LongOptionsFirstText = "Long options come before -1, -2 and the command.\r\n";

// The note of v and x for a word after the PCK-File that is -1 or -2.
inline std::string UnreadOptionNoteText(const std::string& word) {
  return "Note: " + word + " is not read here: -1 and -2 come before the command.\r\n";
}

// The note of a set base without a TAB file whose PCK file holds walked > 1
// pictures.
inline std::string MissingTabNoteText(const std::string& base, std::uint64_t walked) {
  return "Note: there is no " + base + ".tab, so " + base + ".pck is read as one picture; a walk of its codes finds " +
         std::to_string(walked) + ". glimmet --rebuild-tab " + base + ".pck writes a TAB file for them.\r\n";
}

// The line after error 10 for the set base.
inline std::string CheckTabHintText(const std::string& base) {
  const std::string pck = base + ".pck";
  return "glimmet --check " + pck + " says whether " + base + ".tab describes " + pck + "; glimmet --rebuild-tab " +
         pck + " writes one that does.\r\n";
}

// The line after error 5 for the set base of count pictures.
inline std::string PictureCountText(const std::string& base, std::uint64_t count) {
  return base + ".pck holds " + std::to_string(count) + (count == 1 ? " picture.\r\n" : " pictures.\r\n");
}
