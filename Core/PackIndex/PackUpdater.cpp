#include "Core/PackIndex/PackUpdater.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Core/Base/FileCloser.h"
#include "Core/Base/FileHelpers.h"
#include "Core/Pack/MD5.h"
#include "Core/PackIndex/MPKFileData.h"
#include "Core/PackIndex/PackDigester.h"
#include "Core/PackIndex/PackLog.h"
#include "Core/Util/StringHelpers.h"
#include "Platform/Os/BackgroundCloser.h"
#include "Platform/Os/FileRange.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"

using namespace PackLayout;

namespace {

constexpr uint64_t kMaxOffset = 0xFFFFFFFFu; // container offsets and sizes are 32-bit
constexpr uint32_t kMaxEntries = 0xFFFF;

using File = UniqueFile;

File Open(const std::string& path, const char* mode) { return File(Os::OpenFile(path, mode)); }

// Closes a file that was written; false when its last bytes did not reach it.
bool CloseWritten(File& f) {
  std::FILE* raw = f.release();
  return raw && std::fclose(raw) == 0;
}

// Every read and write of the merge goes to a given offset straight through
// the stream's descriptor (no seek, no stream buffer): what reaches the file,
// and when, is what each call writes.
int64_t FileLength(std::FILE* f) { return Os::StreamLength(f); }

bool ReadAt(std::FILE* f, uint64_t offset, void* dest, size_t size) { return Os::ReadStreamAt(f, offset, dest, size); }

bool WriteAt(std::FILE* f, uint64_t offset, const void* src, size_t size) {
  return Os::WriteStreamAt(f, offset, src, size);
}

// A container's header and entry table, read within the file's length.
struct ContainerTable {
  uint8_t layoutFlag = 0;
  uint32_t declared = 0;               // entry count of the header
  std::vector<ContainerEntry> entries; // those that lie inside the file

  bool Complete() const { return entries.size() == declared; }
};

bool ReadTable(std::FILE* f, uint64_t length, ContainerTable& out) {
  uint8_t header[kContainerHeaderSize];
  if (length < kContainerHeaderSize || !ReadAt(f, 0, header, sizeof header))
    return false;
  out.layoutFlag = header[kLayoutFlagOffset];
  out.declared = LoadU16(header + kEntryCountOffset);
  const uint64_t fits = (length - kContainerHeaderSize) / kEntrySize;
  const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(out.declared, fits));
  std::vector<uint8_t> table(size_t{count} * kEntrySize);
  if (!table.empty() && !ReadAt(f, kContainerHeaderSize, table.data(), table.size()))
    return false;
  out.entries.clear();
  out.entries.reserve(count);
  for (uint32_t i = 0; i < count; ++i)
    out.entries.push_back(DecodeEntry(table.data() + size_t{i} * kEntrySize));
  return true;
}

bool Contains(const std::unordered_set<uint32_t>& set, uint32_t v) { return set.count(v) != 0; }

// Plain files of a folder, in listing order.
std::vector<std::string> ListFiles(const std::string& folder) {
  std::vector<std::string> names;
  Os::ListFileNames(folder, names);
  return names;
}

// The last component of a program path (GB2312-aware: a trail byte is
// never taken for a separator).
std::string LastComponent(const std::string& path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size();) {
    const size_t n = Os::GbkCharLength(path, i);
    if (n == 1 && (path[i] == '\\' || path[i] == '/'))
      start = i + 1;
    i += n;
  }
  return path.substr(start);
}

bool FolderHasContainers(const std::string& folder) {
  for (const std::string& name : ListFiles(folder))
    if (EndsWithNoCase(name, ".res"))
      return true;
  return false;
}

} // namespace

