// MatchBench: the workbench's windows.

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "algorithms/plugin_entries.h"
#include "core/detail_model.h"
#include "core/model.h"
#include "ui/detail_window.h"
#include "ui/main_window.h"
#include "ui/result_view.h"
#include "ui/window_font.h"

namespace {

// The plug-ins named by "--plugin NAME|FILE" on the command line, loaded and
// self-checked; false (with the reason on stderr) when one cannot serve.
bool LoadPlugins(int argc, char** argv, std::vector<std::unique_ptr<mb::TPluginEntry>>& out) {
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--plugin") != 0) continue;
    if (i + 1 >= argc) {
      std::fprintf(stderr, "matchbench: --plugin needs a baseline's name or a file\n");
      return false;
    }
    names.emplace_back(argv[++i]);
  }
  const std::string problem = mb::LoadCheckedPlugins(names, std::nullopt, out);
  if (problem.empty()) return true;
  std::fprintf(stderr, "matchbench: %s\n", problem.c_str());
  return false;
}

// The result file named on the command line (the first argument that is no
// option), so that a file manager can open one; "" for none.
std::string ResultFileArgument(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--plugin") == 0) {
      ++i;
      continue;
    }
    if (argv[i][0] != '-') return argv[i];
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  mb::ui::ApplyWindowFont();

  std::vector<std::unique_ptr<mb::TPluginEntry>> plugins;
  if (!LoadPlugins(argc, argv, plugins)) return 2;
  mb::TModel model;
  mb::TDetailModel details;
  mb::ui::TForm1 form(model);
  std::vector<mb::IExternalEntry*> entries;
  for (const auto& plugin : plugins) entries.push_back(plugin.get());
  form.SetPlugins(entries);
  // The detail window is a second top-level window, visible from the start;
  // closing the main window closes it too and ends the program.
  mb::ui::TDetailForm detail_form(details);
  form.SetDetailForm(&detail_form);
  detail_form.show();
  form.show();
  if (const std::string file = ResultFileArgument(argc, argv); !file.empty())
    mb::ui::OpenResultFile(form, file);
  const int status = QApplication::exec();
  form.SetDetailForm(nullptr);
  return status;
}
