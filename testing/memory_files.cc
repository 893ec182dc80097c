/*
 * Keeps files as byte strings in memory and serves the calls of a FileSystem table on them. The
 * constructor of MemoryFiles installs that table and sets Folder, through which the static calls
 * reach the object's state; the destructor undoes both. Names and open handles share ownership of
 * nodes, so a file that was erased or replaced lives on for the handles still open on it. Most
 * calls pass through Note, whose log Changes later filters for the calls that alter files.
 */
#include "testing/memory_files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "numbers/run_time_error.h"
#include "platform/file_system.h"

namespace {

// Null while no MemoryFiles lives. The calls below use it unchecked, so the table may only be
// called during such an object's life.
MemoryFiles* Folder = nullptr;

}  // namespace

// The calls of the table, on the folder of the MemoryFiles that lives now.
struct MemoryFileCalls {
  using Handle = MemoryFiles::Handle;

  // The hook runs before the call is logged and takes effect. Open and Erase look the name up only
  // afterwards, so they meet whatever the hook did to the folder.
  static void Note(const std::string& call) {
    if (Folder->BeforeEachCall) Folder->BeforeEachCall(call);
    Folder->Log.push_back(call);
  }

  static Handle* Find(int handle) {
    const auto found = Folder->Handles.find(handle);
    return found == Folder->Handles.end() ? nullptr : &found->second;
  }

  // The bytes of every file the folder or a handle still holds.
  static std::size_t BytesInUse() {
    std::size_t total = 0;
    std::vector<const MemoryNode*> counted;
    const auto count = [&](const std::shared_ptr<MemoryNode>& node) {
      // A node reached by its name and by two handles counts once: 10 bytes stay 10, not 30.
      for (const MemoryNode* seen : counted)
        if (seen == node.get()) return;
      counted.push_back(node.get());
      total += node->Bytes.size();
    };
    for (const auto& [name, node] : Folder->Names) count(node);
    for (const auto& [number, handle] : Folder->Handles) count(handle.Node);
    return total;
  }

  // Returns 0 with node set, or the error. A planned failure comes first, even for a missing file;
  // a file made here skips the checks of kind and read-only.
  static int Admit(const std::string& name, FileAccess access, bool makeIfMissing,
                   std::shared_ptr<MemoryNode>& node) {
    if (const auto failing = Folder->FailingOpenings.find(name);
        failing != Folder->FailingOpenings.end())
      return failing->second;
    const auto found = Folder->Names.find(name);
    if (found == Folder->Names.end()) {
      if (!makeIfMissing) return FileNotFound;
      Note("make " + name);
      node = std::make_shared<MemoryNode>();
      Folder->Names.emplace(name, node);
      return 0;
    }
    node = found->second;
    if (node->Kind != MemoryKind::Regular) return AccessDenied;
    if (node->ReadOnly && access != FileAccess::Read) return AccessDenied;
    return 0;
  }

  static SystemFileOpening Open(const std::string& name, FileAccess access, bool makeIfMissing) {
    Note("open " + name);
    // Forgotten before the attempt, so after a failed opening Erase refuses this name.
    Folder->LastOpened.erase(name);
    std::shared_ptr<MemoryNode> node;
    if (const int error = Admit(name, access, makeIfMissing, node); error != 0) return {-1, error};
    // Numbers only count up, so a closed handle's number does not come to mean another file.
    const int handle = Folder->NextHandle++;
    Folder->Handles[handle] = {node, name, access != FileAccess::Read};
    Folder->LastOpened.insert_or_assign(name, node);
    return {handle, 0};
  }

  static int Empty(int handle) {
    Handle* open = Find(handle);
    // Refused before Note, so a refused call leaves nothing in the log.
    if (open == nullptr || !open->Writable) return AccessDenied;
    Note("empty " + open->Name);
    open->Node->Bytes.clear();
    return 0;
  }

  static std::int64_t Read(int handle, std::int64_t position, void* bytes, std::size_t size) {
    Handle* open = Find(handle);
    if (open == nullptr || position < 0) return -1;
    Note("read " + open->Name + " " + std::to_string(size));
    const std::string& held = open->Node->Bytes;
    const auto start = static_cast<std::size_t>(position);
    // At or past the end is 0, not an error; the return also keeps the subtraction below from
    // wrapping.
    if (start >= held.size()) return 0;
    const std::size_t got = std::min(size, held.size() - start);
    std::memcpy(bytes, held.data() + start, got);
    return static_cast<std::int64_t>(got);
  }

  static std::size_t Write(int handle, std::int64_t position, const void* bytes, std::size_t size) {
    Handle* open = Find(handle);
    if (open == nullptr || !open->Writable || position < 0) return 0;
    Note("write " + open->Name + " " + std::to_string(size));
    std::string& held = open->Node->Bytes;
    const auto start = static_cast<std::size_t>(position);
    const std::size_t end = start + size;
    // Only bytes past the present end need room. With 10 bytes held, a limit of 11 and 6 bytes
    // written at position 8, growth is 4, room 1 and excess 3, so 3 bytes are written and the file
    // ends at 11.
    const std::size_t growth = end > held.size() ? end - held.size() : 0;
    const std::size_t inUse = BytesInUse();
    // The limit may lie below what is already in use; an unsigned difference would then wrap to a
    // huge room.
    const std::size_t room = Folder->DiskLimit > inUse ? Folder->DiskLimit - inUse : 0;
    // What does not fit is cut off at the disk's end, as a full disk cuts a write.
    const std::size_t excess = growth > room ? growth - room : 0;
    // Growth includes a gap before start, so excess can exceed size; then nothing is written and
    // the file is not lengthened.
    const std::size_t written = excess >= size ? 0 : size - excess;
    if (written == 0) return 0;
    // A gap between the old end and start is filled with zero bytes.
    if (held.size() < start + written) held.resize(start + written);
    std::memcpy(held.data() + start, bytes, written);
    return written;
  }

