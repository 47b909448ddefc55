/*
 * Turns errors, set notices and progress into the text the user reads. PrintErrorLine chooses the
 * wording of a numbered error by the kind of file that was refused, while runtime errors and set
 * notices come back as finished lines for the caller to write. Progress takes a pair of calls:
 * PrintProgress leaves its line open and PrintDone ends it, so whatever is printed between them
 * lands on that same line.
 */
#include "frontend/Messages.h"

#include <array>

#include "base/Failures.h"
#include "base/Text.h"

// Besides answering --help and an empty command line, this is printed by RunUntilBreak ahead of
// the line of every numbered error. The empty last entry keeps what follows apart from the
// commands.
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

namespace {

// A PNG file's refusals name the file, whatever the number.
std::string PngMessage(ErrorNumber number, RefusedFile file, std::string_view text) {
  // Only the numbers whose usual words speak of a BMP file are reworded; the others keep the words
  // of ErrorMessage. For the reworded ones text must be the file name, even where the BMP wording
  // leaves text out.
  switch (number) {
    case ErrorNumber::NoBmpFile:
      // A damaged PNG and a file that is no PNG share one number, and so one exit status; file
      // alone tells them apart.
      return file == RefusedFile::DamagedPng ? JoinText("PNG-File ", text, " is damaged") : JoinText("No PNG-File ", text);
    case ErrorNumber::BmpWidthNot32: return JoinText("PNG-Width of ", text, " should be 32 pixels");
    case ErrorNumber::BmpHeightNot1To62: return JoinText("PNG-Height of ", text, " should be 1 to 62 pixels");
    default: return ErrorMessage(number, text);
  }
}

}  // namespace

std::string ErrorMessage(ErrorNumber number, std::string_view text) {
  switch (number) {
    case ErrorNumber::FileNotFound: return JoinText("File ", text, " not found.");
    case ErrorNumber::UnknownOption: return JoinText("Unknown Option ", text);
    case ErrorNumber::UnknownCommand: return JoinText("Unknown Command ", text);
    case ErrorNumber::NotANumber: return JoinText(text, " isn`t a Number ");
    case ErrorNumber::NumberNotFound: return JoinText("Number ", text, " not found ");
    case ErrorNumber::NoBmpFile: return JoinText("No BMP-File ", text);
    case ErrorNumber::BmpTypeNotSupported: return "BMP-Type not supported";
    case ErrorNumber::BmpWidthNot32: return "BMP-Width should be 32 pixels";
    case ErrorNumber::BmpHeightNot1To62: return "BMP-Height should be 1 to 62 pixels";
    case ErrorNumber::PictureDamaged: return JoinText("Picture ", text, " is damaged");
    case ErrorNumber::PckTooBigForTab: return "PCK-File too big for TAB-File";
    // For this number and the next the thrower has already built the whole message, so nothing is
    // put around it.
    case ErrorNumber::OtherColours: return std::string(text);
    case ErrorNumber::PaletteRefused: return std::string(text);
  }
  // Reached only by a number without a case above; its text then stands as the message.
  return std::string(text);
}

void PrintErrorLine(Console& console, const NumberedError& error) {
  // A sheet's error carries its finished message. The last branch takes every kind that is neither
  // Bmp nor Sheet, so a new RefusedFile value would get PNG words until it has a branch here.
  const std::string message = error.File == RefusedFile::Bmp     ? ErrorMessage(error.Number, error.Text)
                              : error.File == RefusedFile::Sheet ? error.Text
                                                                 : PngMessage(error.Number, error.File, error.Text);
  // The number shown is also the exit status that RunUntilBreak returns for this error.
  PrintLine(console, "Error " + NumberText(static_cast<int>(error.Number)) + ": " + message);
  if (!error.Hint.empty()) PrintLine(console, error.Hint);
}

std::string RuntimeErrorLine(const FileError& error) {
  // The code is padded to three digits: 5 is shown as 005.
  return WithLineEnd("Runtime error " + ZeroPad(error.Code, 3, '0') + " at " + error.Operation + " " + error.Name + ".");
}

std::string SetNoticeLine(SetNotice notice, std::string_view pckName, std::string_view journalName) {
  switch (notice) {
    case SetNotice::Waiting:
      return WithLineEnd(JoinText("Waiting for ", pckName, ", which another run is using."));
    case SetNotice::Restored:
      return WithLineEnd(JoinText("Restored ", pckName, JoinText(" from ", journalName, ".")));
    case SetNotice::Ignored:
      return WithLineEnd(JoinText("Ignored ", journalName, JoinText(": it does not fit ", pckName, ".")));
  }
  return "";
}

std::string InternalFailureLine(std::string_view what) {
  // The FileError is only a carrier for the three parts and is not thrown; what takes the place of
  // the file name.
  return RuntimeErrorLine(FileError{InternalFailureCode, "run", std::string(what)});
}

// Each text goes out in one write, so a picture costs the console two calls.
void PrintProgress(Console& console, std::string_view verb, std::string_view name, std::string& text) {
  text.assign(verb).append(name).append(" ... ");
  Print(console, text);
}

void PrintProgress(Console& console, std::string_view verb, std::string_view name) {
  std::string text;
  PrintProgress(console, verb, name, text);
}

// The line made once: x prints it after every picture.
void PrintDone(Console& console) {
  static const std::string done = WithLineEnd("Done.");
  Print(console, done);
}
