// The real terminal behind the virtual screen (interactive mode only).
// Start-up starts it, to learn before anything else whether the editor can
// run at all; the editor presents frames at its progress points.
//
// The terminal is /dev/tty in raw mode (the signal keys kept: Ctrl-C ends the
// program, Ctrl-Z stops it) on the alternate screen. The 80 x 25 screen
// stands at its top-left; a smaller terminal shows a notice of its size
// instead, and a resize repaints the whole screen. On every way out (the
// program's end, a run-time error, a terminating or crash signal, a stop) the
// terminal's modes, screen, cursor and colours are put back as they were.
#pragma once

#include <cstdint>

// Opens /dev/tty, raw mode, the alternate screen. False when there is no terminal.
bool StartTerminal();
// Leaves the terminal exactly as it was found. Safe to call more than once and
// from the program's single exit path.
void StopTerminal();
// Sends the cells changed since the last frame, in one write.
void PresentFrame();
// Called after screen output: sends a frame when the last one is old enough
// (about 30 a second), so long operations show progress without flooding.
void PresentFrameIfDue();
// Blocks for one key; a frame is sent first. Returns the key as a character,
// or ExtendedKey (256) + scan code for an extended key; minus the error
// number when the terminal cannot be read.
int ReadTerminalKey();
// After StopTerminal, write the virtual screen's text on the normal screen.
void SetKeepScreen(bool on);
