/*
 * Replays a record of file calls on a model of a folder and collects the distinct contents that a
 * power loss could leave before the first call and after each one. The model keeps bytes and names
 * apart: a file's changes become durable by an fsync of the file, a change of names by an fsync of
 * a folder it touches. At each moment crashFolders combines choices of unflushed name changes with
 * choices of unflushed bytes, and folderOf turns each combination into a Snapshot. Calls must be
 * replayed in order, because paths and descriptors are resolved against the state that earlier
 * calls left.
 */
#include "tests/faults/crash_states.h"

#include <fcntl.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>

namespace faults {

namespace fs = std::filesystem;

namespace {

using NodeId = int;
// The root is node 0 because the constructor of Model adds it before anything else.
constexpr NodeId kRoot = 0;
constexpr NodeId kNoNode = -1;

// One change of a file's bytes: bytes written at an offset, or a truncation.
struct DataChange {
  bool truncation = false;
  long long offset = 0;  // the new length of a truncation
  std::string bytes;
};

// A node is known by its index in nodes_ and is never removed, even when its last name goes: a
// crash state may drop the removal and still need the bytes. The first `flushed` changes are
// durable, the later ones may be lost.
struct Node {
  bool directory = false;
  std::vector<DataChange> changes;
  std::size_t flushed = 0;  // changes made durable by an fsync
};

// A name of the folder: the folder (node) it is in, and the name there.
using Name = std::pair<NodeId, std::string>;
using Names = std::map<Name, NodeId>;

// One change of names, made in one call (a rename changes two).
struct NameChange {
  // Applied together or not at all, so no crash state shows half of a rename.
  std::vector<std::pair<Name, NodeId>> effects;  // kNoNode: the name goes
};

// Effects run in order, so a rename of a file to its own name removes it and puts it back. Erasing
// a name that is absent does nothing, which matters when a state drops a file's creation but keeps
// its removal.
void applyNameChange(Names& names, const NameChange& change) {
  for (const auto& [name, node] : change.effects) {
    if (node == kNoNode)
      names.erase(name);
    else
      names[name] = node;
  }
}

// A rename between two folders touches both, so a flush of either one finds it.
bool touches(const NameChange& change, NodeId folder) {
  for (const auto& [name, node] : change.effects)
    if (name.first == folder) return true;
  return false;
}

// A file's bytes with its first `kept` changes, and half of the next one
// when `torn`.
std::string bytesOf(const Node& node, std::size_t kept, bool torn) {
  std::string bytes;
  // `length` may be less than the change holds, for a torn write. A write past the end fills the
  // gap with zero bytes: 3 bytes at offset 6 of a 4-byte file give 9 bytes, with 4 and 5 zero.
  auto apply = [&](const DataChange& change, std::size_t length) {
    if (change.truncation) {
      bytes.resize(static_cast<std::size_t>(change.offset));
      return;
    }
    const std::size_t offset = static_cast<std::size_t>(change.offset);
    if (bytes.size() < offset + length) bytes.resize(offset + length);
    bytes.replace(offset, length, change.bytes, 0, length);
  };
  for (std::size_t i = 0; i < kept && i < node.changes.size(); ++i)
    apply(node.changes[i], node.changes[i].bytes.size());
  // Half is rounded down, so a torn write of 5 bytes keeps 2. A truncation carries no bytes to
  // halve and is applied whole.
  if (torn && kept < node.changes.size())
    apply(node.changes[kept], node.changes[kept].bytes.size() / 2);
  return bytes;
}

// How much of each file's unflushed bytes a state keeps.
struct KeptBytes {
  // Counted from the file's first change, flushed ones included, not from the last fsync.
  std::size_t kept;
  bool torn;
};
using DataChoice = std::map<NodeId, KeptBytes>;

// The file system as the recorded run changes it, call after call.
class Model {
 public:
  Model(const Snapshot& prepared, fs::path folder) : folder_(std::move(folder)) {
    nodes_.push_back(Node{true, {}, 0});
    for (const auto& [path, bytes] : prepared) {  // a folder comes before what it holds
      const Name name = nameOf(path);
      const NodeId node = newNode(bytes == kDirectoryMarker);
      if (!nodes_[node].directory) {
        // The prepared bytes become a first change that is already flushed, so bytesOf can rebuild
        // any file from nothing.
        nodes_[node].changes.push_back({false, 0, bytes});
        nodes_[node].flushed = 1;
      }
      // Set directly and not through changeNames: the prepared names are durable from the start
      // and must not wait in pending_.
      current_[name] = node;
    }
    durable_ = current_;
  }

