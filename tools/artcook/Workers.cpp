#include "Workers.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>

#include "SvgTree.h"

namespace artcook {
namespace {

WorkResult runOne(const std::function<std::string(std::size_t)>& job, std::size_t i) {
  try {
    return {true, job(i)};
  } catch (const std::exception& e) {
    return {false, e.what()};
  } catch (...) {
    return {false, "unknown failure"};
  }
}

// A result goes to a file of its own, written aside and renamed when whole.
void report(const std::filesystem::path& dir, std::size_t i, const WorkResult& r) {
  const auto file = dir / std::to_string(i), temp = dir / (std::to_string(i) + ".tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.put(r.ok ? 'o' : 'e');
    out.write(r.bytes.data(), static_cast<std::streamsize>(r.bytes.size()));
    if (!out) return;
  }
  std::filesystem::rename(temp, file);
}

}  // namespace

std::vector<WorkResult> runInWorkers(std::size_t n, const std::vector<std::size_t>& order, int workers,
                                     const std::function<std::string(std::size_t)>& job) {
  std::vector<WorkResult> results(n);
  // A single job still goes to a worker: librsvg in this process could leave a thread pool that
  // a later fork would copy without its threads.
  if (workers <= 1 || n == 0) {
    for (std::size_t i : order) results[i] = runOne(job, i);
    return results;
  }

  std::string pattern = (std::filesystem::temp_directory_path() / "artcook-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw CookError("cannot make a folder for the workers in " + pattern);
  const std::filesystem::path dir = pattern;
  // The next place in `order` to take, shared by the workers.
  void* shared = mmap(nullptr, sizeof(std::atomic<std::size_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) throw CookError("cannot share memory with the workers");
  auto* next = new (shared) std::atomic<std::size_t>(0);

  std::vector<pid_t> pids;
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(workers), n);
  for (std::size_t w = 0; w < count; ++w) {
    pid_t pid = fork();
    if (pid == 0) {
      for (std::size_t at; (at = next->fetch_add(1)) < order.size();) {
        const std::size_t i = order[at];
        try {
          report(dir, i, runOne(job, i));
        } catch (...) {
          // Unreported: the parent counts it as failed.
        }
      }
      _exit(0);
    }
    if (pid > 0) pids.push_back(pid);
  }
  // Should no worker start, the jobs still run, here.
  if (pids.empty())
    for (std::size_t at; (at = next->fetch_add(1)) < order.size();) results[order[at]] = runOne(job, order[at]);
  std::string died;
  for (pid_t pid : pids) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) died = ", a worker was stopped by signal " + std::to_string(WTERMSIG(status));
  }
  munmap(shared, sizeof(std::atomic<std::size_t>));

  for (std::size_t i = 0; i < n && !pids.empty(); ++i) {
    std::ifstream in(dir / std::to_string(i), std::ios::binary);
    std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (data.empty()) {
      results[i] = {false, "no result from its worker" + died};
      continue;
    }
    results[i] = {data[0] == 'o', data.substr(1)};
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return results;
}

}  // namespace artcook
