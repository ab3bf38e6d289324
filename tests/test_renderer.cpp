// The terminal renderer: the bytes of each frame, read back through a small
// terminal emulator, must show exactly the virtual screen, and a frame sends
// only what changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/render.h"
#include "console/screen.h"
#include "support/support.h"

/* ------------------------------------------- a terminal, as far as used -- */

struct VtCell {
  std::string Glyph = " ";
  int Fg = 39, Bg = 49;
  bool Blink = false;
};

struct Vt {
  int Cols = 80, Rows = 25;
  std::vector<VtCell> Cells = std::vector<VtCell>(80 * 25);
  int Col = 1, Row = 1;
  bool PendingWrap = false;
  int Fg = 39, Bg = 49;
  bool Blink = false;
  bool CursorShown = true;
  std::string Fault;  // what the renderer sent that a careful program never sends

  VtCell& At(int col, int row) { return Cells[size_t((row - 1) * Cols + col - 1)]; }
};

// What one frame held, by kind.
struct FrameCounts {
  int Moves = 0, Colours = 0, Glyphs = 0, CursorShows = 0;
};

static int Param(const std::vector<int>& p, size_t i, int dflt) {
  return i < p.size() && p[i] > 0 ? p[i] : dflt;
}

static void ApplyCsi(Vt& vt, const std::string& params, char final, FrameCounts& n) {
  if (params == "?25" && (final == 'l' || final == 'h')) {
    vt.CursorShown = final == 'h';
    n.CursorShows++;
    return;
  }
  std::vector<int> p;
  int v = -1;
  for (char ch : params) {
    if (ch == ';') {
      p.push_back(v);
      v = -1;
    } else if (ch >= '0' && ch <= '9') {
      v = (v < 0 ? 0 : v * 10) + (ch - '0');
    } else {
      vt.Fault = "unexpected parameter " + params;
      return;
    }
  }
  p.push_back(v);
  bool relative = final >= 'A' && final <= 'D';
  if (relative && vt.PendingWrap) vt.Fault = "relative move from the wrap position";
  switch (final) {
    case 'H':
      vt.Row = Param(p, 0, 1);
      vt.Col = Param(p, 1, 1);
      break;
    case 'A':
      vt.Row -= Param(p, 0, 1);
      break;
    case 'B':
      vt.Row += Param(p, 0, 1);
      break;
    case 'C':
      vt.Col += Param(p, 0, 1);
      break;
    case 'D':
      vt.Col -= Param(p, 0, 1);
      break;
    case 'J':
      for (VtCell& c : vt.Cells) c = VtCell{" ", vt.Fg, vt.Bg, false};
      return;
    case 'm':
      n.Colours++;
      for (int x : p) {
        if (x <= 0) {
          vt.Fg = 39, vt.Bg = 49, vt.Blink = false;
        } else if (x == 5 || x == 25) {
          vt.Blink = x == 5;
        } else if ((x >= 30 && x <= 37) || x == 39 || (x >= 90 && x <= 97)) {
          vt.Fg = x;
        } else if ((x >= 40 && x <= 47) || x == 49) {
          vt.Bg = x;
        } else {
          vt.Fault = "unexpected SGR " + std::to_string(x);
        }
      }
      return;
    default:
      vt.Fault = std::string("unexpected CSI final ") + final;
      return;
  }
  n.Moves++;
  vt.PendingWrap = false;
  if (vt.Col < 1 || vt.Col > vt.Cols || vt.Row < 1 || vt.Row > vt.Rows)
    vt.Fault = "moved off screen";
}

