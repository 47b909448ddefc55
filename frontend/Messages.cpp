#include "frontend/Messages.h"

#include <array>

#include "platform/Text.h"

void ShowUsage(Console& console) {
  static constexpr std::array<std::string_view, 12> Lines = {
      " GLIMMET.EXE [Option] [Command] PCK-File [Number [BMP-File]]",
      "",
      " Options :",
      "   -1  use XCOM1-Colors (default)",
      "   -2  use XCOM2-Colors",
      "",
      " Commands :",
      "   v   View all Pictures in PCK-File (default)",
      "   x   Extract all Pictures from PCK-File to BMP-Files",
      "   e   Extract a Picture from PCK-File to BMP-File",
      "   r   replace a Picture in PCK-File",
      "",
  };
  for (const std::string_view line : Lines) PrintLine(console, line);
}

std::string ErrorMessage(int number, std::string_view text) {
  switch (number) {
    case 1: return JoinText("File ", text, " not found.");
    case 2: return JoinText("Unknown Option ", text);
    case 3: return JoinText("Unknown Command ", text);
    case 4: return JoinText(text, " isn`t a Number ");
    case 5: return JoinText("Number ", text, " not found ");
    case 6: return JoinText("No BMP-File ", text);
    case 7: return "BMP-Type not supported";
    case 8: return "BMP-Width should be 32 pixels";
    case 9: return "BMP-Height should be 1 to 62 pixels";
    case 10: return JoinText("Picture ", text, " is damaged");
    case 11: return "PCK-File too big for TAB-File";
    default: return LeftPart(text, MaxTextLength);
  }
}

void PrintErrorLine(Console& console, const NumberedError& error) {
  PrintLine(console, "Error " + NumberText(error.Number) + ": " + ErrorMessage(error.Number, error.Text));
}

std::string RuntimeErrorLine(const FileError& error) {
  return WithLineEnd("Runtime error " + ZeroPad(error.Code, 3, '0') + " at " + error.Operation + " " + error.Name + ".");
}
