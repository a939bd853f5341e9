// A stand-in for the suite's programs in the tests of run-suite.cmd and run-suite.sh,
// copied there under each program's name: it adds its name and arguments to calls.txt
// and appends a fixture record to its results file (in the current folder), as a very
// short run would: on its k-th call fixture-<k>-<results file> where there is one, else
// fixture-<results file>. calls.txt and the fixtures are beside the stand-in, out of the
// results.
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  std::string name = argc > 0 ? argv[0] : "";
  size_t slash = name.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  if (slash != std::string::npos) name.erase(0, slash + 1);
  for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
  const char* results = name.rfind("sorvet", 0) == 0    ? "Whets.txt"
                        : name.rfind("kestrum", 0) == 0 ? "Vimbrel.txt"
                        : name.rfind("quindle", 0) == 0 ? "Quindle.txt"
                        : name.rfind("dunmo", 0) == 0   ? "CPUInfo.txt"
                                                        : nullptr;
  if (!results) {
    std::fprintf(stderr, "stand_in: no results file for %s\n", name.c_str());
    return 1;
  }
  // The calls of this program so far, one line each in calls.txt.
  int call = 1;
  if (FILE* earlier = std::fopen((folder + "calls.txt").c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, earlier)) {
      const size_t n = name.size();
      if (std::strncmp(line, name.c_str(), n) == 0 && (line[n] == ' ' || line[n] == '\n')) ++call;
    }
    std::fclose(earlier);
  }
  FILE* calls = std::fopen((folder + "calls.txt").c_str(), "a");
  if (!calls) return 1;
  std::fprintf(calls, "%s", name.c_str());
  for (int i = 1; i < argc; ++i) std::fprintf(calls, " %s", argv[i]);
  std::fprintf(calls, "\n");
  std::fclose(calls);
  FILE* in = std::fopen((folder + "fixture-" + std::to_string(call) + "-" + results).c_str(), "rb");
  if (!in) in = std::fopen((folder + "fixture-" + results).c_str(), "rb");
  FILE* out = std::fopen(results, "ab");
  if (!in || !out) return 1;
  char buf[4096];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, in)) > 0) std::fwrite(buf, 1, got, out);
  std::fclose(in);
  return std::fclose(out) == 0 ? 0 : 1;
}
