#pragma once
// Counted text: a length and up to N character bytes. Assigning longer text
// keeps the first N bytes. Texts compare byte by byte as unsigned values; the
// first differing byte decides, and a proper prefix orders first.

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace halfblock {

template <std::size_t N>
class CountedText {
  static_assert(N >= 1 && N <= 255, "the length must fit one byte");

 public:
  static constexpr std::size_t kCapacity = N;

  constexpr CountedText() = default;
  constexpr CountedText(std::string_view text) { assign(text); }  // NOLINT: cuts like an assignment
  constexpr CountedText(const char* text) { assign(text); }       // NOLINT: cuts like an assignment
  CountedText(const std::string& text) { assign(text); }          // NOLINT: cuts like an assignment
  template <std::size_t M>
  constexpr CountedText(const CountedText<M>& other) {  // NOLINT: cuts like an assignment
    assign(other.view());
  }

  constexpr CountedText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  constexpr CountedText& operator=(const char* text) { return *this = std::string_view(text); }
  CountedText& operator=(const std::string& text) { return *this = std::string_view(text); }

  constexpr void assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(std::min(text.size(), N));
    std::copy_n(text.begin(), length_, bytes_.begin());
  }

  // Appends one character; nothing happens once the text is full.
  constexpr void append(char c) {
    if (length_ < N) bytes_[length_++] = c;
  }
  constexpr void append(std::string_view text) {
    for (char c : text) append(c);
  }

  constexpr std::size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  constexpr std::uint8_t operator[](std::size_t i) const {
    return static_cast<std::uint8_t>(bytes_[i]);
  }
  constexpr std::string_view view() const { return {bytes_.data(), length_}; }
  constexpr const char* data() const { return bytes_.data(); }

  template <std::size_t M>
  constexpr std::strong_ordering operator<=>(const CountedText<M>& other) const {
    return compareBytes(view(), other.view());
  }
  template <std::size_t M>
  constexpr bool operator==(const CountedText<M>& other) const {
    return view() == other.view();
  }
  constexpr bool operator==(std::string_view text) const { return view() == text; }

 private:
  static constexpr std::strong_ordering compareBytes(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
      const auto x = static_cast<std::uint8_t>(a[i]);
      const auto y = static_cast<std::uint8_t>(b[i]);
      if (x != y) return x <=> y;
    }
    return a.size() <=> b.size();
  }

  std::uint8_t length_ = 0;
  std::array<char, N> bytes_{};
};

// n blanks; the empty text when n is 0 or negative. The list, the info box
// and the catalogue's empty fields are all filled with it.
inline CountedText<255> blankText(std::int16_t n) {
  CountedText<255> text;
  for (int i = 0; i < n; ++i) text.append(' ');
  return text;
}

// Fills a text with blanks to its capacity.
template <std::size_t N>
constexpr void fillWithBlanks(CountedText<N>& text) {
  constexpr std::array<char, N> kBlanks = [] {
    std::array<char, N> blanks{};
    blanks.fill(' ');
    return blanks;
  }();
  text.assign(std::string_view(kBlanks.data(), N));
}

}  // namespace halfblock
