// The keyboard decoder, from tables of what terminals send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keydecode.h"

static int Ext(int scan) {
  return ExtendedKey + scan;
}

struct Decoded {
  std::vector<int> Keys;
  int Bytes = 0;  // bytes accounted for by the keys and swallowed sequences
};

static void Collect(Decoded& d, const DecodedKey* keys, int n) {
  for (int i = 0; i < n; i++) {
    d.Keys.push_back(keys[i].Key);
    d.Bytes += keys[i].Length;
  }
}

static void Feed(KeyDecoder& k, Decoded& d, const std::string& bytes, int64_t nowMs) {
  for (unsigned char b : bytes) {
    DecodedKey keys[2];
    Collect(d, keys, FeedKeyByte(k, b, nowMs, keys));
  }
}

static void Settle(KeyDecoder& k, Decoded& d, bool moreWaiting, int64_t nowMs) {
  DecodedKey keys[1];
  Collect(d, keys, SettleKeys(k, moreWaiting, nowMs, keys));
}

// All bytes at once, then nothing more until well after the wait.
static Decoded DecodeAll(const std::string& bytes, bool utf8 = true) {
  KeyDecoder k;
  StartKeyDecoder(k, utf8);
  Decoded d;
  Feed(k, d, bytes, 0);
  Settle(k, d, false, 1000);
  EXPECT_EQ(d.Bytes, int(bytes.size())) << "every byte in one key or one swallowed sequence";
  return d;
}

struct KeyRow {
  const char* Name;
  std::string Bytes;
  std::vector<int> Keys;
};

static const std::string Esc = "\x1b";
static const std::string Csi = "\x1b[";
static const std::string Ss3 = "\x1bO";

static const KeyRow KeyRows[] = {
    {"Up CSI", Csi + "A", {Ext(72)}},
    {"Down CSI", Csi + "B", {Ext(80)}},
    {"Right CSI", Csi + "C", {Ext(77)}},
    {"Left CSI", Csi + "D", {Ext(75)}},
    {"Up SS3", Ss3 + "A", {Ext(72)}},
    {"Down SS3", Ss3 + "B", {Ext(80)}},
    {"Right SS3", Ss3 + "C", {Ext(77)}},
    {"Left SS3", Ss3 + "D", {Ext(75)}},
    {"Home CSI H", Csi + "H", {Ext(71)}},
    {"Home SS3 H", Ss3 + "H", {Ext(71)}},
    {"Home CSI 1~", Csi + "1~", {Ext(71)}},
    {"Home CSI 7~", Csi + "7~", {Ext(71)}},
    {"End CSI F", Csi + "F", {Ext(79)}},
    {"End SS3 F", Ss3 + "F", {Ext(79)}},
    {"End CSI 4~", Csi + "4~", {Ext(79)}},
    {"End CSI 8~", Csi + "8~", {Ext(79)}},
    {"PgUp", Csi + "5~", {Ext(73)}},
    {"PgDn", Csi + "6~", {Ext(81)}},
    {"F1 SS3 P", Ss3 + "P", {Ext(59)}},
    {"F1 CSI 11~", Csi + "11~", {Ext(59)}},
    {"F1 Linux console", Csi + "[A", {Ext(59)}},
    {"F1 CSI P", Csi + "P", {Ext(59)}},
    {"Shift-Tab CSI Z", Csi + "Z", {Ext(15)}},
    {"Shift-Tab ESC Tab", Esc + "\t", {Ext(15)}},
    {"Alt-L", Esc + "l", {Ext(38)}},
    {"Alt-L upper case", Esc + "L", {Ext(38)}},
    {"Alt-G", Esc + "g", {Ext(34)}},
    {"Alt-C", Esc + "c", {Ext(46)}},
    {"Alt-H", Esc + "H", {Ext(35)}},
    {"Alt-Q", Esc + "q", {Ext(16)}},
    {"Ctrl-Up", Csi + "1;5A", {Ext(72)}},
    {"Shift-End", Csi + "1;2F", {Ext(79)}},
    {"Ctrl-PgDn", Csi + "6;5~", {Ext(81)}},
    {"Shift-F1", Csi + "1;2P", {Ext(59)}},
    {"SS3 with a modifier", Ss3 + "5D", {Ext(75)}},
    {"rxvt Shift-Home", Csi + "7$", {Ext(71)}},
    {"rxvt Ctrl-End", Csi + "8^", {Ext(79)}},
    {"rxvt Shift-Up", Csi + "a", {Ext(72)}},
    {"rxvt Ctrl-Left", Ss3 + "d", {Ext(75)}},
    {"Backspace 127", "\x7f", {8}},
    {"Backspace 8", "\b", {8}},
    {"Enter 13", "\r", {13}},
    {"Enter 10", "\n", {13}},
    {"Tab", "\t", {9}},
    {"Ctrl-@ as the PC reports it", std::string(1, '\0'), {Ext(3)}},
    {"plain text", "a/Z 1", {'a', '/', 'Z', ' ', '1'}},
    {"keys in a row", Csi + "A" + Ss3 + "P" + "x" + Esc + "g", {Ext(72), Ext(59), 'x', Ext(34)}},
    {"lone Esc", Esc, {27}},
    {"Esc Esc", Esc + Esc, {27, 27}},
    {"Esc then Enter", Esc + "\r", {27, 13}},
    {"Alt-O when nothing follows", Ss3, {Ext(24)}},
    {"Alt-O then a control byte", Ss3 + "\r", {Ext(24), 13}},
    {"unknown CSI n~", Csi + "99~x", {KeySwallowed, 'x'}},
    {"unknown CSI final", Csi + "2;3Yx", {KeySwallowed, 'x'}},
    {"private marker", Csi + "?1;2cx", {KeySwallowed, 'x'}},
    {"CSI ~ without a number", Csi + "~x", {KeySwallowed, 'x'}},
    {"Linux console unknown", Csi + "[Zx", {KeySwallowed, 'x'}},
    {"unknown SS3", Ss3 + "zx", {KeySwallowed, 'x'}},
    {"ESC digit", Esc + "5x", {KeySwallowed, 'x'}},
    {"CSI cut by a control byte", Csi + "12\r", {KeySwallowed, 13}},
    {"CSI cut by ESC", Csi + "1" + Csi + "B", {KeySwallowed, Ext(80)}},
    {"CSI never finished", Csi + "1;5", {KeySwallowed}},
    {"long CSI", Csi + std::string(40, '1') + "~x", {KeySwallowed, 'x'}},
    {"number too large for any key", Csi + "99999999999~x", {KeySwallowed, 'x'}},
    {"UTF-8 e acute", "\xc3\xa9", {0x82}},
    {"UTF-8 box line", "\xe2\x94\x82", {179}},
    {"UTF-8 without a PC glyph", "\xe2\x82\xacx", {KeySwallowed, 'x'}},
    {"UTF-8 cut short", "\xc3x", {KeySwallowed, 'x'}},
    {"stray continuation byte", "\xa9x", {KeySwallowed, 'x'}},
};

