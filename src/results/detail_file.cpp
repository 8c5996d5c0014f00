#include "results/detail_file.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "algorithms/kind_registry.h"
#include "core/format.h"
#include "core/kind_state.h"
#include "core/rounding.h"
#include "results/atomic_file.h"

namespace mb {

namespace {

std::size_t AlgorithmCount(int32_t kind) {
  return static_cast<std::size_t>(kAlgorithmCount[static_cast<std::size_t>(kind)]);
}

void Put(std::string& out, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// Reads the 32-bit fields of a file one after the other, never past its end.
class TFieldReader {
 public:
  explicit TFieldReader(const std::string& bytes) : bytes_(bytes) {}

  bool Next(int32_t& value) {
    if (Left() < 4) return false;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
      u |= static_cast<uint32_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
    at_ += 4;
    value = static_cast<int32_t>(u);
    return true;
  }

  // Whole fields that are left.
  std::size_t FieldsLeft() const { return Left() / 4; }

 private:
  std::size_t Left() const { return bytes_.size() - at_; }

  const std::string& bytes_;
  std::size_t at_ = 0;
};

// The field of detail settings that holds kind's own setting (the one
// Kind::OwnSetting names in TSettings), or nullptr for a kind without one.
template <class Settings>  // TDetailSettings, const or not
auto* OwnDetailField(Settings& s, int32_t kind) {
  decltype(&s.Count) field = nullptr;
  WithKind(kind, [&](auto k) {
    constexpr int32_t TSettings::*own = decltype(k)::OwnSetting;
    if constexpr (own == &TSettings::Count)
      field = &s.Count;
    else if constexpr (own == &TSettings::ErrorQuote)
      field = &s.ErrorQuote;
  });
  return field;
}

// What a file name says of its kind: the word, and the label of the kind's
// own setting (nullptr for none).
struct TDetailNameParts {
  const char* Word;
  const char* OwnLabel;
};
constexpr TDetailNameParts kDetailNameParts[kKindCount] = {
    {"Einfach", nullptr}, {"Multi", "Anzahl"}, {"Approx", "Fehler"}};

template <class... Args>
std::string Message(const char* format, Args... args) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

template <class Kind>
void PutSeries(std::string& out, const TDetailKindState<Kind>& state) {
  const int32_t var_value = state.Settings.VarValue;
  for (std::size_t i = 0; i < Kind::N; ++i) {
    for (int32_t v = 1; v <= var_value; ++v) {
      const auto at = static_cast<std::size_t>(v);
      if (at >= state.Lists.size()) {
        Put(out, 0);
        continue;
      }
      const TIntArray& list = state.Lists[at][i];
      Put(out, static_cast<int32_t>(list.size()));
      for (int32_t sample : list) Put(out, sample);
    }
  }
}

template <class Kind>
void TakeSeries(TDetailKindState<Kind>& state, std::vector<TIntArray>& lists) {
  const int32_t var_value = state.Settings.VarValue;
  std::size_t next = 0;
  for (std::size_t i = 0; i < Kind::N; ++i) {
    for (int32_t v = 1; v <= var_value && next < lists.size(); ++v, ++next) {
      const auto at = static_cast<std::size_t>(v);
      TIntArray& list = state.Lists[at][i];
      list = std::move(lists[next]);
      if (!list.empty()) state.Medians[at][i] = MedianOf(list);
    }
  }
}

}  // namespace

int32_t DetailHeaderSize(int32_t kind) {
  // Kind number and the five common settings, then the kind's own setting.
  return DescribeKind(kind).OwnSetting == nullptr ? 20 : 24;
}

int64_t EmptyDetailFileSize(int32_t kind, int32_t varValue) {
  if (!IsSearchKind(kind)) return 0;
  return DetailHeaderSize(kind) + 4 * static_cast<int64_t>(AlgorithmCount(kind)) * varValue;
}

std::string DetailFileName(int32_t kind, const TDetailSettings& s) {
  const std::string size = TextSizeName(s.TextSize);
  const bool sigma_fixed = s.Modus == 0;
  const TDetailNameParts& parts = kDetailNameParts[IsSearchKind(kind) ? kind : kSimpleKind];
  std::string name =
      Message("Details_%s_%s_konstant_%d_%sMax_%d", parts.Word, sigma_fixed ? "Sigma" : "M",
              s.ConstValue, sigma_fixed ? "M" : "Sigma", s.VarValue);
  if (const int32_t* own = OwnDetailField(s, kind)) name += Message("_%s_%d", parts.OwnLabel, *own);
  return name + "_Text_" + size + ".det";
}

std::string DetailPictureName(int32_t kind, const TDetailSettings& s) {
  std::string name = DetailFileName(kind, s);
  name.replace(name.size() - 4, 4, ".bmp");
  return name;
}

std::string DetailFileBytes(const TDetailModel& model, int32_t kind) {
  if (!IsSearchKind(kind)) return "";
  const TDetailSettings& s = DetailSettingsOf(model, kind);
  std::string out;
  out.reserve(static_cast<std::size_t>(EmptyDetailFileSize(kind, std::max(s.VarValue, 0))));
  Put(out, kDetailKindBase + kind);
  Put(out, s.Modus);
  Put(out, s.VarValue);
  Put(out, s.ConstValue);
  Put(out, s.TextSize);
  if (const int32_t* own = OwnDetailField(s, kind)) Put(out, *own);
  VisitKind(model, kind, [&](const auto& state) { PutSeries(out, state); });
  return out;
}

std::string SaveDetailFile(const TDetailModel& model, int32_t kind, const std::string& path) {
  return WriteFileAtomically(path, DetailFileBytes(model, kind));
}

std::string ParseDetailFile(const std::string& bytes, TDetailData& data) {
  if (bytes.size() > kMaxDetailFileBytes)
    return Message("Die Datei ist gr\u00f6\u00dfer als %d MiB. Vorgang abgebrochen.",
                   static_cast<int>(kMaxDetailFileBytes >> 20));
  TFieldReader in(bytes);
  int32_t number = 0;
  if (!in.Next(number)) return "Keine Detaildatei (weniger als 4 Bytes). Vorgang abgebrochen.";
  // Older files carry the kind itself and samples in nanoseconds.
  const int32_t divisor = number < kDetailKindBase ? 100 : 1;
  const int32_t kind = number % kDetailKindBase;
  if (!IsSearchKind(kind))
    return Message("Keine Detaildatei (Kennzahl %d). Vorgang abgebrochen.", number);

  TDetailData d;
  d.Kind = kind;
  d.Nanoseconds = divisor != 1;
  TDetailSettings& s = d.Settings;
  int32_t* const own = OwnDetailField(s, kind);
  const bool header = in.Next(s.Modus) && in.Next(s.VarValue) && in.Next(s.ConstValue) &&
                      in.Next(s.TextSize) && (own == nullptr || in.Next(*own));
  if (!header)
    return Message(
        "Die Datei ist unvollst\u00e4ndig: der Kopf braucht %d Bytes, die Datei hat nur %d. "
        "Vorgang abgebrochen.",
        DetailHeaderSize(kind), static_cast<int>(bytes.size()));
  const TDetailSettingProblem p = DetailSettingsProblem(kind, s);
  if (p.Field != nullptr)
    return Message(
        "Ung\u00fcltige Einstellung %s=%d in der Datei (erlaubt %d bis %d). Vorgang abgebrochen.",
        p.Field, p.Value, p.Low, p.High);

  // VarValue is at most 400 here, so the blocks are at most the largest
  // catalogue's size times 400.
  const std::size_t algorithms = AlgorithmCount(kind);
  d.Lists.resize(algorithms * static_cast<std::size_t>(s.VarValue));
  const char* axis = s.Modus == 0 ? "m" : "Sigma";
  std::size_t next = 0;
  for (std::size_t i = 0; i < algorithms; ++i) {
    for (int32_t v = 1; v <= s.VarValue; ++v, ++next) {
      int32_t n = 0;
      if (!in.Next(n))
        return Message(
            "Die Datei ist unvollst\u00e4ndig: die Anzahl der Messwerte von Algorithmus %d bei "
            "%s=%d fehlt. Vorgang abgebrochen.",
            static_cast<int>(i), axis, v);
      if (n < 0)
        return Message(
            "Ung\u00fcltige Anzahl von Messwerten (%d) f\u00fcr Algorithmus %d bei %s=%d. "
            "Vorgang abgebrochen.",
            n, static_cast<int>(i), axis, v);
      if (static_cast<std::size_t>(n) > in.FieldsLeft())
        return Message(
            "Die Datei ist unvollst\u00e4ndig: f\u00fcr Algorithmus %d bei %s=%d sind %d Messwerte "
            "angegeben, aber nur %lld vorhanden. Vorgang abgebrochen.",
            static_cast<int>(i), axis, v, n, static_cast<long long>(in.FieldsLeft()));
      TIntArray& list = d.Lists[next];
      list.resize(static_cast<std::size_t>(n));
      for (int32_t& sample : list) {
        in.Next(sample);
        if (divisor != 1)
          sample = static_cast<int32_t>(RoundHalfEven(static_cast<long double>(sample) / divisor));
      }
      d.Samples += n;
    }
  }
  data = std::move(d);
  return "";
}

void ApplyDetailData(TDetailModel& model, TDetailData&& data) {
  if (!IsSearchKind(data.Kind)) return;
  InitDetails(model, data.Kind, data.Settings);
  VisitKind(model, data.Kind, [&](auto& state) { TakeSeries(state, data.Lists); });
}

int32_t DetailFileKind(const std::string& bytes) {
  TFieldReader in(bytes);
  int32_t number = 0;
  if (!in.Next(number)) return -1;
  const int32_t kind = number % kDetailKindBase;
  return IsSearchKind(kind) ? kind : -1;
}

std::string LoadDetailFile(TDetailModel& model, const std::string& path, int32_t& kind) {
  std::string bytes;
  // One byte more than the largest file taken, so a larger one is recognised.
  std::string error = ReadFilePrefix(path, kMaxDetailFileBytes + 1, bytes);
  if (!error.empty()) return error;
  // A kind number of no known kind: nothing further is read, nothing changes.
  if (bytes.size() >= 4 && DetailFileKind(bytes) < 0) {
    kind = -1;
    return "";
  }
  TDetailData data;
  error = ParseDetailFile(bytes, data);
  if (!error.empty()) return error;
  kind = data.Kind;
  ApplyDetailData(model, std::move(data));
  return "";
}

}  // namespace mb
