/*
 * Reads the two web box skins from their layout files and hands out the pictures by skin, part and
 * button state. LoadBkImages drives the load: LoadLayFile parses one file and fills a fresh table
 * through LoadLayImage, part by part, and installs the table only when every part succeeded. The
 * getters look into the installed tables, so their pointers last only until that skin is freed or
 * loaded again. The minimum sizes are cached from skin 0 and are cleared with it.
 */
#include "Game/Web/CImageResMgr.h"

#include "Core/Base/FileHelpers.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/StringHelpers.h"
#include "Game/Data/GameNameTables.h"
#include "Platform/Os/FileSystem.h"

#include <tinyxml.h>

#include <string_view>

namespace {

constexpr const char* kLayFiles[2] = {"\\GUIRes\\WebBox\\WebBox2.lay", "\\GUIRes\\WebBox\\Register.lay"};

// A picture number as a skin gives it: decimal digits only, small enough
// that the four button states stay numbers.
bool PictureNumber(const char* text, int64_t& number) {
  // A string_view must not be built from a null pointer, so a missing attribute becomes an empty
  // text and is refused.
  const std::string_view digits = text ? text : "";
  // Nine digits keep the later cast to int32_t in range: 999999999 + 3 is still below 2147483647.
  if (digits.empty() || digits.size() > 9)
    return false;
  number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9')
      return false;
    number = number * 10 + (c - '0');
  }
  return true;
}

} // namespace

CImageResMgr* CImageResMgr::GetInstance() {
  static CImageResMgr store(GetExePath());
  return &store;
}

CImageResMgr::CImageResMgr(std::string programFolder) : programFolder_(std::move(programFolder)) {
  // Uses the member, since the parameter has been moved from by now.
  for (int skin = 0; skin < 2; ++skin)
    skins_[skin].path = programFolder_ + kLayFiles[skin];
}

CImageResMgr::~CImageResMgr() = default;

std::unique_ptr<CImageResMgr::Table> CImageResMgr::NewTable(int skin) {
  auto table = std::make_unique<Table>();
  // The parts are copied by position, so the name tables must list them in the order of the Part
  // enum, which indexes the records.
  const auto& parts = skin == 1 ? GameNames::kWebBoxSkinParts2 : GameNames::kWebBoxSkinParts;
  for (int i = 0; i < kRecordCount; ++i) {
    (*table)[i].index = parts[i].index;
    (*table)[i].uiid = parts[i].name;
    (*table)[i].kind = parts[i].mode;
  }
  return table;
}

bool CImageResMgr::LoadBkImages() {
  RD_TRY
  if (!LoadLayFile(0)) {
    RestBkImages(0);
    RestBkImages(1);
    return false;
  }
  // A failure of skin 1 does not fail the load; only skin 0 is required.
  if (!LoadLayFile(1))
    RestBkImages(1);
  minWidth_ = minHeight_ = 0;
  // Called for their side effect: the sizes are worked out and cached now, so later calls only
  // read a nonzero size.
  GetMinWidth();
  GetMinHeight();
  return true;
  RD_CATCH("CImageResMgr::LoadBkImages")
}

bool CImageResMgr::LoadLayFile(int skin) {
  if (skin != 0 && skin != 1)
    return false;
  // The old skin goes first, so a failed reload leaves this skin unloaded rather than keeping the
  // former pictures.
  RestBkImages(skin);
  const auto bytes = Os::ReadWholeFile(skins_[skin].path);
  if (!bytes)
    return false;
  TiXmlDocument doc;
  // Parse expects a zero-terminated text, which the raw bytes do not promise.
  const std::string text(bytes->begin(), bytes->end());
  doc.Parse(text.c_str());
  if (doc.Error())
    return false;
  const TiXmlElement* root = doc.RootElement();
  if (!root || std::string_view(root->Value()) != "Root")
    return false;
  const TiXmlElement* classProperty = root->FirstChildElement("ClassProperty");
  if (!classProperty)
    return false;
  std::unique_ptr<Table> table = NewTable(skin);
  for (int i = 0; i < kRecordCount; ++i)
    if (!LoadLayImage(*classProperty, *table, i))
      return false; // the table and what it loaded go with it
  skins_[skin].table = std::move(table);
  if (skin == 0)
    minWidth_ = minHeight_ = 0;
  return true;
}

