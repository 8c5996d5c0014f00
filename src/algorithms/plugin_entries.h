#pragma once
// Search algorithms loaded at run time from shared libraries (plug-ins, see
// include/matchbench/plugin.h), and the library baselines that are installed
// with the program as such plug-ins, in the folder "plugins" beside it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/external_entry.h"
#include "matchbench/plugin.h"
#include "platform/shared_library.h"

namespace mb {

class TPluginEntry : public IExternalEntry {
 public:
  TPluginEntry(std::shared_ptr<TSharedLibrary> library, const mb_plugin* plugin, std::string path);

  const std::string& Name() const override { return name_; }
  TSearchKind Kind() const override { return kind_; }
  // The file it was loaded from.
  const std::string& Path() const { return path_; }
  int Abi() const { return plugin_->abi; }

  bool Search(const TRunCase& c, TPositionList* list) override;
  bool Search(const TRunCase& c, TMultiHitList* list) override;
  bool Search(const TRunCase& c, TApproxHitList* list) override;

 private:
  // One call of the plug-in's search over c.Text with the patterns set up in
  // patterns_ and lengths_; true when it ran.
  bool Call(const TRunCase& c, int k, mb_hit_fn hit, void* context) const;
  void UsePattern(std::string_view pattern);

  std::shared_ptr<TSharedLibrary> library_;
  const mb_plugin* plugin_;
  std::string name_, path_;
  TSearchKind kind_;
  // Kept between calls, so that a timed call allocates nothing.
  std::vector<const unsigned char*> patterns_;
  std::vector<std::size_t> lengths_;
};

// Loads a plug-in: a path (anything with a '/', e.g. "./mine.so"), or the
// short name of a baseline, which stands for the file of that name in the
// program's folder "plugins" and nothing else. Returns "" with out set, or a
// message saying why the library cannot serve (out is then reset).
std::string LoadPlugin(const std::string& nameOrPath, std::unique_ptr<TPluginEntry>& out);

// "" when the plug-in searches the run's kind, else a message saying so.
std::string CheckPluginKind(const TPluginEntry& entry, TSearchKind runKind);

// Compares the plug-in's hits with the naive reference of its kind on small
// deterministic cases (alphabets of 2 to 256 characters, patterns of 1 to 12
// characters, random or cut from the text). "" when they all agree, else a
// message naming the case and the first differing hit. Cases the plug-in
// refuses are skipped, but it must run at least one.
std::string SelfCheckPlugin(TPluginEntry& entry);

// Loads the plug-ins of one program start, in order, and refuses more than
// kMaxExtraEntries, one of another kind than `kind` (when given), one named
// like an entry of its kind's catalogue or like another plug-in, and one that
// fails its self-check. "" with `out` holding them, or the message
// ("--plugin NAME: why").
std::string LoadCheckedPlugins(const std::vector<std::string>& names,
                               std::optional<TSearchKind> kind,
                               std::vector<std::unique_ptr<TPluginEntry>>& out);

// The baselines, in listing order.
struct TBaseline {
  std::string Name;
  TSearchKind Kind;
  std::string Description;  // one line
  std::string Path;         // where the program looks for it
  std::string Missing;      // "" when installed, else why it is not
};
std::vector<TBaseline> Baselines();
std::vector<std::string> BaselineNames();

}  // namespace mb
