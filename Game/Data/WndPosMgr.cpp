/*
 * Keeps a table of window places by name and mirrors it to an XML file. GetWndPos turns an entry
 * into pixels and SetWndPos turns pixels back into the entry's form; the percent forms and the
 * clamping depend on the main window size, so SetMainWndSize has to come first. LoadXml also has
 * to run before the first GetWndPos, since it does nothing once the table holds an entry. Flush
 * patches one element of the file where it can, while SaveXml writes the whole table.
 */
#include "Game/Data/WndPosMgr.h"

#include <tinyxml.h>

#include <cstdio>
#include <limits>

#include "Core/Base/FileHelpers.h"
#include "Core/Base/SafeSave.h"
#include "Core/Log/CatchAll.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/XmlNesting.h"

namespace {

constexpr const char* kRootDesc = "窗口位置列表";

// Half up, then toward zero; the value is kept within int.
int32_t RoundHalfUp(double value) {
  // 2.5 becomes 3.0 and gives 3; 2.4 becomes 2.9 and gives 2. Sums at or below zero give 0, so the
  // result is never negative.
  value += 0.5;
  // Tested before the cast, because converting a double outside int's range is undefined.
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (value <= 0.0)
    return 0;
  return static_cast<int32_t>(value);
}

// A percent of a reference length, in pixels; the product is taken as an
// unsigned 32-bit value, as the store has always computed it.
int32_t PercentToPixels(uint32_t reference, int32_t percent) {
  // For a reference of 1366 and 33 percent the product is 45078, which gives 450.78 and so 451
  // pixels. A negative percent counts as 0.
  const uint32_t product = reference * static_cast<uint32_t>(percent < 0 ? 0 : percent);
  return RoundHalfUp(static_cast<double>(product) / 100.0);
}

// Pixels as a percent of a reference length; 0 without a reference.
int32_t PixelsToPercent(int32_t pixels, int64_t reference) {
  if (reference <= 0)
    return 0;
  // Whole percents lose some precision: 455 pixels of 1366 are 33.3 percent, stored as 33, and
  // PercentToPixels later gives 451. A stored place can therefore come back a few pixels away.
  return RoundHalfUp(static_cast<double>(pixels) * 100.0 / static_cast<double>(reference));
}

// Main size less window size; a window larger than the main window leaves
// no free space rather than a negative one.
int64_t FreeSpace(uint32_t main, int32_t size) {
  // Widened to 64 bits first; in unsigned 32-bit arithmetic a window larger than the main window
  // would wrap to a huge free space.
  const int64_t free = static_cast<int64_t>(main) - size;
  return free < 0 ? 0 : free;
}

bool LoadDocumentAt(const std::string& path, TiXmlDocument& doc) {
  std::FILE* file = Os::OpenFile(path, "rb");
  if (file == nullptr)
    return false;
  // The nesting check comes first, so a file that fails it never reaches the parser. The file is
  // closed on both outcomes.
  const bool parsed = Os::XmlFileNestingWithin(file) && doc.LoadFile(file);
  std::fclose(file);
  return parsed;
}

// The document into the file, replacing it in one step.
bool SaveDocumentAt(const std::string& path, const TiXmlDocument& doc) {
  // Without a file path nothing is written, and the table lives in memory only.
  if (path.empty())
    return false;
  if (IsPathInsideFolder(path, GetUserPath()))
    EnsureUserFolder();
  CreateDirectories(path, true);
  // The document is printed to memory in full before the file is touched, so the replacement gets
  // the complete text.
  TiXmlPrinter printer;
  doc.Accept(&printer);
  return WriteFileReplacing(path, printer.Str());
}

bool ReadEntry(const TiXmlElement& element, WndPosEntry& entry) {
  const char* name = element.Attribute("name");
  // An element without a name is not rejected for that; it is kept under the empty name.
  entry.name = name != nullptr ? name : "";
  if (element.QueryIntAttribute("x", &entry.x) != TIXML_SUCCESS ||
      element.QueryIntAttribute("y", &entry.y) != TIXML_SUCCESS ||
      element.QueryIntAttribute("defx", &entry.defx) != TIXML_SUCCESS ||
      element.QueryIntAttribute("defy", &entry.defy) != TIXML_SUCCESS ||
      element.QueryIntAttribute("postype", &entry.postype) != TIXML_SUCCESS)
    return false;
  const char* userdata = element.Attribute("userdata");
  const char* desc = element.Attribute("desc");
  entry.userdata = userdata != nullptr ? userdata : "";
  entry.desc = desc != nullptr ? desc : "";
  return true;
}

// The first element below the root whose "name" is the entry's.
TiXmlElement* FindElement(TiXmlDocument& doc, const std::string& name) {
  TiXmlElement* root = doc.RootElement();
  if (root == nullptr)
    return nullptr;
  for (TiXmlElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    const char* n = e->Attribute("name");
    if (n != nullptr && name == n)
      return e;
  }
  return nullptr;
}

} // namespace