  static std::int64_t Length(int handle, int& error) {
    Handle* open = Find(handle);
    if (open == nullptr) {
      error = FileNotOpen;
      return -1;
    }
    return static_cast<std::int64_t>(open->Node->Bytes.size());
  }

  static int Close(int handle) {
    Handle* open = Find(handle);
    if (open == nullptr) return FileNotOpen;
    Note("close " + open->Name);
    Folder->Handles.erase(handle);
    return 0;
  }

  static int Erase(const std::string& name) {
    Note("erase " + name);
    const auto found = Folder->Names.find(name);
    if (found == Folder->Names.end()) return FileNotFound;
    const auto opened = Folder->LastOpened.find(name);
    // Only the very node last opened under this name may be erased; after Replace the name holds
    // another node, and the erase is denied until it is opened again.
    if (opened == Folder->LastOpened.end() || opened->second != found->second) return AccessDenied;
    if (found->second->ReadOnly) return AccessDenied;
    Folder->Names.erase(found);
    return 0;
  }

  static int Reserve(int handle) {
    Handle* open = Find(handle);
    if (open == nullptr) return 0;
    Note("claim " + open->Name);
    if (open->Node->ClaimedByAnotherCopy) return AccessDenied;
    // One claim is held at a time: a new one displaces the former, a refused one leaves it.
    Folder->Claimed = open->Node;
    return 0;
  }

  static void Release() {
    Note("release");
    Folder->Claimed.reset();
  }

  static void SetUp() { Note("set up"); }
};

namespace {

using Calls = MemoryFileCalls;
const FileSystem InMemory{
    .Open = Calls::Open,
    .Empty = Calls::Empty,
    .Read = Calls::Read,
    .Write = Calls::Write,
    .Length = Calls::Length,
    .Close = Calls::Close,
    .Erase = Calls::Erase,
    .Reserve = Calls::Reserve,
    .Release = Calls::Release,
    .SetUp = Calls::SetUp,
};

}  // namespace

MemoryFiles::MemoryFiles() : DiskLimit(SIZE_MAX) {
  if (Folder != nullptr) std::abort();
  Folder = this;
  UseFileSystem(InMemory);
}

MemoryFiles::~MemoryFiles() {
  // The table goes before the pointer, so the installed calls never meet a null Folder.
  UseFileSystem(MachineFileSystem());
  Folder = nullptr;
}

// Regular bytes over a regular file go into the same node: open handles see them, and its
// read-only and claim marks stay. Otherwise a new node takes the name.
void MemoryFiles::Put(std::string_view name, std::string_view bytes, MemoryKind kind) {
  if (const auto found = Names.find(name); found != Names.end() &&
                                           found->second->Kind == MemoryKind::Regular &&
                                           kind == MemoryKind::Regular) {
    found->second->Bytes = bytes;
    return;
  }
  auto node = std::make_shared<MemoryNode>();
  node->Kind = kind;
  node->Bytes = bytes;
  Names.insert_or_assign(std::string(name), node);
}

// Always a new node, so open handles keep the old bytes.
void MemoryFiles::Replace(std::string_view name, std::string_view bytes) {
  auto node = std::make_shared<MemoryNode>();
  node->Bytes = bytes;
  Names.insert_or_assign(std::string(name), node);
}

// Affects later openings and Erase; a handle already open for writing still writes.
void MemoryFiles::MakeReadOnly(std::string_view name) {
  if (const auto found = Names.find(name); found != Names.end()) found->second->ReadOnly = true;
}

void MemoryFiles::Remove(std::string_view name) {
  if (const auto found = Names.find(name); found != Names.end()) Names.erase(found);
}

bool MemoryFiles::Exists(std::string_view name) const { return Names.find(name) != Names.end(); }

std::string MemoryFiles::Bytes(std::string_view name) const {
  const auto found = Names.find(name);
  if (found == Names.end() || found->second->Kind != MemoryKind::Regular) return "<absent>";
  return found->second->Bytes;
}

void MemoryFiles::LimitDisk(std::size_t bytes) { DiskLimit = bytes; }

void MemoryFiles::FailOpenings(std::string_view name, int error) {
  if (error == 0)
    FailingOpenings.erase(std::string(name));
  else
    FailingOpenings.insert_or_assign(std::string(name), error);
}

void MemoryFiles::ClaimForAnotherCopy(std::string_view name) {
  if (const auto found = Names.find(name); found != Names.end())
    found->second->ClaimedByAnotherCopy = true;
}

// Compares nodes, not names, so a file replaced since the claim does not count.
bool MemoryFiles::ClaimedByThisCopy(std::string_view name) const {
  const auto found = Names.find(name);
  return found != Names.end() && Claimed == found->second;
}

// Log "open a", "make a", "write a 4" gives "make a, write a 4". A refused erase is listed too,
// since Erase notes itself before its checks.
std::string MemoryFiles::Changes() const {
  std::string changes;
  for (const std::string& call : Log)
    for (const char* changing : {"make ", "empty ", "write ", "erase "})
      if (call.starts_with(changing)) changes += (changes.empty() ? "" : ", ") + call;
  return changes.empty() ? "none" : changes;
}

void TellMemoryChanges() {
  if (Folder != nullptr) std::printf("changes: %s\n", Folder->Changes().c_str());
  std::fflush(stdout);
}

const FileSystem& MemoryFileSystem() { return InMemory; }
