#pragma once
// Running glimmet_with_faults (tests/faults/ArmFileFaults.cpp): the program
// with its Kth watched file call failed or the process killed there, and the
// calls a run made, read back from its log.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/RunGlimmet.h"

struct FileCall {
  std::string Operation;  // the word a failure of the call reports
  std::string Name;
};

// Every watched call the run made, in order, up to the one it failed or was
// killed at.
std::vector<FileCall> LoggedCalls(const GlimmetRun& run);

// The splice block of the runs below: small, so that a small set moves in
// many blocks and a failure can fall between any two of them.
inline constexpr std::size_t FaultRunBlock = 1000;

inline constexpr int KillThere = -1;
// The run stops before the call until a file RESUME stands in its folder.
inline constexpr int PauseThere = -2;
// The exit code of the Windows build killed at a call (TerminateProcess has
// no signal to end it with): what a shell reports for SIGKILL.
inline constexpr int KilledExitCode = 128 + 9;
// The status of a run killed at a call: minus the signal, or under wine the
// exit code above.
int KilledStatus();
// Runs the program with call number call (from 1) failing with the system
// error code, or killed there with KillThere; call 0 fails nothing.
GlimmetRun RunWithFault(const std::string& folder, const std::vector<std::string>& arguments, std::size_t call,
                        int code);
// The same with every call from number call on failing with code.
GlimmetRun RunWithPersistentFault(const std::string& folder, const std::vector<std::string>& arguments,
                                  std::size_t call, int code);
// How either starts the program, for a run started beside others.
ChildSetup FaultSetup(const std::string& folder, const std::vector<std::string>& arguments, std::size_t call,
                      int code, bool persists = false);

// The number (from 1) of the first call after calls[from - 1] (from 0: any)
// that has this operation and name, or 0 when there is none.
std::size_t FindCall(const std::vector<FileCall>& calls, std::size_t from, const std::string& operation,
                     const std::string& name);

// The number of the call after which a write-back's journal is whole and on
// the disk (its folder flushed), before the pair changes; 0 when there is none.
std::size_t JournalOnDisk(const std::vector<FileCall>& calls, const std::string& journalName);

// Every regular file of a folder by name, to compare or copy whole.
using FolderFiles = std::map<std::string, Bytes>;
FolderFiles ReadFolder(const std::string& folder);
void WriteFolder(const std::string& folder, const FolderFiles& files);
