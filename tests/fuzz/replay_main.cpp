// Runs a fuzz target over saved inputs without libFuzzer, so that every
// compiler builds the targets and the test suite replays their corpora.
// Arguments: files, or directories whose files are each one input.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static int ReplayFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return 0;
}

int main(int argc, char** argv) {
  int failures = 0, inputs = 0;
  for (int i = 1; i < argc; i++) {
    struct stat st;
    if (stat(argv[i], &st) == 0 && S_ISDIR(st.st_mode)) {
      DIR* dir = opendir(argv[i]);
      while (dir) {
        struct dirent* entry = readdir(dir);
        if (!entry) break;
        if (entry->d_name[0] == '.') continue;
        failures += ReplayFile(std::string(argv[i]) + "/" + entry->d_name);
        inputs++;
      }
      if (dir) closedir(dir);
    } else {
      failures += ReplayFile(argv[i]);
      inputs++;
    }
  }
  std::printf("%d inputs replayed\n", inputs);
  return failures ? 1 : 0;
}
