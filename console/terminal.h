// The real terminal behind the virtual screen (interactive mode only).
// Nothing outside console/ includes this header.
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
// or 256 + scan code for an extended key.
int ReadTerminalKey();
// After StopTerminal, write the virtual screen's text on the normal screen.
void SetKeepScreen(bool on);
