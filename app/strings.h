// Fixed-capacity, length-prefixed strings: the program's only string type for
// program-wide state and records. Every assignment keeps at most Capacity
// characters, so a FileName of 60 characters cannot hold a 61st.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

template <int Capacity>
struct ShortString {
  static_assert(Capacity > 0 && Capacity <= 255, "the length is one byte");
  uint8_t Len = 0;            // characters in use
  char Chars[Capacity] = {};  // Chars[0] is the first character; no terminator
};

template <int C>
inline std::string_view View(const ShortString<C>& s) {
  return std::string_view(s.Chars, s.Len);
}

template <int C>
inline void Assign(ShortString<C>& s, std::string_view text) {
  size_t n = text.size() < size_t(C) ? text.size() : size_t(C);
  if (n) std::memmove(s.Chars, text.data(), n);
  s.Len = uint8_t(n);
}

template <int C>
inline void Append(ShortString<C>& s, std::string_view text) {
  size_t room = size_t(C) - s.Len;
  size_t n = text.size() < room ? text.size() : room;
  if (n) std::memmove(s.Chars + s.Len, text.data(), n);
  s.Len = uint8_t(s.Len + n);
}

template <int C>
inline void AppendChar(ShortString<C>& s, char c) {
  if (s.Len < C) s.Chars[s.Len++] = c;
}