WndPosMgr::WndPosMgr() = default;
WndPosMgr::~WndPosMgr() = default;

WndPosMgr* WndPosMgr::GetInstance() {
  // Never deleted: windows destroyed while the program exits still store
  // their places.
  static WndPosMgr* const instance = new WndPosMgr();
  return instance;
}

void WndPosMgr::SetFilePath(const std::string& path) { filePath_ = path; }

void WndPosMgr::SetFallbackPath(const std::string& path) { fallbackPath_ = path; }

void WndPosMgr::UseStandardPaths() {
  const std::string relative = std::string("\\Setting\\") + kFileName;
  SetFilePath(GetUserPath() + relative);
  SetFallbackPath(GetExePath() + relative);
}

void WndPosMgr::ResetForTest() {
  table_.clear();
  filePath_.clear();
  fallbackPath_.clear();
  mainWidth_ = mainHeight_ = 0;
}

// The pointer stays valid while other entries are added, because std::map does not move its nodes.
// Clearing the table ends it.
const WndPosEntry* WndPosMgr::FindEntry(const std::string& name) const {
  const auto it = table_.find(name);
  return it == table_.end() ? nullptr : &it->second;
}

WndPosEntry* WndPosMgr::GetDataFromMap(const std::string& name) {
  RD_TRY
  const auto it = table_.find(name);
  return it == table_.end() ? nullptr : &it->second;
  RD_CATCH("WndPosMgr::GetDataFromMap")
}

void WndPosMgr::SetMainWndSize(uint32_t width, uint32_t height) {
  RD_TRY
  mainWidth_ = width;
  mainHeight_ = height;
  RD_CATCH("WndPosMgr::SetMainWndSize")
}

void WndPosMgr::GetMainWndSize(int32_t& width, int32_t& height) {
  RD_TRY
  width = static_cast<int32_t>(mainWidth_);
  height = static_cast<int32_t>(mainHeight_);
  RD_CATCH("WndPosMgr::GetMainWndSize")
}

int32_t WndPosMgr::LoadXml() {
  RD_TRY
  if (!table_.empty() || filePath_.empty())
    return 0;
  std::string path = filePath_;
  // The fallback is chosen only when the main file is missing. A main file that exists but cannot
  // be parsed does not lead to the fallback; the load then returns 0.
  if (!IsArchiveFile(path.c_str())) {
    if (fallbackPath_.empty() || !IsArchiveFile(fallbackPath_.c_str()))
      return 0;
    path = fallbackPath_;
  }
  TiXmlDocument doc;
  if (!LoadDocumentAt(path, doc))
    return 0;
  const TiXmlElement* root = doc.RootElement();
  if (root == nullptr)
    return 0;
  for (const TiXmlElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    WndPosEntry entry;
    if (!ReadEntry(*e, entry))
      continue;
    table_.try_emplace(entry.name, entry); // the first of a name counts
  }
  // Reports whether the root has a child element, not whether an entry was accepted: if ReadEntry
  // turns down each element, the result is still 1 and the table stays empty.
  return root->FirstChildElement() != nullptr ? 1 : 0;
  RD_CATCH("WndPosMgr::LoadXml")
}

