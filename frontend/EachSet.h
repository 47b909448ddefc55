#pragma once
// A command run once for each of several sets (frontend/SetWords.h).
#include <functional>

#include "base/Console.h"
#include "frontend/RunSettings.h"
#include "frontend/SetWords.h"

// Runs runOne for each set in turn, with settings placed for it
// (PlaceSet). Each set's output begins with the line "NAME.pck:"; a numbered
// error prints its line (and its hint) without the usage text, and it or a
// failed file operation ends that set alone. Ctrl-C ends the whole run, as
// does any other failure. Last comes "N sets: M done, K failed." (for
// --check "N sets: M described, K not."). Returns the status of the first
// set that failed, 0 when none did.
int RunEachSet(const SetWords& sets, const RunSettings& settings, Console& console,
               const std::function<int(RunSettings&)>& runOne);
