#pragma once
// Decoding a fuzzer's bytes into texts and patterns.

#include <cstddef>
#include <cstdint>
#include <string>

namespace mb::fuzz {

class TFuzzInput {
 public:
  TFuzzInput(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t Left() const { return size_ - at_; }

  // The next byte, 0 when the input is used up.
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

  // The next n bytes (fewer when the input ends), mapped into the alphabet:
  // mode 0 keeps every byte (codes 0 and 1 included), modes 1 and 2 fold
  // them onto two or four letters so that hits are frequent.
  std::string Take(std::size_t n, uint8_t mode) {
    if (n > Left()) n = Left();
    std::string s(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    if (mode % 3 == 1)
      for (char& c : s) c = static_cast<char>('A' + (static_cast<uint8_t>(c) & 1));
    if (mode % 3 == 2)
      for (char& c : s) c = static_cast<char>('A' + (static_cast<uint8_t>(c) & 3));
    return s;
  }

  std::string Rest(uint8_t mode) { return Take(Left(), mode); }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace mb::fuzz