struct PackUpdater::TempContainer {
  uint32_t container = 0;
  std::string path;
  File file;
  uint32_t entryCount = 0;
  uint64_t writePos = 0;
  std::unordered_set<uint32_t> included; // new packs this rebuild takes
  std::vector<ContainerEntry> entries;   // written so far
  std::vector<uint32_t> merged;          // pack files copied in, deleted once in place
  std::unordered_set<uint32_t> mergedSet;
  bool failed = false;
};

PackUpdater::PackUpdater(PackSeen invalidPack) : invalidPack_(std::move(invalidPack)), programFolder_(GetExePath()) {}

PackUpdater::~PackUpdater() = default;

std::string PackUpdater::PackFileName(const std::string& folder, uint32_t pack) {
  char name[32];
  std::snprintf(name, sizeof name, pack > 99999 ? "\\%u.mpk" : "\\0%u.mpk", pack);
  return folder + name;
}

std::string PackUpdater::TempFileName(const std::string& folder, uint32_t container) {
  char name[40];
  std::snprintf(name, sizeof name, container > 99 ? "\\%u_TEMP.res" : "\\0%u_TEMP.res", container);
  return folder + name;
}

int64_t PackUpdater::PackNumberOfName(std::string_view name) {
  char digits[7] = {};
  std::memcpy(digits, name.data(), std::min<size_t>(6, name.size()));
  const int number = std::atoi(digits);
  if (number < 0)
    return -1;
  const std::string canonical = PackFileName("", static_cast<uint32_t>(number)).substr(1);
  if (name.size() != canonical.size() || !EndsWithNoCase(name, ".mpk") ||
      name.substr(0, name.size() - 4) != std::string_view(canonical).substr(0, canonical.size() - 4))
    return -1;
  return number;
}

std::vector<uint32_t> PackUpdater::ListPacks(const std::string& folder) {
  std::vector<uint32_t> packs;
  for (const std::string& name : ListFiles(folder)) {
    if (!EndsWithNoCase(name, ".mpk"))
      continue;
    const int64_t pack = PackNumberOfName(name);
    if (pack >= 0)
      packs.push_back(static_cast<uint32_t>(pack));
  }
  return packs;
}

void PackUpdater::StartupPass(const std::string& folder, std::atomic<int32_t>& progress) {
  ReadMPKFileData(folder.c_str());
  CleanTemp(folder);
  Migrate(folder);
  MergeUpdates(folder, &progress);
}

std::vector<uint32_t> PackUpdater::RuntimePass(const std::string& folder, std::atomic<int32_t>& progress) {
  std::vector<uint32_t> waiting = ListPacks(folder);
  if (!waiting.empty()) {
    CleanTemp(folder);
    Migrate(folder);
    MergeUpdates(folder, &progress);
  }
  return waiting;
}

void PackUpdater::CleanTemp(const std::string& folder) {
  static constexpr std::string_view kTail = "_TEMP.res";
  for (const std::string& name : ListFiles(folder))
    if (name.size() > kTail.size() && EndsWithNoCase(name, kTail))
      Os::RemoveFile(folder + "\\" + name);
}

bool PackUpdater::IsValidPackFile(const std::string& path) {
  File f = Open(path, "rb");
  if (!f)
    return true; // the later steps skip what they cannot open
  const int64_t length = FileLength(f.get());
  uint8_t raw[kPackHeaderSize];
  if (length < static_cast<int64_t>(kPackHeaderSize) || static_cast<uint64_t>(length) > kMaxOffset ||
      !ReadAt(f.get(), 0, raw, sizeof raw))
    return false;
  const uint64_t len = static_cast<uint64_t>(length);
  const PackHeader h = DecodePackHeader(raw);
  // The reader refuses a pack whose directory runs past its end: such a
  // pack is as useless merged as it is deleted.
  const uint64_t directoryEnd = uint64_t{h.directoryOffset} + uint64_t{h.recordCount} * kDirectoryEntrySize;
  return h.directoryOffset < len && h.field4 < len && (h.flags & 0xFFFFFu) < len && h.field16 < len &&
         h.field20 <= len && directoryEnd <= len;
}

