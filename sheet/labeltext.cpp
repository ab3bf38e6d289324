#include "sheet/labeltext.h"

#include <cstring>

#include "console/cp437.h"

// For the lead bytes From..To: the continuation bytes that follow and the
// range of the first of them (the rest are always 0x80..0xBF). A byte no rule
// holds never begins a character.
struct LeadRule {
  uint8_t From, To;  // lead bytes
  uint8_t Pending, Low, High;
};

static const LeadRule LeadRules[] = {
    {0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF}, {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F}, {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F},
};

static const LeadRule* RuleOf(uint8_t lead) {
  for (const LeadRule& rule : LeadRules)
    if (lead >= rule.From && lead <= rule.To) return &rule;
  return nullptr;
}

void ScanUtf8(Utf8Scan& scan, const char* bytes, size_t n) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes);
  size_t i = 0;
  while (i < n && !scan.Invalid) {
    if (scan.Pending == 0) {
      // Most of a report is ASCII: step over eight such bytes at once.
      uint64_t word;
      if (i + 8 <= n && (std::memcpy(&word, p + i, 8), (word & 0x8080808080808080u) == 0)) {
        i += 8;
        continue;
      }
      uint8_t b = p[i++];
      if (b < 0x80) continue;
      const LeadRule* rule = RuleOf(b);
      if (!rule) {
        scan.Invalid = true;
        break;
      }
      scan.Pending = rule->Pending;
      scan.Low = rule->Low;
      scan.High = rule->High;
    } else {
      uint8_t b = p[i++];
      if (b < scan.Low || b > scan.High) {
        scan.Invalid = true;
        break;
      }
      scan.Pending--;
      scan.Low = 0x80;
      scan.High = 0xBF;
    }
  }
}

bool IsValidUtf8(const Utf8Scan& scan) {
  return !scan.Invalid && scan.Pending == 0;
}

static bool IsDroppedControl(uint8_t b) {
  return (b < 0x20 && b != '\t') || b == 0x7F;
}

// Bytes appended are a whole valid character each, so a dropped one never
// leaves half a character behind.
static size_t PutUtf8Field(char* out, std::string_view field) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(field.data());
  size_t n = 0, i = 0;
  while (i < field.size()) {
    uint8_t b = p[i];
    if (b < 0x80) {
      if (!IsDroppedControl(b)) out[n++] = char(b);
      i++;
      continue;
    }
    size_t len = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    bool c1 = b == 0xC2 && p[i + 1] < 0xA0;
    bool nonCharacter = b == 0xEF && p[i + 1] == 0xBF && p[i + 2] >= 0xBE;
    if (!c1 && !nonCharacter) {
      std::memcpy(out + n, p + i, len);
      n += len;
    }
    i += len;
  }
  return n;
}

static size_t PutCp437Field(char* out, std::string_view field) {
  size_t n = 0;
  for (char c : field) {
    uint8_t b = uint8_t(c);
    if (IsDroppedControl(b)) continue;
    if (b == '\t') {
      out[n++] = '\t';  // Cp437Utf8 holds the PC's glyph for it
      continue;
    }
    for (const char* g = Cp437Utf8[b]; *g; g++) out[n++] = *g;
  }
  return n;
}

size_t PutLabelUtf8(char* out, std::string_view field, bool fileIsUtf8) {
  bool utf8 = false;
  if (fileIsUtf8) {
    Utf8Scan scan{};
    ScanUtf8(scan, field.data(), field.size());
    utf8 = IsValidUtf8(scan);
  }
  size_t n = utf8 ? PutUtf8Field(out, field) : PutCp437Field(out, field);
  size_t first = 0;
  while (first < n && out[first] == ' ') first++;
  while (n > first && out[n - 1] == ' ') n--;
  if (first > 0) std::memmove(out, out + first, n - first);
  return n - first;
}
