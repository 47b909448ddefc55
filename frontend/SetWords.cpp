#include "frontend/SetWords.h"

#include <algorithm>
#include <set>
#include <utility>

#include "base/Text.h"
#include "frontend/FileNames.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/PathSeparators.h"

namespace {

// A path below a folder word as the program writes it.
std::string Native(std::string path) {
  std::replace(path.begin(), path.end(), '/', JoiningSeparator);
  return path;
}

bool NamesSet(const std::string& baseName) { return FileExists(JoinText(baseName, ".pck")); }

// Every set in the folder and below it, after the sets already in sets.
void AddFolderSets(const std::string& folder, std::vector<NamedSet>& sets) {
  // The PCK files' paths below the folder, their parts joined with "/" on
  // every system, so that the order is the same everywhere.
  std::vector<std::string> found;
  std::vector<std::string> waiting = {""};
  while (!waiting.empty()) {
    const std::string below = std::move(waiting.back());
    waiting.pop_back();
    for (FolderEntry& entry : ListFolder(JoinPath(folder, Native(below)))) {
      std::string path = below.empty() ? std::move(entry.Name) : below + "/" + entry.Name;
      if (entry.Kind == EntryKind::Folder)
        waiting.push_back(std::move(path));
      else if (entry.Kind == EntryKind::File && HasExtension(path, ".pck"))
        found.push_back(std::move(path));
    }
  }
  std::sort(found.begin(), found.end());
  // Two PCK files whose names differ only in the case of their extension
  // are one set: the name with ".pck" leads to one of them.
  std::set<std::string> seen;
  for (const std::string& path : found) {
    std::string below = Native(WithoutExtension(path));
    if (!seen.insert(below).second) continue;
    sets.push_back({JoinPath(folder, below), std::move(below)});
  }
}

}  // namespace

SetWords ReadSetWords(const std::vector<std::string>& words, std::size_t first) {
  SetWords named;
  std::size_t setWords = 0;
  // A command line that ends before the PCK-File names the set "".
  static const std::string none;
  for (std::size_t at = first; at == first || at < words.size(); ++at) {
    const std::string& word = at < words.size() ? words[at] : none;
    const std::string baseName = WithoutExtension(word);
    // -1 or -2 after the command, taken for the PCK-File, is a slip: the sets
    // after it would be extracted in colours that were not asked for.
    if (at == first && (word == "-1" || word == "-2") && !NamesSet(baseName)) {
      named.Sets.push_back({baseName, baseName});
      named.Unread.assign(words.begin() + static_cast<std::ptrdiff_t>(first) + 1, words.end());
      return named;
    }
    // The first word is a set even when there is none of its name: the run
    // then ends with error 1 for it, as a single set's does.
    if ((at == first && !IsFolder(word)) || NamesSet(baseName)) {
      named.Sets.push_back({baseName, std::string(FileNamePart(baseName))});
      ++setWords;
    } else if (IsFolder(word)) {
      AddFolderSets(word, named.Sets);
      named.Several = true;
    } else {
      named.Unread.push_back(word);
    }
  }
  named.Several = named.Several || setWords > 1;
  return named;
}

void PlaceSet(const NamedSet& set, bool several, RunSettings& settings) {
  settings.BaseName = set.BaseName;
  if (settings.Command == CommandChoice::ExtractSheet) {
    // A sheet is one file: it goes beside its PCK file, or into --out at
    // the folder of the set's path below its word.
    const std::string_view below = FolderPart(set.Below);
    settings.PictureFolder =
        !several || below.empty() || settings.OutputFolder.empty() ? settings.OutputFolder
                                                                    : JoinPath(settings.OutputFolder, below);
    return;
  }
  if (settings.Command != CommandChoice::ExtractAll) return;
  if (!several)
    settings.PictureFolder = settings.OutputFolder;
  else
    settings.PictureFolder = settings.OutputFolder.empty() ? set.BaseName : JoinPath(settings.OutputFolder, set.Below);
}