bool PackUpdater::ValidateMpk(uint32_t pack, const std::string& path) {
  if (IsValidPackFile(path))
    return true;
  PackLog("pack file %s is not a valid pack, deleted", path.c_str());
  Os::RemoveFile(path);
  if (invalidPack_)
    invalidPack_(pack);
  return false;
}

void PackUpdater::MergeUpdates(const std::string& folder, std::atomic<int32_t>* progress) {
  closer_.reset();
  newPacks_.clear();
  newIndex_.clear();
  const std::vector<uint32_t> found = ListPacks(folder);
  if (found.empty())
    return;
  // Hashing starts at once, in listing order, while the packs are checked:
  // the first digests are ready by the time the first copy needs them. A
  // pack found invalid here is hashed for nothing.
  std::unordered_map<uint32_t, size_t> digestIndex;
  std::vector<std::string> paths;
  for (uint32_t pack : found)
    if (digestIndex.emplace(pack, paths.size()).second)
      paths.push_back(PackFileName(folder, pack));
  digester_ = std::make_unique<PackDigester>(std::move(paths), PackDigester::DefaultThreads());

  // Validate.
  for (uint32_t pack : found) {
    if (newIndex_.count(pack) == 0 && ValidateMpk(pack, PackFileName(folder, pack))) {
      newIndex_[pack] = digestIndex[pack];
      newPacks_.push_back(pack);
    }
  }
  if (newPacks_.empty()) {
    digester_.reset();
    return;
  }

  const std::string cache = folder + "\\TABLEFILE.cache";
  if (Os::QueryPath(cache).exists)
    Os::RemoveFile(cache);

  // Register what the containers of the waiting packs hold already.
  const std::vector<uint32_t> listed = ListPacks(folder);
  knownPacks_.clear();
  registered_.clear();
  for (uint32_t pack : listed)
    RegisterContainer(folder, pack);

  copyBuffer_ = std::make_unique_for_overwrite<uint8_t[]>(kCopyBufferSize);
  closer_ = std::make_unique<Os::BackgroundCloser>();
  // The folder is listed once for both steps: the packs still waiting for
  // the rebuild are those of the listing that no in-place merge deleted
  // (a listing of the same folder would give exactly these, in this order).
  std::vector<uint32_t> waiting;
  waiting.reserve(listed.size());
  for (uint32_t pack : listed)
    if (newIndex_.count(pack) == 0 || !MergeMpkIntoRes(folder, pack))
      waiting.push_back(pack);
  RebuildContainers(folder, waiting, listed.size(), progress);
  // The merge is done once the last pack file is deleted: freeing the
  // deleted files' pages goes on without it (joined by the next merge or
  // the destructor).
  closer_->Finish();
  digester_.reset();
  copyBuffer_.reset();
}

void PackUpdater::RegisterContainer(const std::string& folder, uint32_t pack) {
  const uint32_t c = ContainerOfPack(pack);
  if (!registered_.insert(c).second)
    return;
  File f = Open(ContainerFileName(folder, c), "rb");
  if (!f)
    return;
  ContainerTable table;
  const int64_t length = FileLength(f.get());
  if (length < 0 || !ReadTable(f.get(), static_cast<uint64_t>(length), table))
    return;
  for (const ContainerEntry& e : table.entries)
    knownPacks_.insert(e.pack);
}

bool PackUpdater::CopyBytes(std::FILE* src, uint64_t from, std::FILE* dst, uint64_t to, uint64_t length,
                            uint8_t* digest) {
  MD5 md5;
  uint8_t* buffer = copyBuffer_.get();
  for (uint64_t done = 0; done != length;) {
    const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(length - done, kCopyBufferSize));
    if (!ReadAt(src, from + done, buffer, piece))
      return false;
    if (digest)
      MD5::Update(md5, buffer, piece);
    if (!WriteAt(dst, to + done, buffer, piece))
      return false;
    done += piece;
    Hit(Step::CopyChunk);
  }
  if (digest)
    MD5::Final(md5, digest);
  return true;
}

