// libFuzzer target for the keyboard decoder: arbitrary bytes, split into
// reads at arbitrary points with arbitrary pauses between them.
//
// Checks: every byte ends up in exactly one key or one swallowed sequence;
// every key is a character or an extended key; and reads that come quickly
// (within the Esc wait) decode exactly as if all bytes had come at once.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "console/keydecode.h"

struct Run {
  std::vector<DecodedKey> Keys;
  long Bytes = 0;
};

static void Take(Run& run, const DecodedKey* keys, int n) {
  if (n < 0 || n > 2) std::abort();
  for (int i = 0; i < n; i++) {
    const DecodedKey& k = keys[i];
    if (k.Length < 1) std::abort();
    if (k.Key != KeySwallowed && (k.Key < 0 || k.Key >= ExtendedKey + 256)) std::abort();
    run.Keys.push_back(k);
    run.Bytes += k.Length;
  }
}

static void Finish(KeyDecoder& d, Run& run, int64_t nowMs) {
  DecodedKey keys[1];
  Take(run, keys, SettleKeys(d, false, nowMs + EscWaitMs, keys));
  if (KeyWaitMs(d, nowMs + EscWaitMs) != -1) std::abort();  // nothing may stay held
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Byte 0: the locale; byte 1: half the count of key bytes that follow;
  // the rest: where the reads are split and how long each pause is.
  if (size < 2) return 0;
  bool utf8 = data[0] & 1;
  size_t count = size_t(data[1]) * 2;
  if (count > size - 2) count = size - 2;
  std::vector<uint8_t> bytes(data + 2, data + 2 + count);
  std::vector<uint8_t> control(data + 2 + count, data + size);

  // All at once.
  Run whole;
  KeyDecoder d;
  StartKeyDecoder(d, utf8);
  for (uint8_t b : bytes) {
    DecodedKey keys[2];
    Take(whole, keys, FeedKeyByte(d, b, 0, keys));
  }
  Finish(d, whole, 0);
  if (whole.Bytes != long(bytes.size())) std::abort();

  // Split at points the control bytes choose, with a settle attempt at every
  // split. Quick reads (each pause shorter than the wait) give the same keys
  // as all at once; with pauses of any length every byte is still counted.
  for (int slow = 0; slow < 2; slow++) {
    Run split;
    StartKeyDecoder(d, utf8);
    int64_t now = 0;
    size_t c = 0;
    for (uint8_t b : bytes) {
      uint8_t ctl = c < control.size() ? control[c++] : 0;
      if (ctl & 1) {
        now += slow ? (ctl >> 2) * 2 : (ctl >> 2) % EscWaitMs;
        DecodedKey keys[1];
        Take(split, keys, SettleKeys(d, (ctl & 2) != 0, now, keys));
      }
      DecodedKey keys[2];
      Take(split, keys, FeedKeyByte(d, b, now, keys));
    }
    Finish(d, split, now);
    if (split.Bytes != long(bytes.size())) std::abort();
    if (slow) continue;
    if (split.Keys.size() != whole.Keys.size()) std::abort();
    for (size_t i = 0; i < split.Keys.size(); i++)
      if (split.Keys[i].Key != whole.Keys[i].Key || split.Keys[i].Length != whole.Keys[i].Length)
        std::abort();
  }
  return 0;
}
