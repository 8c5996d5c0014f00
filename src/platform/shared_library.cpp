#include "platform/shared_library.h"

#include <dlfcn.h>

#include <utility>

namespace mb {

namespace {

std::string LastLoaderError(const char* fallback) {
  const char* message = dlerror();
  return message != nullptr ? std::string(message) : std::string(fallback);
}

}  // namespace

TSharedLibrary::~TSharedLibrary() {
  Close();
}

TSharedLibrary::TSharedLibrary(TSharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

TSharedLibrary& TSharedLibrary::operator=(TSharedLibrary&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

std::string TSharedLibrary::Open(const std::string& path) {
  Close();
  dlerror();
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) return LastLoaderError("the library could not be loaded");
  return "";
}

void TSharedLibrary::Close() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
}

void* TSharedLibrary::Symbol(const char* name, std::string* error) const {
  if (handle_ == nullptr) {
    if (error != nullptr) *error = "no library is open";
    return nullptr;
  }
  dlerror();
  void* address = dlsym(handle_, name);
  if (address == nullptr && error != nullptr)
    *error = LastLoaderError((std::string("no symbol ") + name).c_str());
  return address;
}

}  // namespace mb