  // Does one recorded call; false when `kind` is no call of the record.
  void apply(const std::string& kind, std::string_view& rest);

  // Every distinct folder a power loss may leave now, added to `into`.
  void crashFolders(std::size_t moment, Exploration exploration, std::set<Snapshot>& into) const;

 private:
  // Callers hold the index and not a reference, since adding a node may move the others in memory.
  NodeId newNode(bool directory) {
    nodes_.push_back(Node{directory, {}, 0});
    return static_cast<NodeId>(nodes_.size() - 1);
  }

  // The name of `path` (relative to the folder, or absolute inside it).
  Name nameOf(const std::string& path) const;
  NodeId nodeOfDescriptor(int descriptor) const {
    auto found = descriptors_.find(descriptor);
    if (found == descriptors_.end())
      throw std::runtime_error("descripteur inconnu : " + std::to_string(descriptor));
    return found->second;
  }
  // The running program sees the change at once through current_; a power loss may still undo it
  // while it waits in pending_.
  void changeNames(NameChange change) {
    applyNameChange(current_, change);
    pending_.push_back(std::move(change));
  }
  void flushFolder(NodeId folder);
  std::vector<std::vector<bool>> nameChoices(std::size_t moment, Exploration exploration) const;
  std::vector<DataChoice> dataChoices() const;
  Snapshot folderOf(const Names& names, const DataChoice& data) const;

