// The keyboard decoder: the bytes a terminal sends, turned into the keys of
// the PC keyboard. Pure: the caller reads the bytes and the clock and hands
// both in, so every rule here is tested from a table without a terminal.
// The clock need only run while the caller waits for input: time spent at
// work between two reads must not count toward the Esc wait, or a sequence
// whose rest was already waiting would fall apart.
//
// A key is a character 0..255, or ExtendedKey + the PC scan code of an extended
// key (ScanUp, ScanF1, ScanAltL, ... of console/keycodes.h, the same codes that
// ReadKey hands on). Every byte ends up in exactly one
// decoded key or in one swallowed sequence: a sequence the program has no key
// for never reaches it as characters.
#pragma once

#include <cstdint>

#include "console/keycodes.h"

// A lone ESC with nothing after it for this long is the Esc key; sooner, it
// starts a sequence or an Alt key.
constexpr int EscWaitMs = 50;

constexpr int KeySwallowed = -1;  // an unknown or broken sequence, consumed whole

struct DecodedKey {
  int Key;     // a character, ExtendedKey + scan code, or KeySwallowed
  int Length;  // the bytes it took, at least 1
};

enum KeyStage : uint8_t {
  StageIdle,    // nothing held
  StageEsc,     // ESC
  StageCsi,     // ESC [ and parameters
  StageLinuxF,  // ESC [ [ (the Linux console's F1-F5)
  StageSs3,     // ESC O and parameters
  StageUtf8     // the first bytes of a UTF-8 character
};

constexpr int KeyHeldMax = 16;

struct KeyDecoder {
  bool Utf8;  // input is UTF-8: characters beyond ASCII are read back into CP437
  KeyStage Stage;
  uint8_t Held[KeyHeldMax];  // the sequence under way, as far as it fits
  int HeldLen;               // its length, counted on past KeyHeldMax
  int Utf8Missing;           // UTF-8: continuation bytes still to come
  int64_t LastByteMs;        // when its last byte arrived
};

void StartKeyDecoder(KeyDecoder& d, bool utf8Input);

// One byte that arrived at nowMs. A held sequence whose wait ran out before
// this byte is settled first. Returns the keys completed (0, 1 or 2) in out.
int FeedKeyByte(KeyDecoder& d, uint8_t byte, int64_t nowMs, DecodedKey out[2]);

// Settles a held sequence once nothing more is waiting and its wait has run
// out: a lone ESC becomes Esc, ESC O becomes Alt-O, the rest is swallowed.
// Returns 0 or 1 keys in out.
int SettleKeys(KeyDecoder& d, bool moreWaiting, int64_t nowMs, DecodedKey out[1]);

// Milliseconds the caller may wait for more bytes before settling; -1 when
// nothing is held (wait as long as it likes), 0 when it is time now.
int KeyWaitMs(const KeyDecoder& d, int64_t nowMs);
