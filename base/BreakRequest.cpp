/*
 * Keeps one flag for the whole process; reading it leaves it raised until it is cleared.
 */
#include "base/BreakRequest.h"

#include <atomic>

namespace {
std::atomic<bool> BreakFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler raises the flag");
}  // namespace

void RequestBreak() { BreakFlag.store(true); }

bool BreakRequestPending() { return BreakFlag.load(); }

void ClearBreakRequest() { BreakFlag.store(false); }