bool PackUpdater::CopyPack(const std::string& folder, uint32_t pack, std::FILE* mpk, uint64_t length, std::FILE* dst,
                           uint64_t to, uint8_t digest[16]) {
  const auto at = newIndex_.find(pack);
  const size_t index = at == newIndex_.end() ? 0 : at->second;
  // Without workers the pack is hashed as it is copied, in one pass; with
  // them the copy never waits on hashing of its own.
  if (!digester_ || at == newIndex_.end() || (!digester_->HasWorkers() && digester_->Claim(index)))
    return CopyBytes(mpk, 0, dst, to, length, digest);
  if (!CopyBytes(mpk, 0, dst, to, length, nullptr))
    return false;
  PackDigester::Result r = digester_->Get(index);
  // A worker hashed it from its own read: when that read saw other bytes
  // than the copy (the file changed), hash the file again now.
  if (!r.ok || r.length != length)
    r = PackDigester::DigestFile(PackFileName(folder, pack));
  if (!r.ok || r.length != length)
    return false;
  std::copy(r.md5, r.md5 + 16, digest);
  return true;
}

bool PackUpdater::MergeMpkIntoRes(const std::string& folder, uint32_t pack) {
  if (Contains(knownPacks_, pack))
    return false; // replaces a pack: the container is rebuilt
  const uint32_t c = ContainerOfPack(pack);
  const std::string packPath = PackFileName(folder, pack);
  File res = Open(ContainerFileName(folder, c), "r+b");
  if (!res)
    return false; // no container yet: made through its temporary file
  File mpk = Open(packPath, "rb");
  if (!mpk)
    return false;

  const int64_t resLength = FileLength(res.get());
  const int64_t mpkLength = FileLength(mpk.get());
  ContainerTable table;
  if (resLength < 0 || mpkLength < 0 || !ReadTable(res.get(), static_cast<uint64_t>(resLength), table))
    return false;
  // A table that runs past the end would take appended bytes for entries.
  if (!table.Complete())
    return false;
  const auto free =
      std::find_if(table.entries.begin(), table.entries.end(), [](const ContainerEntry& e) { return e.IsFree(); });
  if (free == table.entries.end())
    return false; // full: the container is rebuilt with room
  if (static_cast<uint64_t>(resLength) + static_cast<uint64_t>(mpkLength) > kMaxOffset) {
    PackLog("pack %u does not fit into container %u (4 GiB), left waiting", pack, c);
    return false;
  }

  ContainerEntry e;
  e.pack = pack;
  e.size = static_cast<uint32_t>(mpkLength);
  e.offset = static_cast<uint32_t>(resLength);
  // The bytes go first and the entry after them: stopped in between, the
  // container only has unused bytes at its end and the file still waits.
  if (!CopyPack(folder, pack, mpk.get(), static_cast<uint64_t>(mpkLength), res.get(), static_cast<uint64_t>(resLength),
                e.md5)) {
    PackLog("pack %u: copy into container %u failed, left waiting", pack, c);
    return false;
  }
  uint8_t raw[kEntrySize];
  EncodeEntry(e, raw);
  const uint64_t at = kContainerHeaderSize + static_cast<uint64_t>(free - table.entries.begin()) * kEntrySize;
  if (!WriteAt(res.get(), at, raw, sizeof raw) || !CloseWritten(res)) {
    PackLog("pack %u: entry of container %u not written, left waiting", pack, c);
    return false;
  }
  Hit(Step::InPlaceEntry);
  const bool deleted = DeleteMergedPack(packPath, std::move(mpk));
  Hit(Step::PackDeleted);
  return deleted;
}

