#include "results/result_file.h"

#include <cstdio>

#include "algorithms/kind_registry.h"
#include "core/kind_state.h"
#include "results/atomic_file.h"

namespace mb {

namespace {

// The fields of a header in file order; the scale position and the run time
// are not settings and get their own slots.
enum class TField { Kind, MaxM, MaxSigma, TextSize, Iterations, Extra, Scale, RunTime, CreateText };

// The kind's own setting (Count, ErrorQuote) is the header's Extra field; a
// kind without one has none.
std::vector<TField> HeaderFields(int32_t kind) {
  if (DescribeKind(kind).OwnSetting == nullptr)
    return {TField::Kind,       TField::MaxM,  TField::MaxSigma, TField::TextSize,
            TField::Iterations, TField::Scale, TField::RunTime,  TField::CreateText};
  return {TField::Kind,  TField::MaxM,  TField::MaxSigma, TField::TextSize,  TField::Iterations,
          TField::Extra, TField::Scale, TField::RunTime,  TField::CreateText};
}

// Bytes of a header field: the run time takes 8, every other 4.
int32_t FieldWidth(TField f) {
  return f == TField::RunTime ? 8 : 4;
}

int AlgorithmCount(int32_t kind) {
  return kAlgorithmCount[static_cast<std::size_t>(kind)];
}

// The run time of kind, the exact kind's for any other number.
int64_t RunTimeOf(const TModel& model, int32_t kind) {
  int64_t run_time = model.Simple.RunTime;
  VisitKind(model, kind, [&](const auto& state) { run_time = state.RunTime; });
  return run_time;
}

// The Extra field: the kind's own setting (only kinds that have one write it).
template <class Settings>  // TSettings, const or not
auto& ExtraField(Settings& s, int32_t kind) {
  return s.*DescribeKind(kind).OwnSetting;
}

void Put(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads a little-endian field at offset if the bytes hold it completely.
bool Get(const std::string& in, std::size_t offset, int bytes, uint64_t& value) {
  if (offset + static_cast<std::size_t>(bytes) > in.size()) return false;
  value = 0;
  for (int i = 0; i < bytes; ++i)
    value |= static_cast<uint64_t>(static_cast<unsigned char>(in[offset + i])) << (8 * i);
  return true;
}

template <class Kind>
void PutGrid(std::string& out, const TKindState<Kind>& state) {
  const TSettings& s = state.Settings;
  for (int32_t sigma = 2; sigma <= s.MaxSigma; ++sigma)
    for (int32_t m = 1; m <= s.MaxM; ++m)
      for (int64_t t : state.Statistics(m, sigma)) Put(out, static_cast<uint64_t>(t), 8);
}

template <class Kind>
void FillGrid(TKindState<Kind>& state, const std::vector<int64_t>& grid) {
  const TSettings& s = state.Settings;
  std::size_t next = 0;
  for (int32_t sigma = 2; sigma <= s.MaxSigma; ++sigma)
    for (int32_t m = 1; m <= s.MaxM; ++m)
      for (int64_t& t : state.Statistics(m, sigma)) t = grid[next++];
}

constexpr int32_t kLargestHeader = 40;

struct TSettingProblem {
  const char* Field = nullptr;
  int32_t Value = 0, Low = 0, High = 0;
};

// The kinds' own settings: their names in messages and their controls' ranges.
struct TOwnSettingRange {
  int32_t TSettings::*Member;
  const char* Field;
  int32_t Low, High;
};
constexpr TOwnSettingRange kOwnSettingRanges[] = {
    {&TSettings::Count, "Count", kMinCount, kMaxCount},
    {&TSettings::ErrorQuote, "ErrorQuote", kMinErrorQuote, kMaxErrorQuote},
};

// The first setting of kind outside what the page's controls can produce.
TSettingProblem SettingProblem(int32_t kind, const TSettings& s) {
  const auto outside = [](int32_t v, int32_t low, int32_t high) { return v < low || v > high; };
  if (outside(s.Iterations, kMinIterations, kMaxIterations))
    return {"Iterations", s.Iterations, kMinIterations, kMaxIterations};
  if (outside(s.TextSize, 0, kLargestTextSize))
    return {"TextSize", s.TextSize, 0, kLargestTextSize};
  for (const TOwnSettingRange& own : kOwnSettingRanges)
    if (own.Member == DescribeKind(kind).OwnSetting && outside(s.*own.Member, own.Low, own.High))
      return {own.Field, s.*own.Member, own.Low, own.High};
  if (outside(s.CreateText, 0, 2)) return {"CreateText", s.CreateText, 0, 2};
  return {};
}

}  // namespace

int32_t ResultHeaderSize(int32_t kind) {
  int32_t size = 0;
  for (TField f : HeaderFields(kind)) size += FieldWidth(f);
  return size;
}

int64_t ResultFileSize(int32_t kind, int32_t maxM, int32_t maxSigma) {
  return ResultHeaderSize(kind) +
         static_cast<int64_t>(maxSigma - 1) * maxM * AlgorithmCount(kind) * 8;
}

std::string ResultFileBytes(const TModel& model, int32_t kind, int32_t scalePosition) {
  const TSettings& s = SettingsOf(model, kind);
  std::string out;
  out.reserve(static_cast<std::size_t>(ResultFileSize(kind, s.MaxM, s.MaxSigma)));
  for (TField f : HeaderFields(kind)) {
    switch (f) {
      case TField::Kind:
        Put(out, static_cast<uint32_t>(kind), 4);
        break;
      case TField::MaxM:
        Put(out, static_cast<uint32_t>(s.MaxM), 4);
        break;
      case TField::MaxSigma:
        Put(out, static_cast<uint32_t>(s.MaxSigma), 4);
        break;
      case TField::TextSize:
        Put(out, static_cast<uint32_t>(s.TextSize), 4);
        break;
      case TField::Iterations:
        Put(out, static_cast<uint32_t>(s.Iterations), 4);
        break;
      case TField::Extra:
        Put(out, static_cast<uint32_t>(ExtraField(s, kind)), 4);
        break;
      case TField::Scale:
        Put(out, static_cast<uint32_t>(scalePosition), 4);
        break;
      case TField::RunTime:
        Put(out, static_cast<uint64_t>(RunTimeOf(model, kind)), 8);
        break;
      case TField::CreateText:
        Put(out, static_cast<uint32_t>(s.CreateText), 4);
        break;
    }
  }
  VisitKind(model, kind, [&](const auto& state) { PutGrid(out, state); });
  return out;
}

std::string SaveResultFile(const TModel& model, int32_t kind, int32_t scalePosition,
                           const std::string& path) {
  return WriteFileAtomically(path, ResultFileBytes(model, kind, scalePosition));
}

std::string WrongKindMessage(int32_t kind) {
  // The kind as the message names it; the exact kind's for any other number.
  static constexpr const char* kSearch[kKindCount] = {"einfachen", "multiplen", "unscharfen"};
  return std::string("Keine Datei zur ") + kSearch[IsSearchKind(kind) ? kind : kSimpleKind] +
         " Mustersuche. Vorgang abgebrochen.";
}

std::string ParseResultFile(const std::string& bytes, int32_t kind, const TModel& model,
                            int32_t currentScale, TResultData& data) {
  uint64_t v = 0;
  if (!IsSearchKind(kind) || !Get(bytes, 0, 4, v) || static_cast<int32_t>(v) != kind)
    return WrongKindMessage(kind);

  TResultData d;
  d.Kind = kind;
  d.Settings = SettingsOf(model, kind);
  d.ScalePosition = currentScale;
  d.RunTime = RunTimeOf(model, kind);
  std::size_t offset = 0;
  for (TField f : HeaderFields(kind)) {
    const int width = FieldWidth(f);
    if (Get(bytes, offset, width, v)) {
      const auto i32 = static_cast<int32_t>(static_cast<uint32_t>(v));
      switch (f) {
        case TField::Kind:
          break;
        case TField::MaxM:
          d.Settings.MaxM = i32;
          break;
        case TField::MaxSigma:
          d.Settings.MaxSigma = i32;
          break;
        case TField::TextSize:
          d.Settings.TextSize = i32;
          break;
        case TField::Iterations:
          d.Settings.Iterations = i32;
          break;
        case TField::Extra:
          ExtraField(d.Settings, kind) = i32;
          break;
        case TField::Scale:
          d.ScalePosition = i32;
          break;
        case TField::RunTime:
          d.RunTime = static_cast<int64_t>(v);
          break;
        case TField::CreateText:
          d.Settings.CreateText = i32;
          break;
      }
    }
    offset += static_cast<std::size_t>(width);
  }

  const TSettings& s = d.Settings;
  if (s.MaxM < kMinM || s.MaxM > kMaxMLimit || s.MaxSigma < kMinSigma ||
      s.MaxSigma > kMaxSigmaLimit) {
    char message[256];
    std::snprintf(message, sizeof message,
                  "Die Datei enth\u00e4lt ung\u00fcltige Abmessungen (MaxM=%d, MaxSigma=%d; "
                  "erlaubt %d bis %d und %d bis %d). Vorgang abgebrochen.",
                  s.MaxM, s.MaxSigma, kMinM, kMaxMLimit, kMinSigma, kMaxSigmaLimit);
    return message;
  }

  if (const TSettingProblem p = SettingProblem(kind, s); p.Field != nullptr) {
    char message[256];
    std::snprintf(message, sizeof message,
                  "Die Datei enth\u00e4lt eine ung\u00fcltige Einstellung (%s=%d; erlaubt %d bis "
                  "%d). Vorgang abgebrochen.",
                  p.Field, p.Value, p.Low, p.High);
    return message;
  }

  const std::size_t entries =
      static_cast<std::size_t>(s.MaxSigma - 1) * s.MaxM * AlgorithmCount(kind);
  d.Grid.assign(entries, 0);
  for (std::size_t i = 0; i < entries; ++i) {
    if (!Get(bytes, offset + 8 * i, 8, v)) break;
    d.Grid[i] = static_cast<int64_t>(v);
  }
  data = std::move(d);
  return "";
}

void ApplyResultHeader(TModel& model, const TResultData& data) {
  VisitKind(model, data.Kind, [&](auto& state) {
    state.Settings = data.Settings;
    state.RunTime = data.RunTime;
  });
}

void ApplyResultGrid(TModel& model, const TResultData& data) {
  if (!IsSearchKind(data.Kind)) return;
  InitGlobalArrays(model, data.Kind);
  VisitKind(model, data.Kind, [&](auto& state) { FillGrid(state, data.Grid); });
}

void ApplyResultData(TModel& model, const TResultData& data) {
  ApplyResultHeader(model, data);
  ApplyResultGrid(model, data);
}

std::string ReadResultFile(const std::string& path, int32_t kind, const TModel& model,
                           int32_t currentScale, TResultData& data) {
  std::string bytes;
  // No valid file is longer than the largest header plus the largest grid.
  const std::size_t limit =
      static_cast<std::size_t>(ResultFileSize(kSimpleKind, kMaxMLimit, kMaxSigmaLimit)) +
      kLargestHeader;
  const std::string error = ReadFilePrefix(path, limit, bytes);
  if (!error.empty()) return error;
  return ParseResultFile(bytes, kind, model, currentScale, data);
}

std::string LoadResultFile(TModel& model, int32_t kind, const std::string& path, int32_t& scale) {
  TResultData data;
  const std::string error = ReadResultFile(path, kind, model, scale, data);
  if (!error.empty()) return error;
  ApplyResultData(model, data);
  scale = data.ScalePosition;
  return "";
}

}  // namespace mb