  fs::path folder_;
  std::vector<Node> nodes_;
  // The names as the recorded program sees them; paths are resolved here.
  Names current_;
  // The names sure to survive a power loss; each crash state starts from these.
  Names durable_;
  // Kept in call order, since a later change may rest on an earlier one.
  std::vector<NameChange> pending_;
  std::map<int, NodeId> descriptors_;
};

// Walks the path folder by folder through current_. With the folder /d, the path /d/a/b.dat gives
// the node of a and the name b.dat. The last part need not exist, because open, mkdir and rename
// bring in new names.
Name Model::nameOf(const std::string& recorded) const {
  std::string path = recorded;
  if (!path.empty() && path.front() == '/') {
    // The character after the root must be a slash, otherwise /data2/x would pass as being inside
    // /data.
    const std::string root = folder_.string();
    if (path.compare(0, root.size(), root) != 0 ||
        (path.size() > root.size() && path[root.size()] != '/'))
      throw std::runtime_error("chemin hors du dossier : " + path);
    path = path.size() > root.size() ? path.substr(root.size() + 1) : "";
  }
  NodeId parent = kRoot;
  std::size_t start = 0;
  for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
    auto found = current_.find({parent, path.substr(start, slash - start)});
    if (found == current_.end()) throw std::runtime_error("dossier inconnu : " + recorded);
    parent = found->second;
  }
  return {parent, path.substr(start)};
}

// A change that touches the folder becomes durable whole, including the part of a rename that lies
// in another folder. The others stay pending in their order.
void Model::flushFolder(NodeId folder) {
  std::vector<NameChange> still;
  for (const NameChange& change : pending_) {
    if (touches(change, folder))
      applyNameChange(durable_, change);
    else
      still.push_back(change);
  }
  pending_ = std::move(still);
}

// Skips blanks and takes the number off the front of `rest`, so successive calls read successive
// operands. Throws when no number is there.
long long readNumber(std::string_view& rest) {
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  std::size_t end = 0;
  while (end < rest.size() &&
         (std::isdigit(static_cast<unsigned char>(rest[end])) || rest[end] == '-'))
    ++end;
  if (end == 0) throw std::runtime_error("nombre attendu dans l'enregistrement");
  long long value = std::stoll(std::string(rest.substr(0, end)));
  rest.remove_prefix(end);
  return value;
}

// A path is written as its length, a colon and its characters, as in 5:a/b.c. The length lets a
// path hold blanks or line ends without ending the operand early.
std::string readPath(std::string_view& rest) {
  const auto length = static_cast<std::size_t>(readNumber(rest));
  if (rest.empty() || rest.front() != ':' || rest.size() < 1 + length)
    throw std::runtime_error("chemin attendu dans l'enregistrement");
  std::string path(rest.substr(1, length));
  rest.remove_prefix(1 + length);
  return path;
}

void endOfLine(std::string_view& rest) {
  if (rest.empty() || rest.front() != '\n') throw std::runtime_error("fin de ligne attendue");
  rest.remove_prefix(1);
}

// Reads the operands in the order the record gives them and leaves the final line end to the last
// line of the method. An unknown kind throws, so a call the model cannot represent stops the
// replay instead of being passed over.
void Model::apply(const std::string& kind, std::string_view& rest) {
  if (kind == "open") {
    const int descriptor = static_cast<int>(readNumber(rest));
    const long long flags = readNumber(rest);
    const Name name = nameOf(readPath(rest));
    auto found = current_.find(name);
    // Opening a name that current_ lacks counts as its creation, a change of names. O_TRUNC on an
    // existing file is a change of bytes instead, and stays unflushed until that file's fsync.
    NodeId node = found != current_.end() ? found->second : kNoNode;
    if (node == kNoNode) {
      node = newNode(false);
      NameChange change;
      change.effects.emplace_back(name, node);
      changeNames(std::move(change));
    } else if ((flags & O_TRUNC) != 0) {
      nodes_[node].changes.push_back({true, 0, {}});
    }
    descriptors_[descriptor] = node;
  } else if (kind == "opendir") {
    const int descriptor = static_cast<int>(readNumber(rest));
    const std::string path = readPath(rest);
    // The root has no entry in current_, so it is matched by its path before any lookup.
    if (path == folder_.string()) {
      descriptors_[descriptor] = kRoot;
    } else {
      auto found = current_.find(nameOf(path));
      if (found == current_.end()) throw std::runtime_error("dossier inconnu : " + path);
      descriptors_[descriptor] = found->second;
    }
  } else if (kind == "write") {
    const NodeId node = nodeOfDescriptor(static_cast<int>(readNumber(rest)));
    const long long offset = readNumber(rest);
    const auto count = static_cast<std::size_t>(readNumber(rest));
    // The bytes follow on the next line and are taken by count, as they may hold line ends of
    // their own. One more line end closes them.
    endOfLine(rest);
    if (rest.size() < count) throw std::runtime_error("octets écrits manquants");
    nodes_[node].changes.push_back({false, offset, std::string(rest.substr(0, count))});
    rest.remove_prefix(count);
  } else if (kind == "fsync") {
    const NodeId node = nodeOfDescriptor(static_cast<int>(readNumber(rest)));
    // Flushing a file does not make its name durable: a new file, flushed but with its folder not
    // yet flushed, may be missing after a crash.
    if (nodes_[node].directory)
      flushFolder(node);
    else
      nodes_[node].flushed = nodes_[node].changes.size();
  } else if (kind == "close") {
    // Closing flushes nothing; the node's unflushed changes can still be lost.
    descriptors_.erase(static_cast<int>(readNumber(rest)));
  } else if (kind == "truncate") {
    const NodeId node = nodeOfDescriptor(static_cast<int>(readNumber(rest)));
    nodes_[node].changes.push_back({true, readNumber(rest), {}});
  } else if (kind == "rename") {
    const Name from = nameOf(readPath(rest));
    const Name to = nameOf(readPath(rest));
    auto found = current_.find(from);
    if (found == current_.end()) throw std::runtime_error("renommage d'un nom absent");
    NameChange change;
    // The old name goes before the new one is set; setting it replaces whatever file had that
    // name.
    change.effects.emplace_back(from, kNoNode);
    change.effects.emplace_back(to, found->second);
    changeNames(std::move(change));
  } else if (kind == "unlink" || kind == "rmdir") {
    NameChange change;
    change.effects.emplace_back(nameOf(readPath(rest)), kNoNode);
    changeNames(std::move(change));
  } else if (kind == "mkdir") {
    NameChange change;
    change.effects.emplace_back(nameOf(readPath(rest)), newNode(true));
    changeNames(std::move(change));
  } else {
    throw std::runtime_error("appel que le modèle ne connaît pas : " + kind);
  }
  endOfLine(rest);
}

// The subsets of the unflushed name changes a state may keep, each as one
// flag per change.
std::vector<std::vector<bool>> Model::nameChoices(std::size_t moment,
                                                  Exploration exploration) const {
  const std::size_t n = pending_.size();
  std::vector<std::vector<bool>> choices;
  // Each number from 0 to 2^n - 1 is one subset, bit i standing for change i: with n = 3, bits = 5
  // keeps changes 0 and 2. The shift needs everySubsetUpTo to stay below 64.
  if (n <= exploration.everySubsetUpTo) {
    for (unsigned long long bits = 0; bits < (1ULL << n); ++bits) {
      std::vector<bool> kept(n);
      for (std::size_t i = 0; i < n; ++i) kept[i] = (bits >> i) & 1;
      choices.push_back(std::move(kept));
    }
    return choices;
  }
  // Too many changes to try each subset, so take those that keep the first k or the last k.
  // Repeats, as at k = 0, do no harm: crashFolders gathers the folders in a set.
  for (std::size_t k = 0; k <= n; ++k) {
    std::vector<bool> prefix(n, false);
    std::vector<bool> suffix(n, false);
    for (std::size_t i = 0; i < k; ++i) prefix[i] = true;
    for (std::size_t i = n - k; i < n; ++i) suffix[i] = true;
    choices.push_back(prefix);
    choices.push_back(suffix);
  }
  // Then each change kept alone, and each one lost alone.
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<bool> alone(n, false);
    std::vector<bool> allBut(n, true);
    alone[i] = true;
    allBut[i] = false;
    choices.push_back(alone);
    choices.push_back(allBut);
  }
  // The seed depends only on the moment and the number of changes, so a repeated run samples the
  // same subsets and a failure can be reproduced.
  std::mt19937_64 random(moment * 7919 + n);
  for (std::size_t s = 0; s < exploration.sampledSubsets; ++s) {
    std::vector<bool> kept(n);
    for (std::size_t i = 0; i < n; ++i) kept[i] = (random() & 1) != 0;
    choices.push_back(std::move(kept));
  }
  return choices;
}

