#include "results/json_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace mb {

using json_schema::TJson;

void TJsonInput::Refill() {
  if (fd_ < 0) return;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) problem_ = std::string("the file cannot be read: ") + std::strerror(errno);
    if (got > 0) {
      begin_ = buffer_.data();
      end_ = begin_ + got;
    }
    return;
  }
}

void TValueBuilder::Reset(std::size_t budget, std::size_t values) {
  root_ = TJson();
  stack_.clear();
  key_.clear();
  budget_ = budget;
  values_ = values;
  active_ = true;
}

std::string TValueBuilder::Add(TJson value, std::size_t cost, bool& done) {
  if (cost + 16 > budget_ || values_ == 0) return "an entry or the context is too large";
  budget_ -= cost + 16;
  --values_;
  const bool container = value.is_structured();
  TJson* slot = nullptr;
  if (stack_.empty()) {
    root_ = std::move(value);
    slot = &root_;
  } else if (stack_.back()->is_object()) {
    TJson& object = *stack_.back();
    if (object.contains(key_)) return "the key \"" + key_ + "\" appears twice";
    object[key_] = std::move(value);
    slot = &object[key_];
  } else {
    stack_.back()->push_back(std::move(value));
    slot = &stack_.back()->back();
  }
  if (container) {
    if (stack_.size() >= kMaxDepth) return "the values are nested too deeply";
    stack_.push_back(slot);
  }
  done = stack_.empty();
  if (done) active_ = false;
  return "";
}

std::string TValueBuilder::Key(const std::string& key) {
  if (key.size() + 16 > budget_) return "an entry or the context is too large";
  budget_ -= key.size() + 16;
  key_ = key;
  return "";
}

bool TValueBuilder::Close() {
  stack_.pop_back();
  if (stack_.empty()) active_ = false;
  return stack_.empty();
}

}  // namespace mb