bool WndPosMgr::SaveXml() {
  RD_TRY
  TiXmlDocument doc;
  doc.InsertEndChild(TiXmlDeclaration("1.0", "GB2312", "yes"));
  TiXmlElement root("root");
  root.SetAttribute("desc", kRootDesc);
  for (const auto& [name, entry] : table_) {
    TiXmlElement wnd("wnd");
    wnd.SetAttribute("name", entry.name.c_str());
    wnd.SetAttribute("x", entry.x);
    wnd.SetAttribute("y", entry.y);
    wnd.SetAttribute("defx", entry.defx);
    wnd.SetAttribute("defy", entry.defy);
    wnd.SetAttribute("postype", entry.postype);
    wnd.SetAttribute("userdata", entry.userdata.c_str());
    wnd.SetAttribute("desc", entry.desc.c_str());
    root.InsertEndChild(wnd);
  }
  doc.InsertEndChild(root);
  return SaveDocumentAt(filePath_, doc);
  RD_CATCH("WndPosMgr::SaveXml")
}

WndPosEntry& WndPosMgr::AddWndPos(const std::string& name, int32_t x, int32_t y, int32_t postype,
                                  const std::string& userdata, const std::string& desc) {
  RD_TRY
  WndPosEntry entry;
  entry.name = name;
  entry.x = entry.defx = x < 0 ? 0 : x;
  entry.y = entry.defy = y < 0 ? 0 : y;
  entry.postype = postype;
  entry.userdata = userdata;
  entry.desc = desc;
  // The new entry is complete before the table is touched, so the arguments may refer to strings
  // of the entry being replaced. No field of the old entry survives.
  WndPosEntry& stored = table_[name];
  stored = std::move(entry);
  return stored;
  RD_CATCH("WndPosMgr::AddWndPos")
}

// Reads the file again and changes only the one element, so the other elements keep what the file
// holds, not what the table holds.
void WndPosMgr::Flush(const WndPosEntry& entry) {
  RD_TRY
  TiXmlDocument doc;
  if (LoadDocumentAt(filePath_, doc)) {
    if (TiXmlElement* element = FindElement(doc, entry.name)) {
      element->SetAttribute("x", entry.x);
      element->SetAttribute("y", entry.y);
      SaveDocumentAt(filePath_, doc);
      return;
    }
  }
  const WndPosEntry copy = entry; // the entry may be the table's own
  table_[copy.name] = copy;
  SaveXml();
  RD_CATCH("WndPosMgr::Flush")
}