// The ways a state may keep the unflushed bytes: everything; each file with
// unflushed bytes keeping only some of them (torn or not), the others all;
// and every file only what it flushed.
std::vector<DataChoice> Model::dataChoices() const {
  // Only files with unflushed changes need a choice; folderOf gives the others their full
  // contents.
  std::vector<NodeId> dirty;
  for (std::size_t node = 0; node < nodes_.size(); ++node)
    if (nodes_[node].changes.size() > nodes_[node].flushed)
      dirty.push_back(static_cast<NodeId>(node));
  DataChoice all;
  for (NodeId node : dirty) all[node] = {nodes_[node].changes.size(), false};
  std::vector<DataChoice> choices = {all};
  DataChoice none;
  for (NodeId node : dirty) none[node] = {nodes_[node].flushed, false};
  choices.push_back(none);
  for (NodeId node : dirty) {
    // Stops before the full count, which `all` already covers. Three unflushed changes give six
    // choices: 0, 1 or 2 of them kept, each with and without half of the next.
    for (std::size_t kept = nodes_[node].flushed; kept < nodes_[node].changes.size(); ++kept) {
      for (bool torn : {false, true}) {
        DataChoice choice = all;
        choice[node] = {kept, torn};
        choices.push_back(std::move(choice));
      }
    }
  }
  return choices;
}

