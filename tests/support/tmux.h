// Driving the built program in a real terminal emulator (tmux), for the
// end-to-end tests. Each session has a tmux server of its own, on a socket in
// a private directory under /tmp; StopTmux ends the server and removes the
// directory, and whatever a test left running is stopped at exit.
#pragma once

#include <string>
#include <vector>

struct TmuxSession {
  std::string ServerDir;  // private directory of the socket and the server's configuration
  std::string Socket;     // -S path of the server's socket, inside ServerDir
  std::string Name;       // session name
  std::string Dir;        // working directory of the program
};

bool TmuxAvailable();
// Starts `command` (run by sh in dir) in a detached cols x rows pane. The pane
// stays after the command ends, so its last screen can still be read.
TmuxSession StartTmux(const std::string& dir, const std::string& command, int cols = 80,
                      int rows = 25);
// tmux send-keys arguments, e.g. {"Down", "Enter"} or {"-l", "text"}.
void TmuxSend(const TmuxSession& s, const std::vector<std::string>& keys);
// The pane as text rows; withColors adds the escape sequences (capture-pane -e).
std::string TmuxCapture(const TmuxSession& s, bool withColors = false);
// Polls the pane until it contains text (or until about 10 s have passed).
bool TmuxWaitFor(const TmuxSession& s, const std::string& text);
// True once the program in the pane has ended; its exit status in status.
bool TmuxWaitExit(const TmuxSession& s, int& status);
// Ends the server and the program in the pane, and removes ServerDir.
void StopTmux(const TmuxSession& s);
// Runs a tmux command on the session's server and returns its output.
std::string TmuxCommand(const TmuxSession& s, const std::string& args);
