#pragma once
// Running the built program as a user would (the sprite sets to run it on
// are in support/SpriteSets.h).
//
//   TempFolder folder;
//   WriteSpriteSet(folder / "SPRITES", {SolidPicture(1, 5), SolidPicture(2, 6)});
//   const GlimmetRun run = RunGlimmet(folder.Path(), {"x", "SPRITES"});
//   EXPECT_EQ(run.Stdout, BannerText + "Writing SPRIT001.bmp ... Done.\r\n" ...);
//   EXPECT_EQ(run.Status, 0);
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/ChildProcess.h"
#include "support/SpriteSets.h"

// What one run left behind on its way out.
struct GlimmetRun {
  std::string Stdout;  // exact bytes
  std::string Stderr;  // empty unless something went badly wrong (a sanitizer report, say)
  // The exit status, or minus the signal that ended the program; 126 when
  // the folder could not be entered or the file-size limit set, 127 when the
  // program could not be started.
  int Status = 0;
  // The most resident memory the program held, in kilobytes.
  long PeakMemoryKb = 0;
};

struct RunOptions {
  // Run as a user to whom only the permission bits for others apply: when
  // the tests run as root (who ignores permission bits), user and group 65534
  // (nobody) through setpriv; otherwise the tests' own user, for whom
  // SetModeForNobody puts the bits for others in the owner's place too. The
  // folder must let that user in: see ShareWithNobody.
  bool AsNobody = false;
  // Changes to the environment the program inherits from the test.
  std::vector<std::pair<std::string, std::string>> SetEnvironment = {};
  std::vector<std::string> UnsetEnvironment = {};
  // The largest file the program may write, in bytes (RLIMIT_FSIZE); 0 for
  // none. The program ignores SIGXFSZ, so going past it is a failed write.
  std::uint64_t FileSizeLimit = 0;
  // A run still going after this long is killed (its Status is then -SIGKILL).
  int TimeoutSeconds = 60;
  // The most address space the program may take, in bytes (RLIMIT_AS); 0
  // for no limit.
  std::uint64_t AddressSpaceLimit = 0;
  // The most processor time the program may take, in seconds (RLIMIT_CPU;
  // past it SIGXCPU ends it); 0 for no limit.
  std::uint64_t ProcessorSecondsLimit = 0;
  // Run the program built with a user who presses the space bar at every
  // wait for a key instead of the window (tests/scripted/), so that v runs
  // without a display.
  bool ScriptedUser = false;
  // Runs glimmet_with_faults, the build whose file calls can be made to fail
  // (tests/faults/ArmFileFaults.cpp), instead of glimmet.
  bool WithFaults = false;
};

// Runs the program with these arguments, each handed over as one parameter
// (an empty one included), in folder, with standard input reading nothing.
GlimmetRun RunGlimmet(const std::string& folder, const std::vector<std::string>& arguments,
                      const RunOptions& options = {});

// How RunGlimmet starts the program, for a test that starts it itself and
// does something else while it runs.
ChildSetup GlimmetSetup(const std::string& folder, const std::vector<std::string>& arguments,
                        const RunOptions& options = {});

// Gives path the mode whose bits for others say what a run with
// RunOptions.AsNobody may do with it: 0644 lets it read the file, not change
// it; 0 not even read it. As root that is the mode itself (the file stays
// root's); as another user, those bits for the owner, the group and others.
void SetModeForNobody(const std::string& path, mode_t mode);

// Makes folder usable by a run with RunOptions.AsNobody: it may enter and
// read it, and create files in it when writable.
void ShareWithNobody(const std::string& folder, bool writable);
