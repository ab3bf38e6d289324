#include "support/tmux.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

static int SessionCounter = 0;

static std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

static std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

bool TmuxAvailable() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

std::string TmuxCommand(const TmuxSession& s, const std::string& args) {
  return Shell("tmux -L " + s.Socket + " " + args + " 2>/dev/null");
}

TmuxSession StartTmux(const std::string& dir, const std::string& command, int cols, int rows) {
  TmuxSession s;
  s.Socket = "zelvora-test-" + std::to_string(getpid()) + "-" + std::to_string(SessionCounter++);
  s.Name = "t";
  s.Dir = dir;
  // The options are in force before the pane starts, so the program sees the
  // full cols x rows from its first moment and the pane outlives it.
  std::string conf = dir + "/.tmux-" + s.Socket + ".conf";
  FILE* f = std::fopen(conf.c_str(), "w");
  if (f) {
    std::fputs("set -g status off\nset -g remain-on-exit on\nset -g default-terminal screen\n", f);
    std::fclose(f);
  }
  std::string cmd = "cd " + Quote(dir) + " && " + command;
  Shell("tmux -L " + s.Socket + " -f " + Quote(conf) + " new-session -d -s t -x " +
        std::to_string(cols) + " -y " + std::to_string(rows) + " " +
        Quote("TERM=xterm-256color; export TERM; " + cmd) + " 2>&1");
  return s;
}

void TmuxSend(const TmuxSession& s, const std::vector<std::string>& keys) {
  std::string args = "send-keys -t t";
  for (const std::string& k : keys) {
    args += ' ';
    args += Quote(k);
  }
  TmuxCommand(s, args);
}

std::string TmuxCapture(const TmuxSession& s, bool withColors) {
  return TmuxCommand(s, std::string("capture-pane -p -N -t t") + (withColors ? " -e" : ""));
}

bool TmuxWaitFor(const TmuxSession& s, const std::string& text) {
  for (int i = 0; i < 200; i++) {
    if (TmuxCapture(s).find(text) != std::string::npos) return true;
    usleep(50000);
  }
  return false;
}

bool TmuxWaitExit(const TmuxSession& s, int& status) {
  for (int i = 0; i < 200; i++) {
    std::string dead = TmuxCommand(s, "display-message -p -t t '#{pane_dead} #{pane_dead_status}'");
    if (dead.size() > 0 && dead[0] == '1') {
      status = std::atoi(dead.c_str() + 2);
      return true;
    }
    usleep(50000);
  }
  return false;
}

void StopTmux(const TmuxSession& s) { TmuxCommand(s, "kill-server"); }
