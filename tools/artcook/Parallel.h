#pragma once
// Runs independent jobs on a few threads. The cook's output never depends on which thread ran
// what: each job writes only its own slot.

#include <cstddef>
#include <functional>

namespace artcook {

// The threads to use: `requested` when above 0, else one per core.
int threadCount(int requested);

// Calls job(0) ... job(n - 1), on up to `threads` threads, in the order given as far as threads
// start them. Every job runs even when one throws; then the exception of the lowest index is
// rethrown, so a failing cook reports what a serial cook would have reported.
void forEachJob(std::size_t n, int threads, const std::function<void(std::size_t)>& job);

}  // namespace artcook
