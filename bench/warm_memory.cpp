// Touches most of the machine's free memory once, page by page, then gives it back. On a
// virtual machine whose memory the host hands out on first touch, the first process to use a
// page pays for it; a machine that has been up a while has paid already. Run before the
// benchmarks, so that a side using more memory than its peer is not charged for the machine's
// first use of it.
//   warm_memory [PERCENT]   of MemAvailable (default 70)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const long percent = argc > 1 ? std::atol(argv[1]) : 70;
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  long kib = 0, value = 0;
  std::string unit;
  while (meminfo >> key >> value >> unit)
    if (key == "MemAvailable:") kib = value;
  const size_t chunk = size_t{256} << 20;
  const size_t total = static_cast<size_t>(kib) * 1024 / 100 * static_cast<size_t>(percent);
  std::vector<char*> held;
  for (size_t done = 0; done + chunk <= total; done += chunk) {
    char* p = static_cast<char*>(std::malloc(chunk));
    if (!p) break;
    std::memset(p, 1, chunk);
    held.push_back(p);
  }
  for (char* p : held) std::free(p);
  std::printf("touched %zu MiB once\n", held.size() * (chunk >> 20));
  return 0;
}