int32_t WndPosMgr::GetWndPos(const std::string& name, int32_t& x, int32_t& y, int32_t width, int32_t height,
                             int32_t defx, int32_t defy, int32_t postype) {
  RD_TRY
  WndPosEntry* entry = GetDataFromMap(name);
  if (entry == nullptr) {
    // The defaults are in the form that postype names: with postype 1 a defx of 50 means half the
    // main window's width, not 50 pixels.
    entry = &AddWndPos(name, defx, defy, postype, "none", "");
    SaveXml();
  } else {
    if (entry->postype != postype) {
      entry->postype = postype;
      Flush(*entry);
    }
    // A zero in either default leaves the stored defaults alone. New defaults do not move a window
    // that already has a place, since x and y are not changed here.
    if (defx != 0 && defy != 0 && (entry->defx != defx || entry->defy != defy)) {
      entry->defx = defx;
      entry->defy = defy;
      // The whole table is written, because Flush would patch only x and y in an existing element.
      SaveXml();
    }
  }
  if (width < 0)
    width = 0;
  if (height < 0)
    height = 0;
  // One negative coordinate is enough to replace both with the defaults. Such values can come from
  // the file, as ReadEntry accepts them.
  if (entry->x < 0 || entry->y < 0) {
    entry->x = entry->defx;
    entry->y = entry->defy;
    Flush(*entry);
  }
  switch (entry->postype) {
  case 0:
    x = entry->x;
    y = entry->y;
    break;
  case 1:
    x = PercentToPixels(mainWidth_, entry->x);
    y = PercentToPixels(mainHeight_, entry->y);
    break;
  case 2:
    // With a main width of 1024 and a window of 224 the free space is 800, so 50 percent gives x =
    // 400 and centres the window; 100 percent puts it against the right edge.
    x = PercentToPixels(static_cast<uint32_t>(FreeSpace(mainWidth_, width)), entry->x);
    y = PercentToPixels(static_cast<uint32_t>(FreeSpace(mainHeight_, height)), entry->y);
    break;
  default: break; // the caller's values stand
  }
  // The limits from here on hold for each form, and also for the caller's own values when the
  // postype is unknown.
  if (x < 0)
    x = 0;
  if (y < 0)
    y = 0;
  // A window larger than the main window is not pulled back from above.
  if (const int64_t room = static_cast<int64_t>(mainWidth_) - width; room >= 0 && x > room)
    x = static_cast<int32_t>(room);
  // With a main height of 768 and a window of 200 the room is 568, so a y of 700 becomes 568.
  if (const int64_t room = static_cast<int64_t>(mainHeight_) - height; room >= 0 && y > room)
    y = static_cast<int32_t>(room);
  return 1;
  RD_CATCH("WndPosMgr::GetWndPos")
}

void WndPosMgr::SetWndPos(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height) {
  RD_TRY
  WndPosEntry* entry = GetDataFromMap(name);
  if (entry == nullptr)
    return;
  if (x < 0)
    x = 0;
  if (y < 0)
    y = 0;
  // Matters for an unknown postype: the switch below then leaves x and y alone, and the defaults
  // taken here are what Flush writes.
  if (entry->x < 0 || entry->y < 0) {
    entry->x = entry->defx;
    entry->y = entry->defy;
  }
  switch (entry->postype) {
  case 0:
    entry->x = x;
    entry->y = y;
    break;
  case 1:
    entry->x = PixelsToPercent(x, mainWidth_);
    entry->y = PixelsToPercent(y, mainHeight_);
    break;
  case 2: {
    const int64_t freeWidth = FreeSpace(mainWidth_, width);
    const int64_t freeHeight = FreeSpace(mainHeight_, height);
    // The position is cut to the free width first, so the percent stays at 100 or below: with 800
    // free, 900 counts as 800 and gives 100, while 200 gives 25. Without free space the result is
    // 0.
    entry->x = PixelsToPercent(x > freeWidth ? static_cast<int32_t>(freeWidth) : x, freeWidth);
    entry->y = PixelsToPercent(y > freeHeight ? static_cast<int32_t>(freeHeight) : y, freeHeight);
    break;
  }
  default: break;
  }
  Flush(*entry);
  RD_CATCH("WndPosMgr::SetWndPos")
}

int32_t WndPosMgr::GetWndData(const std::string& name, std::string& out) {
  RD_TRY
  const WndPosEntry* entry = GetDataFromMap(name);
  if (entry == nullptr)
    return 0;
  out = entry->userdata;
  return 1;
  RD_CATCH("WndPosMgr::GetWndData")
}

void WndPosMgr::SetWndData(const std::string& name, const std::string& text) {
  RD_TRY
  WndPosEntry* entry = GetDataFromMap(name);
  if (entry == nullptr)
    entry = &AddWndPos(name, 0, 0, 0, "", "");
  entry->userdata = text;
  // Flush would not do here, since it leaves the userdata of an existing element as it is.
  SaveXml();
  RD_CATCH("WndPosMgr::SetWndData")
}