std::string CImageResMgr::ImagePath(const std::string& id) const {
  return programFolder_ + "\\GUIRes\\WebBox\\" + id + ".PNG";
}

bool CImageResMgr::LoadLayImage(const TiXmlElement& classProperty, Table& table, int index) {
  RD_TRY
  if (index < 0 || index >= kRecordCount)
    return false;
  Record& record = table[index];
  // An unused part succeeds without any entry in the layout file.
  if (record.kind == 0)
    return true;
  DelBkImage(table, index);
  const TiXmlElement* found = nullptr;
  for (const TiXmlElement* e = classProperty.FirstChildElement("Property"); e; e = e->NextSiblingElement("Property")) {
    const char* uiid = e->Attribute("UIID");
    // The search ends at the first entry without a UIID, so a part listed behind it counts as not
    // found. Of several entries with the same UIID the first wins.
    if (!uiid)
      break;
    if (EqualsNoCase(uiid, record.uiid)) {
      found = e;
      break;
    }
  }
  bool ok = false;
  int64_t number = 0;
  if (found && PictureNumber(found->Attribute("ImageID"), number)) {
    if (record.kind == 1) {
      auto image = std::make_unique<CGdiPlusBmp>();
      // The attribute's own text names the file, so "007" loads 007.PNG; a button goes through the
      // number instead, and "007" there starts at 7.PNG.
      ok = image->LoadFile(ImagePath(found->Attribute("ImageID")));
      record.images.push_back(std::move(image));
    } else if (record.kind == 2) {
      ok = true;
      // The states are consecutive numbers: "120" loads 120.PNG to 123.PNG. The first one that
      // fails ends the loop.
      for (int state = 0; state < kButtonStates && ok; ++state) {
        auto image = std::make_unique<CGdiPlusBmp>();
        ok = image->LoadFile(ImagePath(IntToString(static_cast<int32_t>(number + state))));
        record.images.push_back(std::move(image));
      }
    }
  }
  // A picture is stored even when its load failed, so the whole part is emptied here; a part never
  // keeps some of its states.
  if (!ok)
    DelBkImage(table, index);
  return ok;
  RD_CATCH("CImageResMgr::LoadLayImage")
}

void CImageResMgr::DelBkImage(Table& table, int index) {
  if (index >= 0 && index < kRecordCount)
    table[index].images.clear();
}

void CImageResMgr::RestBkImages(int skin) {
  if (skin != 0 && skin != 1)
    return;
  skins_[skin].table.reset();
  if (skin == 0)
    minWidth_ = minHeight_ = 0;
}

int CImageResMgr::GetMinWidth() {
  const CGdiPlusBmp *lt = Image(0, kLT), *t = Image(0, kT), *rt = Image(0, kRT);
  // 0 stands for not yet worked out. With widths of 12, 100 and 10 the result is 122, kept until
  // skin 0 is freed.
  if (minWidth_ == 0 && lt && t && rt)
    minWidth_ = rt->GetWidth() + t->GetWidth() + lt->GetWidth();
  return minWidth_;
}

int CImageResMgr::GetMinHeight() {
  const CGdiPlusBmp *lt = Image(0, kLT), *t = Image(0, kT), *rt = Image(0, kRT);
  const CGdiPlusBmp *l = Image(0, kL), *lb = Image(0, kLB);
  if (minHeight_ == 0 && lt && t && rt && l && lb)
    minHeight_ = l->GetHeight() + lb->GetHeight() + lt->GetHeight();
  return minHeight_;
}

bool CImageResMgr::IsLoaded(int uiType) const noexcept {
  return (uiType == 0 || uiType == 1) && skins_[uiType].table != nullptr;
}

const std::vector<std::unique_ptr<CGdiPlusBmp>>* CImageResMgr::Images(int uiType, int part) const noexcept {
  if (!IsLoaded(uiType) || part < 0 || part >= kRecordCount)
    return nullptr;
  const Record& record = (*skins_[uiType].table)[part];
  // An unused part has no pictures and gives null like a missing skin, so callers need one test
  // only.
  return record.images.empty() ? nullptr : &record.images;
}

const CGdiPlusBmp* CImageResMgr::Image(int uiType, int part, int state) const noexcept {
  const auto* images = Images(uiType, part);
  // The state is checked against the pictures held: a one-picture part answers state 0 only.
  if (!images || state < 0 || state >= static_cast<int>(images->size()))
    return nullptr;
  return (*images)[state].get();
}
