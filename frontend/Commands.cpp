/*
 * Holds the table that ties each command to its needs and to the function that runs it. CommandOf
 * looks an entry up by its Choice, and the caller reads the flags before it calls Run with the
 * opened set. The two small functions at the top only fit the TAB commands to the signature that
 * Run demands.
 */
#include "frontend/Commands.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "frontend/PictureCommands.h"
#include "frontend/SheetCommands.h"
#include "frontend/TabCommands.h"

namespace {

// The status comes from the check itself, so a run that ends without an error can still return
// something other than 0.
int CheckTab(const RunSettings&, OpenedSet& set, Console& console, EmulatedPc&) { return CheckTabFile(set, console); }

// RebuildTabFile reports no status; returning from it counts as success, and a failure has to
// leave as an exception.
int RebuildTab(const RunSettings&, OpenedSet& set, Console& console, EmulatedPc&) {
  RebuildTabFile(set, console);
  return 0;
}

// A flag left out of an entry keeps its default from Command, which is false. The designators must
// follow the order in which Command declares its fields. Entries are found by Choice, so their own
// order is free.
const std::array<Command, 8> Table = {{
    {.Choice = CommandChoice::View, .Name = "v", .Use = SetUse::Read, .ReadsNoMoreWords = true, .UsesColours = true,
     .Run = ViewPictures},
    {.Choice = CommandChoice::ExtractAll, .Name = "x", .Use = SetUse::Read, .PictureFiles = true,
     .WritesPictureFiles = true, .SeveralSets = true, .ReadsNoMoreWords = true, .UsesColours = true,
     .WithSheet = CommandChoice::ExtractSheet, .Run = ExtractAllPictures},
    {.Choice = CommandChoice::ExtractOne, .Name = "e", .Use = SetUse::Read, .ReadsNumber = true, .PictureFiles = true,
     .WritesPictureFiles = true, .UsesColours = true, .Run = ExtractOnePicture},
    {.Choice = CommandChoice::Replace, .Name = "r", .Use = SetUse::Write, .ReadsNumber = true, .PictureFiles = true,
     .UsesColours = true, .WithSheet = CommandChoice::ReplaceSheet, .Run = ReplaceOnePicture},
    {.Choice = CommandChoice::CheckTab, .Name = "--check", .Use = SetUse::Read, .SeveralSets = true,
     .SaysWhatTheWalkFinds = true, .Run = CheckTab},
    {.Choice = CommandChoice::RebuildTab, .Name = "--rebuild-tab", .Use = SetUse::Write, .SeveralSets = true,
     .SaysWhatTheWalkFinds = true, .Run = RebuildTab},
    {.Choice = CommandChoice::ExtractSheet, .Name = "--sheet x", .Use = SetUse::Read, .PictureFiles = true,
     .WritesPictureFiles = true, .SeveralSets = true, .ReadsNoMoreWords = true, .UsesColours = true,
     .Run = ExtractSheetFile},
    {.Choice = CommandChoice::ReplaceSheet, .Name = "--sheet r", .Use = SetUse::Write, .ReadsNumber = true,
     .PictureFiles = true, .UsesColours = true, .Run = ReplaceSheetFile},
}};

}  // namespace

// The reference points into the constant table and may be kept. A choice without an entry is a
// programming error, hence the logic_error, not a numbered one.
const Command& CommandOf(CommandChoice choice) {
  const auto command = std::find_if(Table.begin(), Table.end(), [choice](const Command& c) { return c.Choice == choice; });
  if (command == Table.end()) throw std::logic_error("no such command");
  return *command;
}