static FrameCounts Apply(Vt& vt, std::string_view bytes) {
  FrameCounts n;
  size_t i = 0;
  while (i < bytes.size() && vt.Fault.empty()) {
    unsigned char b = uint8_t(bytes[i]);
    if (b == 0x1b) {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
        vt.Fault = "ESC without [";
        break;
      }
      size_t j = i + 2;
      while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7e)) j++;
      if (j >= bytes.size()) {
        vt.Fault = "unfinished sequence";
        break;
      }
      ApplyCsi(vt, std::string(bytes.substr(i + 2, j - i - 2)), bytes[j], n);
      i = j + 1;
    } else if (b == '\r') {
      vt.Col = 1;
      vt.PendingWrap = false;
      n.Moves++;
      i++;
    } else if (b == '\n') {
      if (vt.PendingWrap) vt.Fault = "line feed from the wrap position";
      if (++vt.Row > vt.Rows) vt.Fault = "line feed scrolled";
      n.Moves++;
      i++;
    } else if (b < 0x20) {
      vt.Fault = "control byte " + std::to_string(b);
    } else {
      size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      if (vt.PendingWrap) vt.Fault = "glyph written at the wrap position";
      VtCell& c = vt.At(vt.Col, vt.Row);
      c = VtCell{std::string(bytes.substr(i, len)), vt.Fg, vt.Bg, vt.Blink};
      if (vt.Col < vt.Cols)
        vt.Col++;
      else
        vt.PendingWrap = true;
      n.Glyphs++;
      i += len;
    }
  }
  return n;
}

// PC colour numbers as ANSI SGR parameters.
static const int AnsiFg[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
static const int AnsiBg[8] = {40, 44, 42, 46, 41, 45, 43, 47};

// Success when the emulated terminal shows the virtual screen: every cell's
// glyph, foreground, background and blink, blanks included (a terminal may draw
// the cursor in a blank's foreground, or show blink as a bright background).
static ::testing::AssertionResult ShowsScreen(Vt& vt, bool utf8 = true) {
  if (!vt.Fault.empty()) return ::testing::AssertionFailure() << vt.Fault;
  for (int r = 1; r <= ScreenRows; r++) {
    for (int c = 1; c <= ScreenCols; c++) {
      Cell want = CellAt(c, r);
      VtCell& got = vt.At(c, r);
      std::string glyph = utf8 ? Cp437Utf8[want.Ch] : std::string(1, Cp437Ascii[want.Ch]);
      int bg = (want.Attr & AttrDefaultBg) ? 49 : AnsiBg[(want.Attr & AttrBgMask) >> 4];
      int fg = (want.Attr & AttrDefaultFg) ? 39 : AnsiFg[want.Attr & AttrFgMask];
      bool blink = (want.Attr & AttrBlink) != 0;
      if (got.Glyph != glyph || got.Bg != bg || got.Fg != fg || got.Blink != blink)
        return ::testing::AssertionFailure()
               << "cell " << c << "," << r << ": shows '" << got.Glyph << "' " << got.Fg << "/"
               << got.Bg << (got.Blink ? " blinking" : "") << ", wanted '" << glyph << "' " << fg
               << "/" << bg << (blink ? " blinking" : "") << "\n"
               << ScreenDump();
    }
  }
  if (vt.Col != Screen.CurCol || vt.Row != Screen.CurRow || vt.PendingWrap || !vt.CursorShown)
    return ::testing::AssertionFailure() << "cursor at " << vt.Col << "," << vt.Row << ", wanted "
                                         << Screen.CurCol << "," << Screen.CurRow;
  return ::testing::AssertionSuccess();
}

/* ------------------------------------------------------------- screens -- */

// An editor screen as the editor draws it: menu bar, ruler, numbered lines.
static void DrawEditorLike() {
  SetForeground(15);
  SetBackground(0);
  ClearWindow();
  WriteText("Load   Go     Conf   Help   Quit     --- Zelvora ---");
  MoveCursor(55, 1);
  WriteText("               SALES.PRN");
  SetForeground(0);
  SetBackground(7);
  MoveCursor(1, 2);
  WriteText(std::string(80, ' '));
  for (int r = 3; r <= 23; r++) {
    MoveCursor(1, r);
    SetForeground(0);
    SetBackground(7);
    WriteNumber(r - 2, 3);
    SetForeground(15);
    SetBackground(0);
    WriteText("North      A. Berger           120      12,450.00     (85.50)   1,204.10");
    ClearToEndOfRow();
  }
  MoveCursor(4, 24);
  WriteText("zelvora SALES.PRN /c=1");
  MoveCursor(4, 2);
}

class Renderer : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgram();
    StartFrame(80, 25, true);
  }
  Vt Term;
};

