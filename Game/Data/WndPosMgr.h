#pragma once
// Where the player left each game window, by window name, across sessions.
// Window constructors ask for their place (GetWndPos, with a default and the
// way the place is expressed), destructors tell where the window was
// (SetWndPos), and a few windows keep one text of their own here (a fold
// state: GetWndData, SetWndData).
//
// Places are kept in one of three forms (postype): 0 pixels from the main
// window's top-left corner, 1 percent of the main window's size, 2 percent
// of the free space (main size less the window's size), so that a place
// chosen at one resolution carries over to another. Pixels and percents are
// converted in floating point and rounded half up.
//
// The file: "WndPosMgr.xml", GB2312, root "root" (desc "窗口位置列表"), one
// "wnd" element per entry in name order with the attributes name, x, y,
// defx, defy, postype, userdata, desc. It is read from the file path, or,
// while that file does not exist yet, from the fallback path (the copy that
// ships in the program folder); it is always written to the file path (the
// user folder), whole or by patching one entry's x and y, never half: each
// save replaces the file in one step, so a crash or a full disk leaves the
// previous file. Every change reaches the file at once.
//
// Bad input: an unreadable or malformed file (nesting deeper than XML files
// may, among them) leaves the table empty (windows
// get their defaults and the first GetWndPos writes a new file); an entry
// without one of its five numbers is skipped; of two entries of one name the
// first counts. A failed save is not reported.
//
// Failures: each operation follows the catch-all convention
// ("WndPosMgr::<operation>", int 0 thrown on). Game thread only.
#include <cstdint>
#include <map>
#include <string>

#include "Game/Data/T_Singleton.h"

struct WndPosEntry {
  std::string name;
  int32_t x = 0; // negative: not set
  int32_t y = 0;
  int32_t defx = 0;
  int32_t defy = 0;
  int32_t postype = 0;
  std::string userdata;
  std::string desc;
};

class WndPosMgr : public T_Singleton {
public:
  static constexpr const char* kFileName = "WndPosMgr.xml";

  WndPosMgr();
  ~WndPosMgr() override;

  // The process's store, made on first use (the program makes it among its
  // global objects) and never deleted.
  static WndPosMgr* GetInstance();

  // The file read and written (program form).
  void SetFilePath(const std::string& path);
  const std::string& GetFilePath() const { return filePath_; }
  // Read by LoadXml when the file path has no file yet; never written.
  void SetFallbackPath(const std::string& path);
  // "\Setting\WndPosMgr.xml" below the user folder, with the program
  // folder's copy as the fallback.
  void UseStandardPaths();

  // Fills the table from the file, only while the table is empty and a path
  // is set; 1 when the root had at least one element, else 0.
  int32_t LoadXml();
  // Writes the whole table; whether the file now holds it.
  bool SaveXml();
  void SetMainWndSize(uint32_t width, uint32_t height);
  void GetMainWndSize(int32_t& width, int32_t& height);
  // The place (main window pixels) for a window of that size: made from
  // the defaults when the name is new (and written), kept inside the main
  // window from the top left; a window larger than the main window keeps
  // its place in that direction. Always 1.
  int32_t GetWndPos(const std::string& name, int32_t& x, int32_t& y, int32_t width, int32_t height, int32_t defx,
                    int32_t defy, int32_t postype);
  // Stores the place in the entry's form and writes it; nothing for a name
  // without an entry.
  void SetWndPos(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height);
  // The entry's user data; 0 (out untouched) when there is no entry.
  int32_t GetWndData(const std::string& name, std::string& out);
  // Sets the user data (making the entry at 0, 0, postype 0 when missing)
  // and writes the table.
  void SetWndData(const std::string& name, const std::string& text);
  // Makes or replaces the entry; x and y below 0 become 0 and are also the
  // defaults.
  WndPosEntry& AddWndPos(const std::string& name, int32_t x, int32_t y, int32_t postype, const std::string& userdata,
                         const std::string& desc);
  // Writes the entry's x and y into its element of the file; without a file
  // or such an element the entry joins the table and the table is written.
  void Flush(const WndPosEntry& entry);

  // The entry of that name; null when none.
  const WndPosEntry* FindEntry(const std::string& name) const;
  size_t GetEntryCount() const { return table_.size(); }
  // Empties the table and forgets the main size and both paths. For tests.
  void ResetForTest();

private:
  WndPosEntry* GetDataFromMap(const std::string& name);

  std::string filePath_;
  std::string fallbackPath_;
  uint32_t mainWidth_ = 0;
  uint32_t mainHeight_ = 0;
  std::map<std::string, WndPosEntry> table_;
};
