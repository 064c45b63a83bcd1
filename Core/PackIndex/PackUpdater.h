#pragma once
// Merges the ".mpk" packs waiting in a pack folder into its ".res"
// containers. A pack new to its container is appended in place; a container
// that gets a pack it already holds, has no free entry left or does not
// exist yet is rebuilt as "<n>_TEMP.res" (the new packs first, then the old
// container's other packs) and put in place with one rename.
//
// Nothing is ever the only copy while it is being written: a pack file is
// deleted only after the container that holds it is complete and in place,
// and a container is never rewritten where it lies, only appended to or
// replaced whole. A pass stopped at any point leaves every pack readable,
// in a container or as a waiting file, and the next pass finishes the work.
//
// A merge hashes the packs on worker threads (PackDigester) while it copies
// them, and leaves the last close of each deleted pack file, which frees its
// cached pages, to a thread of its own (Os::BackgroundCloser). The workers
// end with the merge; the closing thread may still free pages after the
// merge returns (every file is deleted by then), and is joined by the next
// merge or the destructor.
//
// Also here: the one-time unpacking of the older "\resource" folder into
// ".mpk" files of "\resource2".
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Core/Base/FileCloser.h"
#include "Core/PackIndex/PackLayout.h"

class PackDigester;
namespace Os {
class BackgroundCloser;
}

class PackUpdater {
public:
  // Points of a pass after which a test may stop the process.
  enum class Step {
    CopyChunk,      // a piece of a pack written (in place or into a temporary container)
    InPlaceEntry,   // an appended pack's entry written; its file not yet deleted
    TempPackCopied, // a whole pack copied into a temporary container
    TempComplete,   // a temporary container written and closed, not yet in place
    Replaced,       // a temporary container has replaced the old container
    PackDeleted,    // a merged pack file deleted
    Extracted,      // a pack of the older layout written out as an ".mpk"
  };
  using PackSeen = std::function<void(uint32_t pack)>;
  using StepHook = std::function<void(Step)>;

  // Entries of a new temporary container, and its first data offset.
  static constexpr uint32_t kTempEntryCount = 999;
  static constexpr uint32_t kTempDataOffset = 8 + kTempEntryCount * 28; // 27,980
  static constexpr uint32_t kCopyBufferSize = 1048576;

  // `invalidPack` is told of every pack file deleted as invalid, so that
  // the pack download does not fetch it again during this run.
  explicit PackUpdater(PackSeen invalidPack = {});
  ~PackUpdater();
  PackUpdater(const PackUpdater&) = delete;
  PackUpdater& operator=(const PackUpdater&) = delete;

  // The program folder whose "\resource" the migration unpacks (the
  // running program's folder unless set).
  void SetProgramFolder(std::string folder) { programFolder_ = std::move(folder); }
  void SetStepHook(StepHook hook) { stepHook_ = std::move(hook); }

  // Start-up pass over a folder: its "MPKFileData.xml", stale temporary
  // containers, the migration, then the merge.
  void StartupPass(const std::string& folder, std::atomic<int32_t>& progress);
  // Run-time pass: the numbers of the packs waiting at its start, in
  // listing order; only when there are any: clean, migrate and merge.
  std::vector<uint32_t> RuntimePass(const std::string& folder, std::atomic<int32_t>& progress);

  // The merge of the waiting packs; the progress (when given) moves from
  // 0 up to 100 while there are packs to merge.
  void MergeUpdates(const std::string& folder, std::atomic<int32_t>* progress);
  // Deletes the temporary containers an interrupted pass left behind.
  void CleanTemp(const std::string& folder);
  // The one-time migration: a "resource2" folder without any container is
  // filled from the program folder's "\resource".
  void Migrate(const std::string& folder);
  // Writes the packs of an older-layout container that the pack table
  // lists with a matching MD5 as ".mpk" files of `targetFolder`. Nothing
  // for a container of the current layout.
  void ExtractPacks(const std::string& containerPath, const std::string& targetFolder);