TEST_F(Renderer, FirstFrameShowsTheScreenAndAnUnchangedFrameSendsNothing) {
  DrawEditorLike();
  Apply(Term, BuildFrame());
  EXPECT_TRUE(ShowsScreen(Term));
  EXPECT_EQ(BuildFrame().size(), 0u);
  SetForeground(3);  // a colour set but not used changes nothing on screen
  EXPECT_EQ(BuildFrame().size(), 0u);
}

TEST_F(Renderer, OneChangedCellSendsOneMoveAtMostOneColourAndOneGlyph) {
  struct Case {
    const char* Name;
    int Col, Row, Fg, Bg;
    uint8_t Ch;
  } cases[] = {
      {"text, same colours", 30, 10, 15, 0, 'Q'}, {"text, other colours", 30, 10, 14, 1, 'Q'},
      {"margin digit", 2, 5, 0, 7, '9'},          {"row start", 1, 12, 15, 0, 179},
      {"ruler mark", 40, 2, 0, 7, 179},           {"column 79", 79, 20, 15, 0, 'z'},
  };
  for (const Case& k : cases) {
    ResetProgram();
    StartFrame(80, 25, true);
    Vt vt;
    DrawEditorLike();
    Apply(vt, BuildFrame());
    MoveCursor(k.Col, k.Row);
    SetForeground(k.Fg);
    SetBackground(k.Bg);
    WriteChar(k.Ch);  // the cursor stays just after the cell
    FrameCounts n = Apply(vt, BuildFrame());
    EXPECT_TRUE(ShowsScreen(vt)) << k.Name;
    EXPECT_EQ(n.Moves, 1) << k.Name;
    EXPECT_LE(n.Colours, 1) << k.Name;
    EXPECT_EQ(n.Glyphs, 1) << k.Name;
  }
}

TEST_F(Renderer, TheSameTextInOtherColoursIsSentAgain) {
  struct Case {
    int Fg, Bg;
  } cases[] = {{14, 0}, {15, 1}, {16 + 15, 0}};  // foreground only, background only, blink only
  DrawEditorLike();
  Apply(Term, BuildFrame());
  for (const Case& k : cases) {
    MoveCursor(1, 1);
    SetForeground(k.Fg);
    SetBackground(k.Bg);
    WriteText("Load");
    FrameCounts n = Apply(Term, BuildFrame());
    EXPECT_TRUE(ShowsScreen(Term)) << k.Fg << "/" << k.Bg;
    EXPECT_EQ(n.Glyphs, 4);
  }
}

TEST_F(Renderer, BlanksAreSentInTheirOwnColours) {
  struct Case {
    const char* Name;
    int BeforeFg, BeforeBg;  // the cell just before, or the blank's old colours
    bool Rewrite;            // the blank was there already, in the old colours
    int Fg, Bg;
  } cases[] = {
      {"after other text, same background", 15, 7, false, 0, 7},
      {"after blinking text", 16 + 14, 0, false, 15, 0},
      {"after plain text, blinking", 15, 0, false, 16 + 15, 0},
      {"a blank whose foreground changes", 15, 0, true, 0, 0},
      {"a blank that starts to blink", 15, 0, true, 16 + 15, 0},
  };
  for (const Case& k : cases) {
    ResetProgram();
    StartFrame(80, 25, true);
    Vt vt;
    MoveCursor(10, 5);
    SetForeground(k.BeforeFg);
    SetBackground(k.BeforeBg);
    WriteText(k.Rewrite ? " " : "A");
    if (k.Rewrite) {
      Apply(vt, BuildFrame());
      MoveCursor(10, 5);
    }
    SetForeground(k.Fg);
    SetBackground(k.Bg);
    WriteText(" ");
    MoveCursor(k.Rewrite ? 10 : 11, 5);  // the cursor stands on the blank
    Apply(vt, BuildFrame());
    EXPECT_TRUE(ShowsScreen(vt)) << k.Name;
  }
}