// Walks down from the root, so a file whose folder lost its own name is not reached and does not
// appear.
Snapshot Model::folderOf(const Names& names, const DataChoice& data) const {
  Snapshot folder;
  std::vector<std::pair<NodeId, std::string>> toVisit = {{kRoot, ""}};
  while (!toVisit.empty()) {
    auto [parent, prefix] = toVisit.back();
    toVisit.pop_back();
    // Names sort by folder first, then by text, so the empty name finds the folder's first entry
    // and the loop ends at the next folder.
    for (auto entry = names.lower_bound({parent, ""});
         entry != names.end() && entry->first.first == parent; ++entry) {
      const std::string path = prefix + entry->first.second;
      const Node& node = nodes_[entry->second];
      if (node.directory) {
        folder[path] = kDirectoryMarker;
        toVisit.push_back({entry->second, path + "/"});
        continue;
      }
      auto chosen = data.find(entry->second);
      folder[path] = chosen == data.end() ? bytesOf(node, node.changes.size(), false)
                                          : bytesOf(node, chosen->second.kept, chosen->second.torn);
    }
  }
  return folder;
}

void Model::crashFolders(std::size_t moment, Exploration exploration,
                         std::set<Snapshot>& into) const {
  const std::vector<DataChoice> data = dataChoices();
  for (const std::vector<bool>& kept : nameChoices(moment, exploration)) {
    // Starts from the durable names and adds the kept changes in call order, then pairs the result
    // with each choice of bytes.
    Names names = durable_;
    for (std::size_t i = 0; i < pending_.size(); ++i)
      if (kept[i]) applyNameChange(names, pending_[i]);
    for (const DataChoice& choice : data) into.insert(folderOf(names, choice));
  }
}

// The calls of `record`, one kind and the rest of its line each.
template <typename Visit>
void eachCall(const std::string& record, Visit visit) {
  // `visit` must take its whole call off `rest`, line end included, or the next kind would be read
  // from the middle of a call.
  std::string_view rest(record);
  while (!rest.empty()) {
    const std::size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) throw std::runtime_error("ligne d'appel incomplète");
    const std::string kind(rest.substr(0, blank));
    rest.remove_prefix(blank);
    visit(kind, rest);
  }
}

}  // namespace

// Moment 0 is the prepared folder before any call, and moment k follows the k-th call.
std::vector<CrashState> crashStates(const Snapshot& prepared, const std::string& record,
                                    const fs::path& dataFolder, Exploration exploration) {
  Model model(prepared, dataFolder);
  // Maps each folder to its place in `states`, so a folder that several moments can leave is
  // listed once, with the earliest of them.
  std::map<Snapshot, std::size_t> seen;
  std::vector<CrashState> states;
  std::size_t moment = 0;
  // Declared outside `collect` so that the last moment's folders are still there after the replay,
  // to be marked afterTheSave. A state first met earlier gets the mark too if the last moment can
  // also leave it.
  std::set<Snapshot> now;
  auto collect = [&] {
    now.clear();
    model.crashFolders(moment, exploration, now);
    for (const Snapshot& folder : now)
      if (seen.emplace(folder, states.size()).second) states.push_back({moment, false, folder});
  };
  collect();
  eachCall(record, [&](const std::string& kind, std::string_view& rest) {
    model.apply(kind, rest);
    ++moment;
    collect();
  });
  // What the last moment may leave is what a power loss after the save's
  // end leaves.
  for (const Snapshot& folder : now) states[seen.at(folder)].afterTheSave = true;
  return states;
}

}  // namespace faults