  // Pack numbers of the waiting pack files, in listing order.
  static std::vector<uint32_t> ListPacks(const std::string& folder);
  // "<folder>\012345.mpk" below 100,000, "<folder>\512345.mpk" above.
  static std::string PackFileName(const std::string& folder, uint32_t pack);
  // "<folder>\055_TEMP.res" below 100, "<folder>\155_TEMP.res" above.
  static std::string TempFileName(const std::string& folder, uint32_t container);
  // Number of a pack file name: its first 6 characters as a decimal
  // number; -1 when the name is not the pack file name of that number.
  static int64_t PackNumberOfName(std::string_view name);
  // The pack header checks: false for a file too short or whose header
  // points outside it. A file that cannot be read counts as valid.
  static bool IsValidPackFile(const std::string& path);

private:
  struct TempContainer;

  bool ValidateMpk(uint32_t pack, const std::string& path);
  // Adds the numbers of every entry of the pack's container (once per
  // container and pass) to the known packs.
  void RegisterContainer(const std::string& folder, uint32_t pack);
  // Appends a waiting pack to its container in place; true when it was
  // merged and its file deleted.
  bool MergeMpkIntoRes(const std::string& folder, uint32_t pack);
  // Deletes a pack file that a container now holds (opening it first when
  // `open` is null); its last close is left to closer_. False when the file
  // could not be deleted.
  bool DeleteMergedPack(const std::string& path, UniqueFile open);
  void RebuildContainers(const std::string& folder, const std::vector<uint32_t>& packs, size_t listed,
                         std::atomic<int32_t>* progress);
  // Copies a waiting pack into the temporary container of its container
  // number, making that container first.
  void AppendToTemp(const std::string& folder, uint32_t pack,
                    const std::map<uint32_t, std::vector<uint32_t>>& byContainer,
                    std::map<uint32_t, TempContainer>& temps);
  bool OpenTemp(const std::string& folder, uint32_t container, const std::vector<uint32_t>& news, TempContainer& temp);
  // Puts an entry into the first free entry of the temporary container
  // (the table is written whole once the container is complete); false
  // when none is free.
  static bool WriteFreeEntry(TempContainer& temp, const PackLayout::ContainerEntry& entry);
  // Appends the old container's packs that no new pack replaced, then
  // writes the entry table and closes the temporary container.
  bool MergeOldIntoTemp(const std::string& folder, TempContainer& temp);
  // Puts the complete temporary container in place of the old one with
  // one rename, then deletes the pack files it took.
  bool RenameTemp(const std::string& folder, TempContainer& temp);
  // Copies `length` bytes from `src` at `from` to `dst` at `to` through
  // the copy buffer, hashing them when `digest` is given.
  bool CopyBytes(std::FILE* src, uint64_t from, std::FILE* dst, uint64_t to, uint64_t length, uint8_t* digest);
  // Copies a whole waiting pack and gives the MD5 of the bytes copied.
  bool CopyPack(const std::string& folder, uint32_t pack, std::FILE* mpk, uint64_t length, std::FILE* dst, uint64_t to,
                uint8_t digest[16]);
  void Hit(Step step) const {
    if (stepHook_)
      stepHook_(step);
  }

  PackSeen invalidPack_;
  StepHook stepHook_;
  std::string programFolder_;
  std::vector<uint32_t> newPacks_;                // valid pack files of the current pass, listing order
  std::unordered_map<uint32_t, size_t> newIndex_; // valid pack -> its place in the digester's files
  std::unordered_set<uint32_t> knownPacks_;       // numbers in the entry tables of their containers
  std::unordered_set<uint32_t> registered_;       // containers read into knownPacks_ this pass
  std::unique_ptr<uint8_t[]> copyBuffer_;
  std::unique_ptr<PackDigester> digester_;       // digests of the listed packs, in listing order
  std::unique_ptr<Os::BackgroundCloser> closer_; // closes the deleted pack files of the last merge
};
