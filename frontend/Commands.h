#pragma once
// The commands: what each needs before it runs, and what runs it, one entry
// per command. RunProgram reads the command line, asks the command's entry
// what to read and load, opens the set as the entry says and hands it to
// the entry's Run.
#include <optional>
#include <string_view>

#include "archive/OpenSet.h"
#include "base/Console.h"
#include "frontend/RunSettings.h"
#include "pc/EmulatedPc.h"

struct Command {
  CommandChoice Choice;
  // How messages name it: "v", "--check".
  std::string_view Name;
  // Only a command that writes the set opens it for writing: a read-only
  // sprite set is found, measured and can be shown, extracted or checked.
  SetUse Use;
  // The Number and the picture file after the PCK-File are read (e, r).
  bool ReadsNumber = false;
  // It writes or reads picture files: with --png, libpng is loaded before
  // the set is opened.
  bool PictureFiles = false;
  // It writes picture files (x, e, --sheet x): --out goes with it.
  bool WritesPictureFiles = false;
  // It takes several sets and folders, each PCK-File word after the first
  // among them.
  bool SeveralSets = false;
  // No word after the PCK-File is read: the -1 and -2 there get a note.
  bool ReadsNoMoreWords = false;
  // It shows or matches colours: --palette goes with it.
  bool UsesColours = false;
  // --check and --rebuild-tab say what a walk of the codes finds
  // themselves, and their errors get no hint about the set.
  bool SaysWhatTheWalkFinds = false;
  // What it becomes with --sheet; none where --sheet does not go with it.
  std::optional<CommandChoice> WithSheet = std::nullopt;
  // Runs it on the opened set; returns the exit status of a command that
  // ends without an error.
  int (*Run)(const RunSettings& settings, OpenedSet& set, Console& console, EmulatedPc& pc) = nullptr;
};

const Command& CommandOf(CommandChoice choice);