TEST(KeyDecode, TableOfSequences) {
  for (const KeyRow& row : KeyRows) EXPECT_EQ(DecodeAll(row.Bytes).Keys, row.Keys) << row.Name;
}

TEST(KeyDecode, EveryAltLetterByThePcTable) {
  const int scans[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                         49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  for (int i = 0; i < 26; i++) {
    EXPECT_EQ(DecodeAll(Esc + char('a' + i)).Keys, std::vector<int>{Ext(scans[i])})
        << char('a' + i);
    EXPECT_EQ(DecodeAll(Esc + char('A' + i)).Keys, std::vector<int>{Ext(scans[i])})
        << char('A' + i);
  }
}

TEST(KeyDecode, BytesBeyondAsciiPassWhenTheInputIsNotUtf8) {
  EXPECT_EQ(DecodeAll("\xe9\xb3", false).Keys, (std::vector<int>{0xE9, 0xB3}));
}

TEST(KeyDecode, SequenceSplitAcrossReads) {
  KeyDecoder k;
  StartKeyDecoder(k, true);
  Decoded d;
  Feed(k, d, Csi, 0);
  Settle(k, d, false, 10);  // nothing more yet, but the wait has not run out
  EXPECT_TRUE(d.Keys.empty());
  EXPECT_EQ(KeyWaitMs(k, 10), EscWaitMs - 10);
  Feed(k, d, "1~", 20);
  EXPECT_EQ(d.Keys, std::vector<int>{Ext(71)});
  EXPECT_EQ(d.Bytes, 4);
}

TEST(KeyDecode, LoneEscSettlesAfterTheWait) {
  KeyDecoder k;
  StartKeyDecoder(k, true);
  Decoded d;
  Feed(k, d, Esc, 100);
  Settle(k, d, false, 100 + EscWaitMs - 1);
  EXPECT_TRUE(d.Keys.empty());
  Settle(k, d, true, 100 + EscWaitMs);  // more input is waiting: it may still be a sequence
  EXPECT_TRUE(d.Keys.empty());
  Settle(k, d, false, 100 + EscWaitMs);
  EXPECT_EQ(d.Keys, std::vector<int>{27});
  EXPECT_EQ(KeyWaitMs(k, 100 + EscWaitMs), -1);
}

TEST(KeyDecode, EscThenLetterAfterTheWaitIsTwoKeys) {
  KeyDecoder k;
  StartKeyDecoder(k, true);
  Decoded d;
  Feed(k, d, Esc, 0);
  Feed(k, d, "l", EscWaitMs + 5);
  EXPECT_EQ(d.Keys, (std::vector<int>{27, 'l'}));
}

TEST(KeyDecode, EscThenLetterWithinTheWaitIsAlt) {
  KeyDecoder k;
  StartKeyDecoder(k, true);
  Decoded d;
  Feed(k, d, Esc, 0);
  Feed(k, d, "l", EscWaitMs - 5);
  EXPECT_EQ(d.Keys, std::vector<int>{Ext(38)});
}

TEST(KeyDecode, UnfinishedSequenceIsSwallowedAfterTheWait) {
  KeyDecoder k;
  StartKeyDecoder(k, true);
  Decoded d;
  Feed(k, d, Csi + "1;", 0);
  Settle(k, d, false, EscWaitMs);
  Feed(k, d, "5A", EscWaitMs + 1);  // the rest, too late: ordinary characters now
  EXPECT_EQ(d.Keys, (std::vector<int>{KeySwallowed, '5', 'A'}));
  EXPECT_EQ(d.Bytes, 6);
}