bool PackUpdater::DeleteMergedPack(const std::string& path, UniqueFile open) {
  // Deleted while still open: the last close, which frees the file's cached
  // pages, then costs the closer's thread and not the merge.
  if (!open)
    open = Open(path, "rb");
  const bool deleted = Os::RemoveFile(path);
  if (closer_)
    closer_->Close(open.release());
  return deleted;
}

bool PackUpdater::OpenTemp(const std::string& folder, uint32_t container, const std::vector<uint32_t>& news,
                           TempContainer& temp) {
  temp.container = container;
  temp.path = TempFileName(folder, container);

  // Used entries of the old container per pack number.
  std::unordered_map<uint32_t, size_t> oldPacks;
  size_t oldCount = 0;
  if (File old = Open(ContainerFileName(folder, container), "rb")) {
    ContainerTable table;
    const int64_t length = FileLength(old.get());
    if (length >= 0 && ReadTable(old.get(), static_cast<uint64_t>(length), table))
      for (const ContainerEntry& e : table.entries)
        if (e.IsUsed()) {
          ++oldPacks[e.pack];
          ++oldCount;
        }
  }
  // As many entries as the packs need (at least the usual 999, so that
  // later packs can be appended in place), within the 16-bit count: the
  // new packs, and the old ones they do not replace.
  size_t needed = oldCount;
  for (uint32_t p : news) {
    const auto old = oldPacks.find(p);
    const size_t replaced = old == oldPacks.end() ? 0 : old->second;
    if (needed + 1 - replaced > kMaxEntries) {
      PackLog("container %u is full (65,535 packs): pack %u left waiting", container, p);
      continue;
    }
    needed = needed + 1 - replaced;
    if (old != oldPacks.end())
      old->second = 0; // a number is replaced once
    temp.included.insert(p);
  }
  temp.entryCount = static_cast<uint32_t>(std::max<size_t>(kTempEntryCount, needed));
  temp.writePos = kContainerHeaderSize + uint64_t{temp.entryCount} * kEntrySize;

  temp.file = Open(temp.path, "w+b");
  if (!temp.file)
    return false;
  std::vector<uint8_t> head(static_cast<size_t>(temp.writePos));
  StoreU16(head.data() + kEntryCountOffset, static_cast<uint16_t>(temp.entryCount));
  head[kLayoutFlagOffset] = kCurrentLayout;
  for (uint32_t i = 0; i < temp.entryCount; ++i)
    EncodeEntry(ContainerEntry{}, head.data() + kContainerHeaderSize + size_t{i} * kEntrySize);
  return WriteAt(temp.file.get(), 0, head.data(), head.size());
}

bool PackUpdater::WriteFreeEntry(TempContainer& temp, const ContainerEntry& entry) {
  if (temp.entries.size() >= temp.entryCount)
    return false;
  temp.entries.push_back(entry);
  return true;
}

bool PackUpdater::MergeOldIntoTemp(const std::string& folder, TempContainer& temp) {
  const std::string target = ContainerFileName(folder, temp.container);
  // The old container's packs that no new pack replaces follow, in order.
  if (File old = Open(target, "rb")) {
    ContainerTable table;
    const int64_t length = FileLength(old.get());
    if (length >= 0 && ReadTable(old.get(), static_cast<uint64_t>(length), table)) {
      for (const ContainerEntry& e : table.entries) {
        if (!e.IsUsed() || Contains(temp.mergedSet, e.pack))
          continue;
        if (uint64_t{e.offset} + e.size > static_cast<uint64_t>(length)) {
          PackLog("container %s: pack %u lies outside the file, dropped", target.c_str(), e.pack);
          continue;
        }
        if (temp.writePos + e.size > kMaxOffset || temp.entries.size() >= temp.entryCount) {
          PackLog("container %s: rebuilt container would exceed 4 GiB, rebuild abandoned", target.c_str());
          return false;
        }
        if (!CopyBytes(old.get(), e.offset, temp.file.get(), temp.writePos, e.size, nullptr))
          return false;
        ContainerEntry moved = e;
        moved.offset = static_cast<uint32_t>(temp.writePos);
        WriteFreeEntry(temp, moved); // room checked above
        temp.writePos += e.size;
        Hit(Step::TempPackCopied);
      }
    }
  }

  std::vector<uint8_t> table(size_t{temp.entryCount} * kEntrySize);
  for (uint32_t i = 0; i < temp.entryCount; ++i)
    EncodeEntry(i < temp.entries.size() ? temp.entries[i] : ContainerEntry{}, table.data() + size_t{i} * kEntrySize);
  if (!WriteAt(temp.file.get(), kContainerHeaderSize, table.data(), table.size()) || !CloseWritten(temp.file))
    return false;
  Hit(Step::TempComplete);
  return true;
}

