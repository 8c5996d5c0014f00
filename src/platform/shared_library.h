#pragma once
// A shared library opened for the life of the object: every symbol is
// resolved when it is opened, and none of them joins the program's namespace.

#include <string>

namespace mb {

class TSharedLibrary {
 public:
  TSharedLibrary() = default;
  ~TSharedLibrary();
  TSharedLibrary(TSharedLibrary&& other) noexcept;
  TSharedLibrary& operator=(TSharedLibrary&& other) noexcept;
  TSharedLibrary(const TSharedLibrary&) = delete;
  TSharedLibrary& operator=(const TSharedLibrary&) = delete;

  // Opens the library at path (a path with a '/', so that no search path is
  // consulted). Returns "" or the loader's message; on failure the object
  // stays closed.
  std::string Open(const std::string& path);
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }

  // The address of the symbol name, or nullptr with error set to the
  // loader's message.
  void* Symbol(const char* name, std::string* error = nullptr) const;

 private:
  void* handle_ = nullptr;
};

}  // namespace mb
