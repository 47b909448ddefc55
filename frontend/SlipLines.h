#pragma once
// The lines that point a user's slip to its way out: a picture file in the
// other game's colours or with colours neither palette has, a set without its
// TAB file, an option in the wrong place, and what follows the errors that
// leave a user stuck. Each text is a whole line, without its line end.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "archive/OpenSet.h"
#include "archive/SpriteFiles.h"
#include "base/Console.h"
#include "base/Failures.h"
#include "base/GamePalette.h"
#include "bitmap/PaletteCheck.h"
#include "frontend/RunSettings.h"

// The message of error 14: "NAME has the XCOMj colours: put -j first.", j the
// number of other; with a palette from a file, whose colours the option -j
// does not bring back, "NAME has the XCOMj colours: put -j first, without
// --palette."
std::string OtherColoursMessage(std::string_view pictureName, Game other, bool paletteFromFile);

// "Note: N pixels of NAME have colours that PALETTE lacks; they became index
// 0." (for one pixel: "1 pixel of NAME has a colour ... it became ..."),
// PALETTE the words of PaletteWords.
std::string LackingColoursNote(std::string_view pictureName, std::uint64_t pixels, std::string_view palette);

// The palette of the run in words: "the XCOMk palette", k the number of the
// chosen game, or with --palette "the palette of FILE" (the value as given).
std::string PaletteWords(const RunSettings& settings);

// Error 14 when the picture file name, whose colours were counted by
// colours, is drawn in the other game's colours: put back without its
// option, it would become index 0 nearly everywhere.
void CheckColours(const PaletteCheck& colours, std::string_view name, const RunSettings& settings);

// After "Done.": the note of the pixels of the picture file name whose
// colour the run's palette lacks, if any.
void NoteLackingColours(const PaletteCheck& colours, std::string_view name, const RunSettings& settings,
                        Console& console);

// "Note: there is no NAME.tab, so NAME.pck is read as one picture; a walk of
// its codes finds M. glimmet --rebuild-tab NAME.pck writes a TAB file for
// them."
std::string MissingTabNote(const SpriteFiles& files, std::uint64_t walked);

// The line after error 10: "glimmet --check NAME.pck says whether NAME.tab
// describes NAME.pck; glimmet --rebuild-tab NAME.pck writes one that does."
std::string CheckTabHint(const SpriteFiles& files);

// The line after error 5: "NAME.pck holds N pictures."
std::string PictureCountHint(const SpriteFiles& files, std::uint64_t count);

// "Note: WORD is not read here: -1 and -2 come before the command."
std::string UnreadOptionNote(std::string_view word);

// The lines after error 2 for an option that does not go with the command.
inline constexpr std::string_view SheetOptionsPlaceLine = "--sheet goes with x and r, --cell-height with --sheet.";
inline constexpr std::string_view PaletteOptionPlaceLine = "--palette goes with v, x, e and r.";

// The line after error 1 for a PCK-File that is a long option, and the last
// line of --help.
inline constexpr std::string_view LongOptionsFirstLine = "Long options come before -1, -2 and the command.";

// For v and x: the note of each word that they do not read (those after the
// PCK-File, for x those that name neither a set nor a folder) that is "-1"
// or "-2".
void NoteUnreadOptions(std::span<const std::string> unread, Console& console);

// "Note: --out is not read here: only x and e write picture files.", where
// --out is given to a command that writes no picture file.
void NoteUnreadOutput(const RunSettings& settings, Console& console);

// The line after error 1 of v, e or r for a PCK-File word that names a
// folder: "NAME is a folder: x, --check and --rebuild-tab take folders; v, e
// and r take one set."
std::string FolderWordHint(std::string_view word);

// The note of a set without a TAB file whose PCK file (of at most 4 GiB) the
// walk of its codes finds to hold more than one picture. A TAB file that
// stands but could not be read gets none. Costs a walk of the PCK file, only
// without a TAB file.
void NoteMissingTab(OpenedSet& set, Console& console);

// The hint of an error from v, x, e or r on the opened set: after error 5
// the set's picture count, after error 10 the way to check and rebuild the
// TAB file.
void AddSetHint(NumberedError& error, const OpenedSet& set);