bool PackUpdater::RenameTemp(const std::string& folder, TempContainer& temp) {
  // One rename puts the complete container in place of the old one.
  if (!Os::RenamePath(temp.path, ContainerFileName(folder, temp.container)))
    return false;
  Hit(Step::Replaced);
  for (uint32_t pack : temp.merged) {
    DeleteMergedPack(PackFileName(folder, pack), nullptr);
    Hit(Step::PackDeleted);
  }
  return true;
}

void PackUpdater::AppendToTemp(const std::string& folder, uint32_t pack,
                               const std::map<uint32_t, std::vector<uint32_t>>& byContainer,
                               std::map<uint32_t, TempContainer>& temps) {
  const uint32_t c = ContainerOfPack(pack);
  const auto news = byContainer.find(c);
  if (news == byContainer.end())
    return;
  auto [it, made] = temps.try_emplace(c);
  TempContainer& temp = it->second;
  if (made && !OpenTemp(folder, c, news->second, temp)) {
    PackLog("temporary container %s cannot be written", temp.path.c_str());
    temp.failed = true;
  }
  if (!temp.failed && Contains(temp.included, pack)) {
    File mpk = Open(PackFileName(folder, pack), "rb");
    const int64_t length = mpk ? FileLength(mpk.get()) : -1;
    if (length < 0) {
      // Cannot be read now: stays waiting, and the old pack of the
      // number stays in the container.
    } else if (temp.writePos + static_cast<uint64_t>(length) > kMaxOffset) {
      PackLog("pack %u does not fit into container %u (4 GiB), left waiting", pack, c);
    } else {
      ContainerEntry e;
      e.pack = pack;
      e.size = static_cast<uint32_t>(length);
      e.offset = static_cast<uint32_t>(temp.writePos);
      if (CopyPack(folder, pack, mpk.get(), static_cast<uint64_t>(length), temp.file.get(), temp.writePos, e.md5)) {
        WriteFreeEntry(temp, e); // OpenTemp made room for every pack it includes
        temp.merged.push_back(pack);
        temp.mergedSet.insert(pack);
        temp.writePos += static_cast<uint64_t>(length);
        Hit(Step::TempPackCopied);
      } else {
        PackLog("temporary container %s: copy of pack %u failed", temp.path.c_str(), pack);
        temp.failed = true;
      }
    }
  }
}

void PackUpdater::RebuildContainers(const std::string& folder, const std::vector<uint32_t>& packs, size_t listed,
                                    std::atomic<int32_t>* progress) {
  // The waiting packs of each container, in listing order.
  std::map<uint32_t, std::vector<uint32_t>> byContainer;
  for (uint32_t pack : packs)
    if (newIndex_.count(pack) != 0)
      byContainer[ContainerOfPack(pack)].push_back(pack);

  std::map<uint32_t, TempContainer> temps;
  size_t k = 0;
  for (uint32_t pack : packs) {
    ++k;
    AppendToTemp(folder, pack, byContainer, temps);
    if (progress && listed != 0)
      *progress = static_cast<int32_t>(80 * k / listed);
  }
  if (progress)
    *progress = 80;

  size_t done = 0;
  for (auto& [c, temp] : temps) {
    if (temp.failed || temp.merged.empty() || !MergeOldIntoTemp(folder, temp) || !RenameTemp(folder, temp)) {
      // Nothing was replaced: the old container and the waiting files
      // are as they were.
      temp.file.reset();
      Os::RemoveFile(temp.path);
    }
    ++done;
    if (progress)
      *progress = static_cast<int32_t>(80 + 20 * done / temps.size());
  }
}

