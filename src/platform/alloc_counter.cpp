#include "platform/alloc_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace mb {
namespace {

std::atomic<bool> counting{false};
thread_local bool thread_counting = false;
thread_local int64_t current = 0;
thread_local int64_t peak = 0;

void* Allocate(std::size_t size, std::size_t alignment) {
  if (size == 0) size = 1;
  void* p = alignment > alignof(std::max_align_t)
                ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                : std::malloc(size);
  if (p == nullptr) throw std::bad_alloc();
  if (counting.load(std::memory_order_relaxed) && thread_counting) {
    current += static_cast<int64_t>(malloc_usable_size(p));
    if (current > peak) peak = current;
  }
  return p;
}

void Release(void* p) noexcept {
  if (p == nullptr) return;
  if (counting.load(std::memory_order_relaxed) && thread_counting)
    current -= static_cast<int64_t>(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

void StartAllocationCount() {
  current = 0;
  peak = 0;
  thread_counting = true;
  counting.store(true, std::memory_order_relaxed);
}

int64_t StopAllocationCount() {
  thread_counting = false;
  counting.store(false, std::memory_order_relaxed);
  return peak;
}

}  // namespace mb

// Replacements of the global allocation functions (all forms route here).
void* operator new(std::size_t size) {
  return mb::Allocate(size, 0);
}
void* operator new[](std::size_t size) {
  return mb::Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t a) {
  return mb::Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return mb::Allocate(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return mb::Allocate(size, 0);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return mb::Allocate(size, 0);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  mb::Release(p);
}
void operator delete[](void* p) noexcept {
  mb::Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  mb::Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  mb::Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  mb::Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  mb::Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  mb::Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  mb::Release(p);
}
