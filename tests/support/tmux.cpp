#include "support/tmux.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// The servers started and not stopped yet, by the process that started them:
// a test that fails before its StopTmux would otherwise leave its server
// running, and a forked child must not stop its parent's.
struct LiveServer {
  pid_t Owner;
  TmuxSession Session;
};

static std::vector<LiveServer>& LiveServers() {
  static std::vector<LiveServer> servers;
  return servers;
}

static std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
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

bool TmuxAvailable() {
  return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

std::string TmuxCommand(const TmuxSession& s, const std::string& args) {
  return Shell("tmux -S " + Quote(s.Socket) + " " + args + " 2>/dev/null");
}

static void StopLeftServers() {
  // StopTmux takes each from the list.
  std::vector<LiveServer> left = LiveServers();
  for (const LiveServer& server : left)
    if (server.Owner == getpid()) StopTmux(server.Session);
}

TmuxSession StartTmux(const std::string& dir, const std::string& command, int cols, int rows) {
  char tmpl[] = "/tmp/zelvora-tmux-XXXXXX";
  if (!mkdtemp(tmpl)) std::abort();
  TmuxSession s;
  s.ServerDir = tmpl;
  s.Socket = s.ServerDir + "/socket";
  s.Name = "t";
  s.Dir = dir;
  // The list is made before the exit handler is registered, so that it is
  // destroyed only after the handler has run.
  std::vector<LiveServer>& servers = LiveServers();
  static bool stopAtExit = false;
  if (!stopAtExit) {
    std::atexit(StopLeftServers);
    stopAtExit = true;
  }
  servers.push_back({getpid(), s});
  // The options are in force before the pane starts, so the program sees the
  // full cols x rows from its first moment and the pane outlives it.
  std::string conf = s.ServerDir + "/conf";
  FILE* f = std::fopen(conf.c_str(), "w");
  if (f) {
    std::fputs("set -g status off\nset -g remain-on-exit on\nset -g default-terminal screen\n", f);
    std::fclose(f);
  }
  std::string cmd = "cd " + Quote(dir) + " && " + command;
  Shell("tmux -S " + Quote(s.Socket) + " -f " + Quote(conf) + " new-session -d -s t -x " +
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

void StopTmux(const TmuxSession& s) {
  TmuxCommand(s, "kill-server");
  // The server leaves its socket behind.
  unlink(s.Socket.c_str());
  unlink((s.ServerDir + "/conf").c_str());
  rmdir(s.ServerDir.c_str());
  std::vector<LiveServer>& servers = LiveServers();
  for (size_t i = 0; i < servers.size(); i++) {
    if (servers[i].Session.Socket == s.Socket) {
      servers.erase(servers.begin() + long(i));
      break;
    }
  }
}
