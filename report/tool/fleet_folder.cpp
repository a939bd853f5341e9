// The fleet's folder: one subfolder per node, each counted once.
#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <map>

#include "report/reader/reader.h"
#include "report/tool/fleet.h"

namespace report {

namespace {

namespace fs = std::filesystem;

struct Candidate {
  FleetNode node;
  fs::path path;
  bool link = false;
  bool kept = true;
};

// Why an entry that is not a folder is no node.
std::string NotANode(const fs::directory_entry& entry, const std::error_code& looked) {
  std::error_code e;
  if (entry.is_symlink(e) && !fs::exists(entry.path(), e)) return "link skipped: it leads to nothing";
  if (looked) return "skipped: " + looked.message();
  return "skipped: not a folder (each node is a folder of results files)";
}

// The folders of the fleet folder, sorted by name; everything else named in *skipped.
bool ListFolders(const std::string& folder, std::vector<Candidate>* found, std::vector<Problem>* skipped,
                 std::string* error) {
  std::error_code ec;
  fs::directory_iterator it(fs::u8path(folder), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code looked;
    if (!it->is_directory(looked)) {
      skipped->push_back(Problem{it->path().u8string(), 0, NotANode(*it, looked), false});
      continue;
    }
    Candidate c;
    c.node.name = it->path().filename().u8string();
    c.node.path = it->path().u8string();
    c.path = it->path();
    std::error_code e;
    c.link = it->is_symlink(e);
    found->push_back(std::move(c));
  }
  if (ec) {
    *error = "cannot read the folder " + folder + ": " + ec.message();
    return false;
  }
  std::sort(skipped->begin(), skipped->end(), [](const Problem& a, const Problem& b) { return a.file < b.file; });
  std::sort(found->begin(), found->end(),
            [](const Candidate& a, const Candidate& b) { return a.node.name < b.node.name; });
  return true;
}

// Marks every folder reached a second way (through a link) as not kept: of the ways to
// one folder the folder itself is kept, else the first link by name. The folders are told
// apart by what they are (fs::equivalent: the same device and file), the resolved path
// only finding which to compare. The folders come before the links, so that a link is
// only ever compared with the way that is kept.
void CountOnce(std::vector<Candidate>& found, std::vector<Problem>* skipped) {
  std::vector<size_t> order(found.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_partition(order.begin(), order.end(), [&](size_t i) { return !found[i].link; });
  std::map<fs::path, size_t> byTarget;
  const size_t first = skipped->size();
  for (size_t i : order) {
    std::error_code e;
    const fs::path target = fs::canonical(found[i].path, e);
    if (e) continue;
    auto [it, added] = byTarget.emplace(target, i);
    if (added || !fs::equivalent(found[it->second].path, found[i].path, e) || e) continue;
    found[i].kept = false;
    skipped->push_back(Problem{found[i].node.path, 0,
                               std::string(found[i].link ? "link skipped" : "skipped") + ": the same folder as node " +
                                   found[it->second].node.name + ", counted once",
                               false});
  }
  std::sort(skipped->begin() + static_cast<std::ptrdiff_t>(first), skipped->end(),
            [](const Problem& a, const Problem& b) { return a.file < b.file; });
}

}  // namespace

bool ReadFleet(const std::string& folder, std::vector<FleetNode>* nodes, std::vector<Problem>* skipped,
               std::string* error) {
  std::vector<Candidate> found;
  if (!ListFolders(folder, &found, skipped, error)) return false;
  CountOnce(found, skipped);
  nodes->clear();
  for (Candidate& c : found)
    if (c.kept) nodes->push_back(std::move(c.node));
  if (nodes->empty()) {
    *error = folder + " holds no node folders (one folder per node, named after it)";
    return false;
  }
  for (FleetNode& node : *nodes) node.readable = ReadPath(node.path, &node.data);
  return true;
}

}  // namespace report