TEST_F(Renderer, TypingAtTheCursorSendsOnlyTheGlyph) {
  DrawEditorLike();
  MoveCursor(10, 24);
  Apply(Term, BuildFrame());
  SetForeground(15);
  SetBackground(0);
  WriteChar('x');
  EXPECT_EQ(std::string(BuildFrame()), "x");
}

TEST_F(Renderer, ACellAwayFromTheCursorIsReachedAndLeft) {
  DrawEditorLike();
  Apply(Term, BuildFrame());
  Screen.Cells[14][59] = Cell{'#', 0x0F};  // written behind the cursor's back
  Screen.Generation++;
  FrameCounts n = Apply(Term, BuildFrame());
  EXPECT_TRUE(ShowsScreen(Term));
  EXPECT_EQ(n.Moves, 2);  // there, and back to the cursor
  EXPECT_EQ(n.Glyphs, 1);
  EXPECT_EQ(n.CursorShows, 2);  // hidden while it travels
}

TEST_F(Renderer, ACursorMoveAloneIsOneShortMove) {
  DrawEditorLike();
  Apply(Term, BuildFrame());
  struct Step {
    int Col, Row;
    const char* Bytes;
  } steps[] = {
      {5, 2, "\x1b[C"}, {4, 2, "\x1b[D"}, {20, 2, "\x1b[16C"},     {20, 3, "\n"},
      {1, 3, "\r"},     {1, 1, "\x1b[H"}, {77, 25, "\x1b[25;77H"},
  };
  for (const Step& s : steps) {
    MoveCursor(s.Col, s.Row);
    std::string bytes(BuildFrame());
    EXPECT_EQ(bytes, s.Bytes) << s.Col << "," << s.Row;
    Apply(Term, bytes);
  }
  EXPECT_TRUE(ShowsScreen(Term));
}

TEST_F(Renderer, ColoursAreSentInTheAnsiNumbering) {
  struct Case {
    int Fg, Bg;
    const char* Sgr;
  } cases[] = {
      {1, 4, "\x1b[34;41m"},    {14, 1, "\x1b[93;44m"}, {6, 0, "\x1b[33;40m"},
      {20, 2, "\x1b[5;31;42m"}, {8, 7, "\x1b[90;47m"},
  };
  for (const Case& k : cases) {
    ResetProgram();
    StartFrame(80, 25, true);
    BuildFrame();
    SetForeground(k.Fg);
    SetBackground(k.Bg);
    WriteChar('x');
    std::string bytes(BuildFrame());
    EXPECT_NE(bytes.find(k.Sgr), std::string::npos) << k.Fg << "/" << k.Bg << ": " << bytes;
  }
  // Back to the terminal's own colours, and only the part that changed.
  ResetProgram();
  StartFrame(80, 25, true);
  SetForeground(14);
  SetBackground(1);
  WriteChar('a');
  SetBackground(2);
  WriteChar('b');
  RestoreStartColors();
  WriteChar('c');
  std::string bytes(BuildFrame());
  EXPECT_NE(bytes.find("a\x1b[42mb\x1b[0mc"), std::string::npos) << bytes;
}

TEST_F(Renderer, RandomChangesAlwaysShowTheScreen) {
  for (int utf8 = 0; utf8 < 2; utf8++) {
    std::mt19937 rng(1234 + utf8);
    ResetProgram();
    StartFrame(80, 25, utf8 != 0);
    Vt vt;
    for (int round = 0; round < 300; round++) {
      int ops = 1 + int(rng() % 6);
      for (int i = 0; i < ops; i++) {
        switch (rng() % 8) {
          case 0: {
            int l = 1 + int(rng() % 80), t = 1 + int(rng() % 25);
            SetWindow(l, t, l + int(rng() % 30), t + int(rng() % 8));
            break;
          }
          case 1:
            SetForeground(int(rng() % 32));
            break;
          case 2:
            SetBackground(int(rng() % 8));
            break;
          case 3:
            MoveCursor(1 + int(rng() % 80), 1 + int(rng() % 25));
            break;
          case 4:
            ClearToEndOfRow();
            break;
          case 5:
            if (rng() % 8 == 0) ClearWindow();
            break;
          case 6: {  // the same text again, in the current colours
            int col = Screen.CurCol, row = Screen.CurRow, len = int(rng() % 12);
            std::string same = RowText(row).substr(size_t(col - 1), size_t(len));
            WriteText(same.substr(0, size_t(std::min(len, Screen.WinRight - col + 1))));
            break;
          }
          default: {
            std::string text;
            int len = int(rng() % 90);
            for (int k = 0; k < len; k++) text += char(rng() % 4 ? 32 + rng() % 95 : rng() % 256);
            WriteText(text);
          }
        }
      }
      if (rng() % 10 == 0) RestoreStartColors();
      Apply(vt, BuildFrame());
      ASSERT_TRUE(ShowsScreen(vt, utf8 != 0)) << "round " << round;
    }
  }
}

