#pragma once
// What a measurement needs to know of and do to the machine it runs on:
// the cost of one counter reading, pinning to a core, page faults and context
// switches of the calling thread, and a description of the processor.

#include <cstdint>
#include <string>
#include <vector>

namespace mb {

// Median nanoseconds between two successive PerformanceCounter() readings.
double CounterReadCost();

// Pins the calling thread to processor cpu. Returns "" or why it failed.
std::string PinToProcessor(int cpu);

struct TThreadUsage {
  int64_t MinorFaults = 0;
  int64_t MajorFaults = 0;
  int64_t ContextSwitches = 0;  // voluntary and involuntary
};
// The calling thread's counts so far (getrusage).
TThreadUsage ThreadUsage();

struct TCacheInfo {
  std::string Type;  // "Data", "Instruction", "Unified"
  int Level = 0;
  int64_t Size = 0;  // bytes
  int Sharing = 0;   // processors sharing it
};

struct TMachineInfo {
  std::string HostName;
  std::string CpuModel;
  int Cpus = 0;
  double Mhz = 0;
  bool ScalingEnabled = false;
  std::vector<TCacheInfo> Caches;
  std::vector<double> LoadAverage;
};
TMachineInfo DescribeMachine();

}  // namespace mb
