#include "results/result_file.h"

#include <cstdio>

#include "results/atomic_file.h"

namespace mb {

namespace {

// The fields of a header in file order; the scale position and the run time
// are not settings and get their own slots.
enum class TField { Kind, MaxM, MaxSigma, TextSize, Iterations, Extra, Scale, RunTime, CreateText };

std::vector<TField> HeaderFields(int32_t kind) {
  if (kind == kSimpleKind)
    return {TField::Kind,       TField::MaxM,  TField::MaxSigma, TField::TextSize,
            TField::Iterations, TField::Scale, TField::RunTime,  TField::CreateText};
  return {TField::Kind,  TField::MaxM,  TField::MaxSigma, TField::TextSize,  TField::Iterations,
          TField::Extra, TField::Scale, TField::RunTime,  TField::CreateText};
}

int AlgorithmCount(int32_t kind) {
  return kAlgorithmCount[static_cast<std::size_t>(kind)];
}

int64_t RunTimeOf(const TModel& model, int32_t kind) {
  if (kind == kMultiKind) return model.Multi.RunTime;
  if (kind == kApproxKind) return model.Approx.RunTime;
  return model.Simple.RunTime;
}

int32_t& ExtraField(TSettings& s, int32_t kind) {
  return kind == kApproxKind ? s.ErrorQuote : s.Count;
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

// The first setting of kind outside what the page's controls can produce.
TSettingProblem SettingProblem(int32_t kind, const TSettings& s) {
  const auto outside = [](int32_t v, int32_t low, int32_t high) { return v < low || v > high; };
  if (outside(s.Iterations, kMinIterations, kMaxIterations))
    return {"Iterations", s.Iterations, kMinIterations, kMaxIterations};
  if (outside(s.TextSize, 0, kLargestTextSize))
    return {"TextSize", s.TextSize, 0, kLargestTextSize};
  if (kind == kMultiKind && outside(s.Count, kMinCount, kMaxCount))
    return {"Count", s.Count, kMinCount, kMaxCount};
  if (kind == kApproxKind && outside(s.ErrorQuote, kMinErrorQuote, kMaxErrorQuote))
    return {"ErrorQuote", s.ErrorQuote, kMinErrorQuote, kMaxErrorQuote};
  if (outside(s.CreateText, 0, 2)) return {"CreateText", s.CreateText, 0, 2};
  return {};
}

}  // namespace

int32_t ResultHeaderSize(int32_t kind) {
  return kind == kSimpleKind ? 36 : 40;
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
        Put(out, static_cast<uint32_t>(kind == kApproxKind ? s.ErrorQuote : s.Count), 4);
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
  if (kind == kSimpleKind) PutGrid(out, model.Simple);
  if (kind == kMultiKind) PutGrid(out, model.Multi);
  if (kind == kApproxKind) PutGrid(out, model.Approx);
  return out;
}

std::string SaveResultFile(const TModel& model, int32_t kind, int32_t scalePosition,
                           const std::string& path) {
  return WriteFileAtomically(path, ResultFileBytes(model, kind, scalePosition));
}

std::string WrongKindMessage(int32_t kind) {
  if (kind == kMultiKind) return "Keine Datei zur multiplen Mustersuche. Vorgang abgebrochen.";
  if (kind == kApproxKind) return "Keine Datei zur unscharfen Mustersuche. Vorgang abgebrochen.";
  return "Keine Datei zur einfachen Mustersuche. Vorgang abgebrochen.";
}

std::string ParseResultFile(const std::string& bytes, int32_t kind, const TModel& model,
                            int32_t currentScale, TResultData& data) {
  uint64_t v = 0;
  if (kind < 0 || kind > 2 || !Get(bytes, 0, 4, v) || static_cast<int32_t>(v) != kind)
    return WrongKindMessage(kind);

  TResultData d;
  d.Kind = kind;
  d.Settings = SettingsOf(model, kind);
  d.ScalePosition = currentScale;
  d.RunTime = RunTimeOf(model, kind);
  std::size_t offset = 0;
  for (TField f : HeaderFields(kind)) {
    const int width = f == TField::RunTime ? 8 : 4;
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
  switch (data.Kind) {
    case kSimpleKind:
      model.Simple.Settings = data.Settings;
      model.Simple.RunTime = data.RunTime;
      break;
    case kMultiKind:
      model.Multi.Settings = data.Settings;
      model.Multi.RunTime = data.RunTime;
      break;
    case kApproxKind:
      model.Approx.Settings = data.Settings;
      model.Approx.RunTime = data.RunTime;
      break;
    default:
      break;
  }
}

void ApplyResultGrid(TModel& model, const TResultData& data) {
  if (data.Kind < kSimpleKind || data.Kind > kApproxKind) return;
  InitGlobalArrays(model, data.Kind);
  if (data.Kind == kSimpleKind) FillGrid(model.Simple, data.Grid);
  if (data.Kind == kMultiKind) FillGrid(model.Multi, data.Grid);
  if (data.Kind == kApproxKind) FillGrid(model.Approx, data.Grid);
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
