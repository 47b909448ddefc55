/*
 * Words the notes and hints that follow a user's slip, and decides when they apply. The text
 * builders only return a string; the functions whose names begin with Note test their condition
 * and print to the console, staying silent when it does not hold. CheckColours throws instead, and
 * AddSetHint fills in an error that its caller already holds. The colour functions read a
 * PaletteCheck, so they belong after the picture file has been read.
 */
#include "frontend/SlipLines.h"

#include "archive/CodeWalk.h"
#include "base/Text.h"
#include "frontend/CheckMessages.h"
#include "platform/Files.h"

namespace {

// The 64-bit operand is needed: shifting a 32-bit one by 32 places would be undefined.
constexpr std::uint64_t MostWalkedPck = std::uint64_t{1} << 32;

std::string GameNumber(Game game) { return game == Game::Xcom2 ? "2" : "1"; }

}  // namespace

std::string OtherColoursMessage(std::string_view pictureName, Game other, bool paletteFromFile) {
  const std::string j = GameNumber(other);
  return std::string(pictureName) + " has the XCOM" + j + " colours: put -" + j + " first" +
         (paletteFromFile ? ", without --palette." : ".");
}

// The one flag switches noun, verb and pronoun together, so a count of 1 reads in the singular
// throughout, and 0 would read as a plural.
std::string LackingColoursNote(std::string_view pictureName, std::uint64_t pixels, std::string_view palette) {
  const bool one = pixels == 1;
  return "Note: " + NumberText(static_cast<std::int64_t>(pixels)) + (one ? " pixel of " : " pixels of ") +
         std::string(pictureName) + (one ? " has a colour" : " have colours") + " that " + std::string(palette) +
         " lacks; " + (one ? "it" : "they") + " became index 0.";
}

// A palette file wins over the game option, in the same order in which the run's colours are
// chosen.
std::string PaletteWords(const RunSettings& settings) {
  if (!settings.PaletteFile.empty()) return "the palette of " + settings.PaletteFile;
  return "the XCOM" + GameNumber(settings.PaletteChoice) + " palette";
}

// Throws before the caller has planned any change, so a sheet in the wrong colours leaves the set
// as it was. The game named is the one not chosen: a run with Xcom1 is told to put -2 first.
void CheckColours(const PaletteCheck& colours, std::string_view name, const RunSettings& settings) {
  if (colours.DrawnForOther())
    throw NumberedError{ErrorNumber::OtherColours,
                        OtherColoursMessage(name, OtherGame(settings.PaletteChoice), !settings.PaletteFile.empty())};
}

void NoteLackingColours(const PaletteCheck& colours, std::string_view name, const RunSettings& settings,
                        Console& console) {
  if (colours.Lacking() > 0) PrintLine(console, LackingColoursNote(name, colours.Lacking(), PaletteWords(settings)));
}

std::string MissingTabNote(const SpriteFiles& files, std::uint64_t walked) {
  return "Note: there is no " + files.Tab + ", so " + files.Pck + " is read as one picture; a walk of its codes finds " +
         NumberText(static_cast<std::int64_t>(walked)) + ". glimmet --rebuild-tab " + files.Pck +
         " writes a TAB file for them.";
}

std::string CheckTabHint(const SpriteFiles& files) {
  return "glimmet --check " + files.Pck + " says whether " + files.Tab + " describes " + files.Pck +
         "; glimmet --rebuild-tab " + files.Pck + " writes one that does.";
}

std::string PictureCountHint(const SpriteFiles& files, std::uint64_t count) {
  return files.Pck + " holds " + Pictures(count) + ".";
}

std::string UnreadOptionNote(std::string_view word) {
  return "Note: " + std::string(word) + " is not read here: -1 and -2 come before the command.";
}

// Words are compared whole, so "-12" passes without a note, and a word given twice is noted twice.
void NoteUnreadOptions(std::span<const std::string> unread, Console& console) {
  for (const std::string& word : unread)
    if (word == "-1" || word == "-2") PrintLine(console, UnreadOptionNote(word));
}

void NoteUnreadOutput(const RunSettings& settings, Console& console) {
  if (!settings.OutputFolder.empty())
    PrintLine(console, "Note: --out is not read here: only x and e write picture files.");
}

std::string FolderWordHint(std::string_view word) {
  return std::string(word) + " is a folder: x, --check and --rebuild-tab take folders; v, e and r take one set.";
}

void NoteMissingTab(OpenedSet& set, Console& console) {
  // Beyond 4 GiB a PCK file without a TAB file is one picture whatever it
  // holds, since a TAB file's offsets end at 32 bits: no walk for it.
  // A TAB file that stands but could not be read is there all the same.
  const std::uint64_t pckSize = PckSizeOf(set);
  // The cheap tests come first, so that a set with its TAB file, or with too large a PCK file,
  // costs no walk. A size of exactly 4 GiB is still walked.
  if (!set.Index.IndexMissing || set.Tab || pckSize > MostWalkedPck) return;
  FileSource pck(set.Pck);
  std::uint64_t walked = 0;
  // The callback counts the pictures and keeps nothing of them.
  WalkCodes(pck, pckSize, [&walked](const WalkedPicture&) { ++walked; });
  // A walk that finds 0 or 1 pictures does not contradict reading the file as one picture, so
  // there is nothing to tell.
  if (walked > 1) PrintLine(console, MissingTabNote(set.Files, walked));
}

// Changes the error in place and touches only its hint; number and message stay as thrown. An
// error with any other number keeps the hint it came with. The set must still be at hand, because
// the count and the file names come from it.
void AddSetHint(NumberedError& error, const OpenedSet& set) {
  if (error.Number == ErrorNumber::NumberNotFound) error.Hint = PictureCountHint(set.Files, set.Index.Count);
  if (error.Number == ErrorNumber::PictureDamaged) error.Hint = CheckTabHint(set.Files);
}
