#pragma once
// run --forks N: the run's iterations spread over N worker processes.
//
// An entry's speed depends in part on where its process put things (the
// heap's, the stack's and the tables' addresses; see core/placement.h), and
// on which of the host's speed modes the process met. A single process
// measures one draw of that; its verdicts can hold within the process and
// be reversed by the next. With forks, each worker is a fresh process of
// this program that measures every cell of the grid with the same texts and
// patterns (same seed and options) and records its rows in a checkpoint; the
// run then joins the workers' rows cell by cell, so that its statistics and
// verdicts see the spread between processes, and writes its results as one
// run of Iterations x N rows per cell. The workers run one after the other:
// on a shared machine, parallel workers would measure each other.

#include <string>
#include <vector>

#include "core/run_records.h"

namespace mb::cli {

struct TRunCommandOptions;

inline constexpr int kMaxForks = 16;

struct TJoinedForks {
  TRecordedCells Cells;  // every cell, Iterations x forks rows
  int64_t Rows = 0;      // rows per cell
};

// The arguments of worker `fork`: this command line as given (argv[1..]),
// the seed when none was given, and the worker's own options.
std::vector<std::string> ForkArguments(int argc, char** argv, uint32_t seed, bool seedGiven,
                                       int fork, const std::string& output);

// Joins the workers' recorded cells in fork order; "" or why they do not
// fit together (a cell missing from one, other texts, another row count).
std::string JoinForks(const std::vector<TRecordedCells>& forks, int32_t iterations,
                      TJoinedForks& joined);

// Runs the N workers of o one after the other and joins their rows. Throws
// TUsageError with the reason when a worker fails or the results do not fit.
// seedGiven: the command line has --seed (else the workers are given seed).
TJoinedForks RunForks(const TRunCommandOptions& o, int argc, char** argv, uint32_t seed,
                      bool seedGiven);

}  // namespace mb::cli
