#pragma once
// Runs jobs in worker processes. Drawing with librsvg and cairo allocates and frees a surface of
// megabytes for every group with an opacity, clip or filter; threads of one process pay for that
// in allocator locks and in the page faults of memory handed back and mapped again (measured:
// half as much CPU again on four threads). A worker process has one heap of its own that keeps
// reusing its pages, and nothing of librsvg is shared between workers.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace artcook {

struct WorkResult {
  bool ok = false;
  std::string bytes;  // what the job returned, or the message of what it threw
};

// Runs job(order[0]), job(order[1]), ... on `workers` processes, each taking the next job as it
// finishes one, and returns the results by job index (n of them). With one worker the jobs run in
// this process. A job that never reported (its worker died) fails.
std::vector<WorkResult> runInWorkers(std::size_t n, const std::vector<std::size_t>& order, int workers,
                                     const std::function<std::string(std::size_t)>& job);

}  // namespace artcook
