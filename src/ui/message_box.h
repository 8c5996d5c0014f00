#pragma once
// Modal message boxes (warning or error symbol, one button "OK") and file
// dialogs, each through one function that tests can intercept.

#include <functional>
#include <optional>
#include <string>

class QString;
class QWidget;

namespace mb::ui {

enum class TMessageKind { Warning, Error };

void ShowMessage(QWidget* parent, TMessageKind kind, const std::string& text);

// While set, messages go to the hook instead of a box.
using TMessageHook = std::function<void(TMessageKind, const std::string&)>;
void SetMessageHook(TMessageHook hook);

// The filter of the dialogs that open result files: .dpl, then JSON results.
inline constexpr const char* kResultFileFilter = "*.dpl|*.dpl|Ergebnisse|*.json";

struct TFileDialogSpec {
  bool Save = false;
  // "description|mask", e.g. "Det-Files|*.det"; "" for none (every file shown).
  std::string Filter;
  std::string DefaultSuffix;  // e.g. "dpl"
  std::string Folder;         // initial folder
  std::string ProposedName;   // file name proposed in the folder, may be empty
};

// The file dialog's form of a filter: "Det-Files|*.det" as "Det-Files (*.det)";
// further pairs are further filters ("a|*.a|b|*.b" as "a (*.a);;b (*.b)").
QString QtNameFilter(const std::string& filter);

// The chosen path, or nothing when the dialog was cancelled.
std::optional<std::string> AskFile(QWidget* parent, const TFileDialogSpec& spec);

// While set, file dialogs are answered by the hook instead.
using TFileDialogHook = std::function<std::optional<std::string>(const TFileDialogSpec&)>;
void SetFileDialogHook(TFileDialogHook hook);

}  // namespace mb::ui