TEST_F(Renderer, TheBottomRightCellNeverScrolls) {
  SetWindow(1, 1, 80, 25);
  MoveCursor(79, 25);
  WriteText("ab");  // the model scrolls here; a terminal must not scroll again
  MoveCursor(80, 25);
  SetForeground(2);
  WriteChar('Z');
  Apply(Term, BuildFrame());
  EXPECT_TRUE(ShowsScreen(Term));
}

TEST_F(Renderer, ASmallTerminalShowsANoticeAndTheScreenWhenLargeEnough) {
  DrawEditorLike();
  SetFrameSize(80, 24);
  std::string notice(BuildFrame());
  EXPECT_NE(notice.find("This terminal is 80 x 24."), std::string::npos) << notice;
  EXPECT_NE(notice.find("Zelvora needs 80 x 25."), std::string::npos);
  EXPECT_EQ(notice.find("Load"), std::string::npos);
  WriteText("more");
  EXPECT_EQ(BuildFrame().size(), 0u);  // keys still act, but nothing is drawn
  SetFrameSize(60, 20);
  EXPECT_NE(std::string(BuildFrame()).find("This terminal is 60 x 20."), std::string::npos);
  SetFrameSize(100, 30);
  Vt vt;
  vt.Cols = 100, vt.Rows = 30;
  vt.Cells.assign(100 * 30, VtCell{});
  Apply(vt, BuildFrame());
  EXPECT_TRUE(ShowsScreen(vt));
}

TEST_F(Renderer, AResizeRepaintsWhole) {
  DrawEditorLike();
  Apply(Term, BuildFrame());
  SetFrameSize(80, 25);
  Vt fresh;
  for (VtCell& c : fresh.Cells) c.Glyph = "?";  // whatever the terminal kept
  Apply(fresh, BuildFrame());
  EXPECT_TRUE(ShowsScreen(fresh));
}

TEST_F(Renderer, WhileWorkingFramesWaitForTheIntervalFromTheLastFrameOrKey) {
  RestartFrameInterval(1000);  // a frame went out, or a key was handed out
  EXPECT_FALSE(FrameIntervalOver(1000));
  EXPECT_FALSE(FrameIntervalOver(1000 + FrameIntervalMs - 1));
  EXPECT_TRUE(FrameIntervalOver(1000 + FrameIntervalMs));
  RestartFrameInterval(5000);  // after a long idle wait, the next key
  EXPECT_FALSE(FrameIntervalOver(5001));
}

TEST_F(Renderer, WithoutUtf8TheAsciiFallbackIsSent) {
  StartFrame(80, 25, false);
  WriteChar(179);
  WriteChar(0x82);
  WriteChar(0x01);
  std::string bytes(BuildFrame());
  EXPECT_NE(bytes.find("|eo"), std::string::npos) << bytes;
  for (unsigned char b : bytes) EXPECT_LT(b, 0x80);
}

TEST_F(Renderer, TheKeptTextIsTheScreenRowsUpToTheCursor) {
  WriteText("             Zelvora - Print to Worksheet");
  EndLine();
  EndLine();
  WriteText(std::string("  box \xb3 and \x01"));
  EndLine();
  EndLine();
  EXPECT_EQ(std::string(BuildKeptText()),
            "             Zelvora - Print to Worksheet\r\n\r\n  box │ and ☺\r\n\r\n");
}
