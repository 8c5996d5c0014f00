#include "platform/machine.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/clock.h"

namespace mb {

double CounterReadCost() {
  constexpr int kRounds = 201;
  std::vector<int64_t> diffs;
  diffs.reserve(kRounds);
  const int64_t frequency = PerformanceFrequency();
  for (int i = 0; i < kRounds; ++i) {
    const int64_t a = PerformanceCounter();
    const int64_t b = PerformanceCounter();
    diffs.push_back(CounterToNanoseconds(b - a, frequency));
  }
  std::nth_element(diffs.begin(), diffs.begin() + kRounds / 2, diffs.end());
  return static_cast<double>(diffs[kRounds / 2]);
}

std::string PinToProcessor(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (cpu < 0 || cpu >= CPU_SETSIZE) return "no such processor";
  CPU_SET(cpu, &set);
  if (sched_setaffinity(0, sizeof set, &set) != 0) return std::strerror(errno);
  return "";
}

TThreadUsage ThreadUsage() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  TThreadUsage u;
  u.MinorFaults = usage.ru_minflt;
  u.MajorFaults = usage.ru_majflt;
  u.ContextSwitches = usage.ru_nvcsw + usage.ru_nivcsw;
  return u;
}

namespace {

std::string ReadLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

int64_t ParseCacheSize(const std::string& text) {
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (end != nullptr && (*end == 'K' || *end == 'k')) return value * 1024;
  if (end != nullptr && (*end == 'M' || *end == 'm')) return value * 1024 * 1024;
  return value;
}

int CountCpuList(const std::string& list) {
  int count = 0;
  std::stringstream in(list);
  std::string range;
  while (std::getline(in, range, ',')) {
    const std::size_t dash = range.find('-');
    if (dash == std::string::npos)
      ++count;
    else
      count += std::atoi(range.c_str() + dash + 1) - std::atoi(range.c_str()) + 1;
  }
  return count;
}

}  // namespace

TMachineInfo DescribeMachine() {
  TMachineInfo info;
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0) info.HostName = host;
  info.Cpus = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = line.substr(0, line.find_last_not_of(" \t", colon - 1) + 1);
    const std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : "";
    if (key == "model name" && info.CpuModel.empty()) info.CpuModel = value;
    if (key == "cpu MHz" && info.Mhz == 0) info.Mhz = std::atof(value.c_str());
  }
  const std::string governor = ReadLine("/sys/devices/system/cpu/cpu0/cpufreq/scaling_governor");
  info.ScalingEnabled = !governor.empty() && governor != "performance";
  for (int i = 0;; ++i) {
    const std::string dir = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(i) + "/";
    const std::string type = ReadLine(dir + "type");
    if (type.empty()) break;
    TCacheInfo cache;
    cache.Type = type;
    cache.Level = std::atoi(ReadLine(dir + "level").c_str());
    cache.Size = ParseCacheSize(ReadLine(dir + "size"));
    cache.Sharing = CountCpuList(ReadLine(dir + "shared_cpu_list"));
    info.Caches.push_back(cache);
  }
  double load[3] = {};
  const int n = getloadavg(load, 3);
  for (int i = 0; i < n; ++i) info.LoadAverage.push_back(load[i]);
  return info;
}

}  // namespace mb
