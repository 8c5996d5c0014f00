#pragma once
// A text whose last byte lies just before an unreadable page, so that a
// search reading past the text's end faults at once (with or without the
// sanitizers).

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string_view>

namespace mb::test {

class TGuardedText {
 public:
  explicit TGuardedText(std::string_view bytes) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t data_pages = (bytes.size() + page - 1) / page + 1;
    size_ = (data_pages + 1) * page;
    void* base = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return;
    base_ = static_cast<char*>(base);
    char* guard = base_ + data_pages * page;
    mprotect(guard, page, PROT_NONE);
    begin_ = guard - bytes.size();
    if (!bytes.empty()) std::memcpy(begin_, bytes.data(), bytes.size());
    length_ = bytes.size();
  }
  ~TGuardedText() {
    if (base_ != nullptr) munmap(base_, size_);
  }
  TGuardedText(const TGuardedText&) = delete;
  TGuardedText& operator=(const TGuardedText&) = delete;

  bool Valid() const { return base_ != nullptr; }
  std::string_view View() const { return {begin_, length_}; }

 private:
  char* base_ = nullptr;
  char* begin_ = nullptr;
  std::size_t size_ = 0, length_ = 0;
};

}  // namespace mb::test
