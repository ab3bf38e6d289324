// The layers of the source tree run one way: console/ is the ground; load/,
// sheet/ and config/ (the engines) stand on it; editor/ and app/ (the front
// ends) stand on everything. The test reads every #include "..." of the
// program's sources and fails on one that runs upward, or on a circle of
// files (a header and its source count as one file).
#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct FolderLayer {
  const char* Folder;
  int Layer;
};
const FolderLayer Layers[] = {{"console", 0}, {"load", 1}, {"sheet", 1}, {"config", 1},
                              {"editor", 2},  {"app", 2}};

int LayerOf(const std::string& unit) {
  std::string folder = unit.substr(0, unit.find('/'));
  for (const FolderLayer& f : Layers)
    if (folder == f.Folder) return f.Layer;
  return -1;
}

// "console/screen.cpp" and "console/screen.h" are the unit "console/screen".
std::string UnitOf(const std::string& path) {
  return path.substr(0, path.rfind('.'));
}

std::map<std::string, std::set<std::string>> ReadIncludes() {
  std::map<std::string, std::set<std::string>> uses;
  for (const FolderLayer& f : Layers) {
    std::string dir = std::string(ZELVORA_SOURCE_DIR) + "/" + f.Folder;
    DIR* d = opendir(dir.c_str());
    while (d) {
      struct dirent* e = readdir(d);
      if (!e) break;
      std::string name = e->d_name;
      if (name.size() < 3 || (name.substr(name.size() - 2) != ".h" &&
                              name.substr(name.size() - 4) != ".cpp"))
        continue;
      std::string unit = UnitOf(std::string(f.Folder) + "/" + name);
      uses[unit];
      std::ifstream in(dir + "/" + name);
      std::string line;
      while (std::getline(in, line)) {
        size_t at = line.find("#include \"");
        if (at == std::string::npos || line.find_first_not_of(" \t") != at) continue;
        size_t start = at + 10, end = line.find('"', start);
        std::string target = UnitOf(line.substr(start, end - start));
        if (target != unit) uses[unit].insert(target);
      }
    }
    if (d) closedir(d);
  }
  return uses;
}

TEST(Layers, NoIncludeRunsUpward) {
  auto uses = ReadIncludes();
  ASSERT_GT(uses.size(), 20u);
  for (const auto& [unit, targets] : uses)
    for (const std::string& target : targets)
      EXPECT_LE(LayerOf(target), LayerOf(unit)) << unit << " includes " << target;
}

TEST(Layers, NoCircleOfIncludes) {
  auto uses = ReadIncludes();
  // Depth-first search; a unit met again while it is on the path closes a circle.
  std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& unit) {
    state[unit] = 1;
    path.push_back(unit);
    for (const std::string& next : uses[unit]) {
      if (state[next] == 1) {
        std::string circle;
        for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it)
          circle += *it + " -> ";
        ADD_FAILURE() << "circle: " << circle << next;
      } else if (state[next] == 0) {
        visit(next);
      }
    }
    path.pop_back();
    state[unit] = 2;
  };
  for (const auto& entry : uses)
    if (state[entry.first] == 0) visit(entry.first);
}

}  // namespace