void PackUpdater::Migrate(const std::string& folder) {
  if (FolderHasContainers(folder))
    return;
  if (LastComponent(folder) != "resource2")
    return;
  const std::string source = programFolder_ + "\\resource";
  const std::string target = programFolder_ + "\\resource2";
  if (!Os::QueryPath(source).isDirectory)
    return;
  // Unpacked once: when the program's "resource2" has containers already
  // (the folder being opened is the area folder), the packs are there.
  if (FolderHasContainers(target))
    return;
  Os::MakeDirectory(target);
  for (const std::string& name : ListFiles(source))
    if (EndsWithNoCase(name, ".res"))
      ExtractPacks(source + "\\" + name, target);
}

void PackUpdater::ExtractPacks(const std::string& containerPath, const std::string& targetFolder) {
  File f = Open(containerPath, "rb");
  if (!f)
    return;
  const int64_t length = FileLength(f.get());
  ContainerTable table;
  if (length < 0 || !ReadTable(f.get(), static_cast<uint64_t>(length), table))
    return;
  if (table.layoutFlag == kCurrentLayout)
    return;
  if (!copyBuffer_)
    copyBuffer_ = std::make_unique<uint8_t[]>(kCopyBufferSize);

  for (const ContainerEntry& e : table.entries) {
    if (e.IsFree())
      continue;
    if (uint64_t{e.offset} + e.size > static_cast<uint64_t>(length)) {
      PackLog("old container %s: pack %u lies outside the file, not unpacked", containerPath.c_str(), e.pack);
      continue;
    }
    const MPKInfo* info = FindMPKInfo(e.pack);
    if (!info)
      continue;
    // Digest first; only a pack that matches the list is written.
    MD5 md5;
    bool read = true;
    for (uint32_t done = 0; done != e.size && read;) {
      const uint32_t piece = std::min(e.size - done, kCopyBufferSize);
      read = ReadAt(f.get(), uint64_t{e.offset} + done, copyBuffer_.get(), piece);
      if (read)
        MD5::Update(md5, copyBuffer_.get(), piece);
      done += piece;
    }
    if (!read)
      continue;
    uint8_t digest[16];
    MD5::Final(md5, digest);
    char hex[33];
    MD5::ToHexString(hex, digest, true);
    bool same = true;
    for (int i = 0; i < 16 && same; ++i) {
      auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
      same = upper(info->md5[i]) == hex[i];
    }
    if (!same)
      continue;

    const std::string path = PackFileName(targetFolder, e.pack);
    if (PackNumberOfName(LastComponent(path)) != static_cast<int64_t>(e.pack)) {
      PackLog("old container %s: pack %u has no pack file name, not unpacked", containerPath.c_str(), e.pack);
      continue;
    }
    // Written under another name first: a file cut short by a stop
    // never looks like a waiting pack.
    const std::string part = path + ".part";
    File out = Open(part, "wb");
    if (!out || !CopyBytes(f.get(), e.offset, out.get(), 0, e.size, nullptr) || !CloseWritten(out) ||
        !Os::RenamePath(part, path)) {
      out.reset();
      Os::RemoveFile(part);
      PackLog("old container %s: pack %u could not be written to %s", containerPath.c_str(), e.pack, path.c_str());
      continue;
    }
    Hit(Step::Extracted);
  }
}
