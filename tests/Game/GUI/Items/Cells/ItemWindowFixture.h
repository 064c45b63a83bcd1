#pragma once
// What the item window suites share: a real Lua state with the interface
// and the game's GUI bridge, a fresh UI manager on a 1024 x 768 desktop that
// draws into a recording canvas (textures of fixed sizes by image id, the
// fixed-advance test font), the logic clock at 100000, Item and Skill rows
// written by the table writer and loaded once, a recording host with the
// local player, the real slot and item stores, the game's item window seam
// (the observer hub and the item cell), a recording socket manager under
// the real session manager, the game windows' layouts in the game folder
// and stub tip scripts that note their parameters in "TipLog". ItemRefine
// and Npc rows are there for the item windows that read them, Shop rows for
// the NPC shop's title, Role and Title rows for the role window, and
// Achievement rows for the achievement window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Core/Pack/PackRecord.h"
#include "Core/Texture/InfoTexture.h"
#include "Core/Util/LogicClock.h"
#include "GUI/CanvasTestSupport.h"
#include "GUI/RecordingCanvas.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/Items/ItemStoreHost.h"
#include "Game/GUI/Items/ObserverMgr.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Lua/Api/LuaWindowFixture.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/WindowMessage.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameSettingMgr.h"
#include "data/Table/TableCatalogue.h"
#include "tests/Game/RecordingNetManager.h"
#include "tools/GameWindowLayouts.h"
#include "tools/TableJson.h"
#include "tools/TableWriter.h"

namespace itemwnd {

// Item templates: 5 a stacking potion that casts skill 30; 6 a weapon
// (Type 1, SubType 3) with a big icon; 7 another weapon of that sub-type,
// which the second refine may refine (CanRefine); 8
// a ring (SubType 5, never compared); 9 an icon no pack holds; 10 a
// single-piece item; 11 the potion with an icon id of the packs' range (the
// pixel suite's); 12 a refine stone (material, SubType 14); 13 to 16 the
// materials the equipment services sort (SubTypes 17, 0 named "归元丹", 10,
// 21); 17 a weapon and 18 armour whose big pictures are pictures of the
// pixel suite (the packs' icon and the equipment page's figure); 19 and
// 20 a potion and a sword known by key name ("elixir", "sword"), the
// potion with a tip icon and the pixel suite's icon, the sword without a
// tip icon; 14 and 21 (ore, Type 3, "Iron Ore") may be ordered in the
// consignment house (CanPurchase); 61 to 64 refine transfer stones (Type 4
// SubType 13) of the lowest, middle and top grades and one of a name no
// grade has; 65 to 67 refine essences of the middle, high and top grades,
// and 68 one whose key name is the high grade's but whose name is no
// grade's; 36 a mount and 37 a consecrated one (Types 4/16 and 1/14),
// 38 a restore pill of another Type than 14's; 39 a weapon that may be
// identified and 40 a seal identification charm (Type 4, SubType 3).
inline const char* kItemRows = R"([
  {"Id": 5, "Icon": 1001, "Stack": 20, "SkillId": 30, "KeyName": "potion"},
  {"Id": 6, "Icon": 1002, "BigIcon": 3002, "Type": 1, "SubType": 3, "Stack": 1},
  {"Id": 7, "Icon": 1003, "BigIcon": 3003, "Type": 1, "SubType": 3, "Stack": 1, "CanRefine": 1},
  {"Id": 8, "Icon": 1004, "Type": 1, "SubType": 5, "Stack": 1},
  {"Id": 9, "Icon": 1999, "Stack": 20},
  {"Id": 10, "Icon": 1001, "Stack": 1},
  {"Id": 11, "Icon": 1990300100, "Stack": 20, "SkillId": 30},
  {"Id": 12, "Icon": 1005, "Type": 4, "SubType": 14, "Stack": 20},
  {"Id": 13, "Icon": 1005, "Type": 4, "SubType": 17, "Stack": 20},
  {"Id": 14, "Icon": 1005, "Type": 4, "SubType": 0, "Stack": 20, "Name": "\u5f52\u5143\u4e39", "CanPurchase": 1},
  {"Id": 15, "Icon": 1005, "Type": 4, "SubType": 10, "Stack": 20},
  {"Id": 16, "Icon": 1005, "Type": 4, "SubType": 21, "Stack": 20},
  {"Id": 17, "Icon": 1002, "BigIcon": 1990300100, "Type": 1, "SubType": 3, "Stack": 1},
  {"Id": 18, "Icon": 1003, "BigIcon": 1990401001, "Type": 1, "SubType": 2, "Stack": 1},
  {"Id": 19, "Icon": 1990300100, "TipsIcon": 1001, "Stack": 20, "KeyName": "elixir"},
  {"Id": 20, "Icon": 1002, "Stack": 1, "KeyName": "sword"},
  {"Id": 21, "Icon": 1005, "Type": 3, "SubType": 3, "Stack": 20, "Name": "Iron Ore", "CanPurchase": 1},
  {"Id": 61, "Icon": 1005, "Type": 4, "SubType": 13, "Stack": 20, "Name": "\u4f4e\u7ea7\u8f6c\u795e\u77f3"},
  {"Id": 62, "Icon": 1005, "Type": 4, "SubType": 13, "Stack": 20, "Name": "\u4e2d\u7ea7\u8f6c\u795e\u77f3"},
  {"Id": 63, "Icon": 1005, "Type": 4, "SubType": 13, "Stack": 20, "Name": "\u7279\u7ea7\u8f6c\u795e\u77f3"},
  {"Id": 64, "Icon": 1005, "Type": 4, "SubType": 13, "Stack": 20, "Name": "\u5047\u8f6c\u795e\u77f3"},
  {"Id": 65, "Icon": 1005, "Type": 4, "Stack": 20, "Name": "\u4e2d\u7ea7\u7075\u5143\u7cbe\u7cb9",
   "KeyName": "\u4e2d\u7ea7\u7075\u5143\u7cbe\u7cb9"},
  {"Id": 66, "Icon": 1005, "Type": 4, "Stack": 20, "Name": "\u9ad8\u7ea7\u7075\u5143\u7cbe\u7cb9",
   "KeyName": "\u9ad8\u7ea7\u7075\u5143\u7cbe\u7cb9"},
  {"Id": 67, "Icon": 1005, "Type": 4, "Stack": 20, "Name": "\u7279\u7ea7\u7075\u5143\u7cbe\u7cb9",
   "KeyName": "\u7279\u7ea7\u7075\u5143\u7cbe\u7cb9"},
  {"Id": 68, "Icon": 1005, "Type": 4, "Stack": 20, "Name": "\u7075\u5143\u7cbe\u7cb9",
   "KeyName": "\u9ad8\u7ea7\u7075\u5143\u7cbe\u7cb9"},
  {"Id": 36, "Icon": 1003, "Type": 4, "SubType": 16, "Stack": 1},
  {"Id": 37, "Icon": 1003, "Type": 1, "SubType": 14, "Stack": 1},
  {"Id": 38, "Icon": 1005, "Type": 5, "SubType": 2, "Stack": 20, "Name": "\u5f52\u5143\u4e39"},
  {"Id": 39, "Icon": 1002, "Type": 1, "SubType": 3, "Stack": 1, "Identify": 1},
  {"Id": 40, "Icon": 1005, "Type": 4, "SubType": 3, "Stack": 20}])";
// Skills 30 and 31 share chain 7 (31 with its own chain cool-down); 32 is
// in chain 7 without one; 33 has no cool-down; 34 is passive (Type 2).
// The skill book's rows: job 1's families (Linkage) 40 to 48 at their book
// places (Site), 41 the third level of family 40, 44 and 45 one family (the
// later row counts), 46 before them in the file but a higher family at the
// same place as 45, 48 a second level only; one skill of jobs 2 and 3.
inline const char* kSkillRows = R"([
  {"Id": 30, "CD": 1000, "Chain": 7, "ChainCD": 600, "Icon": 2030},
  {"Id": 31, "CD": 4000, "Chain": 7, "ChainCD": 1500, "Icon": 2031},
  {"Id": 32, "CD": 3000, "Chain": 7, "ChainCD": 0, "Icon": 2032},
  {"Id": 33, "CD": 0, "Chain": 9, "ChainCD": 0, "Icon": 2033},
  {"Id": 34, "CD": 0, "Chain": 0, "ChainCD": 0, "Icon": 2034, "Type": 2},
  {"Id": 40, "Name": "Slash", "Job": 1, "Level": 1, "Linkage": 40, "Site": 2, "Proficiency": 120, "Icon": 1900800100},
  {"Id": 41, "Name": "Slash", "Job": 1, "Level": 3, "Linkage": 40, "Site": 2, "Proficiency": 300, "Icon": 1900800100},
  {"Id": 42, "Name": "Guard", "Job": 1, "Level": 1, "Linkage": 42, "Site": 1, "Proficiency": 0, "Icon": 1900800040},
  {"Id": 43, "Name": "Charge", "Job": 1, "Level": 1, "Linkage": 43, "Site": 5, "Proficiency": 100, "Icon": 2043},
  {"Id": 46, "Name": "Whirl", "Job": 1, "Level": 1, "Linkage": 46, "Site": 4, "Proficiency": 100, "Icon": 2046},
  {"Id": 44, "Name": "Roar", "Job": 1, "Level": 1, "Linkage": 44, "Site": 3, "Proficiency": 100, "Icon": 2044},
  {"Id": 45, "Name": "Howl", "Job": 1, "Level": 1, "Linkage": 44, "Site": 4, "Proficiency": 100, "Icon": 2045},
  {"Id": 47, "Name": "Bash", "Job": 1, "Level": 1, "Linkage": 47, "Site": 6, "Proficiency": 100, "Icon": 2047},
  {"Id": 48, "Name": "Kick", "Job": 1, "Level": 2, "Linkage": 48, "Site": 7, "Proficiency": 100, "Icon": 2048},
  {"Id": 50, "Name": "Fire", "Job": 2, "Level": 1, "Linkage": 50, "Site": 1, "Proficiency": 100, "Icon": 2050},
  {"Id": 52, "Name": "Heal", "Job": 3, "Level": 1, "Linkage": 52, "Site": 1, "Proficiency": 100, "Icon": 2052}])";

// Refine rows and the elder, for the item windows of the equipment
// services, the equipment page's medal and the NPC shops: level 4 with its
// medal picture and its ten attributes (the last value above 2^31), level 5
// without a picture.
inline const char* kItemRefineRows = R"([{"Level": 1, "Att1": 1, "AttValue1": 10, "Icon": 1096000100},
  {"Level": 4, "Att1": 11, "AttValue1": 101, "Att2": 12, "AttValue2": 102, "Att3": 13, "AttValue3": 103,
   "Att4": 14, "AttValue4": 104, "Att5": 15, "AttValue5": 105, "Att6": 16, "AttValue6": 106, "Att7": 17,
   "AttValue7": 107, "Att8": 18, "AttValue8": 108, "Att9": 19, "AttValue9": 109, "Att10": 20,
   "AttValue10": -1, "Icon": 1990402004},
  {"Level": 5, "Att1": 11, "AttValue1": 50, "Icon": 0}])";
inline const char* kNpcRows = R"([{"Id": 1, "Name": "Elder", "KeyName": "elder"}])";
// Two rows of shop 7 (the second one's icon is its title) and one of shop 8.
inline const char* kShopRows = R"([
  {"Id": 7, "Index": 0, "Icon": 1991085003},
  {"Id": 7, "Index": 1, "Icon": 1991085020},
  {"Id": 8, "Index": 0, "Icon": 1991085003}])";

// Role rows of levels 1 to 3 of each job for the role window (each needs
// 20000 experience, but level 3 of the Taoist, which has no recoveries and
// needs none) and of level 2 of a job 9, and Title rows: 1 and 3 listed only once
// owned, 2 and 3 listed for everyone.
inline std::string RoleRowsJson() {
  std::string rows = "[";
  for (int job = 1; job <= 3; ++job)
    for (int level = 1; level <= 3; ++level) {
      const bool empty = job == 3 && level == 3;
      rows += std::string(rows.size() > 1 ? "," : "") + "{\"Level\": " + std::to_string(level) +
              ", \"Job\": " + std::to_string(job) + ", \"UpgradeExp\": " + (empty ? "0" : "20000") +
              ", \"HPRec\": " + (empty ? "0" : "100") + ", \"MPRec\": " + (empty ? "0" : "80") +
              ", \"Poison\": " + (empty ? "0" : "40") + "}";
    }
  // A job without a name of its own.
  return rows + R"(,{"Level": 2, "Job": 9, "UpgradeExp": 20000, "HPRec": 100, "MPRec": 80, "Poison": 40}])";
}
inline const char* kTitleRows = R"([
  {"Id": 1, "Name": "Newcomer", "Tips": "Welcome", "TipsSource": "Enter the world", "TetelShow": 0},
  {"Id": 2, "Name": "Wolfbane", "Tips": "Wolves fear you", "TipsSource": "Slay a hundred wolves", "TetelShow": 1},
  {"Id": 3, "Name": "Hero", "Tips": "A hero", "TipsSource": "Save the meadow", "TetelShow": 1},
  {"Id": 4, "Name": "Hidden", "Tips": "Secret", "TipsSource": "Unknown", "TetelShow": 0}])";

// Achievements of twelve types (1 to 12) and one left out of the window
// (GloryOpen 0, type 13). Type 1 holds three: 101 "First blood" with its
// rewards (three potions, bound; a second award of count 0; a third whose
// key no item has), 102 above the player's level and 103; type 2's name
// needs three lines of a type button, type 3's is four Chinese characters;
// type 12 is alone on the second page.
inline std::string AchievementRowsJson() {
  std::string rows = Os::Utf8FromGbk(R"([
    {"Id": 101, "Type": 1, "TypeName": "战斗", "TypeDes": "Fight\\nwell", "Name": "First blood",
     "AchDes": "Slay\\na wolf", "AwardLevel": 10, "ExpAward": 500, "GoldAward": 20, "bindGoldAward": 7,
     "ItemAward1": "potion", "ItemAward1Num": 3, "Bind1": 1, "ItemAward2": "potion", "ItemAward2Num": 0,
     "ItemAward3": "nosuch", "ItemAward3Num": 2, "GloryOpen": 1},
    {"Id": 102, "Type": 1, "TypeName": "战斗", "Name": "Wolf hunter", "AwardLevel": 50, "GloryOpen": 1},
    {"Id": 103, "Type": 1, "TypeName": "战斗", "Name": "Third", "GloryOpen": 1},
    {"Id": 201, "Type": 2, "TypeName": "Gathering", "Name": "Herbs", "GloryOpen": 1},
    {"Id": 301, "Type": 3, "TypeName": "采集大师", "Name": "Ores", "GloryOpen": 1},
    {"Id": 900, "Type": 13, "TypeName": "Hidden", "Name": "Hidden", "GloryOpen": 0})");
  for (int type = 4; type <= 12; ++type)
    rows += ",{\"Id\": " + std::to_string(type * 100 + 1) + ", \"Type\": " + std::to_string(type) +
            ", \"TypeName\": \"T" + std::to_string(type) + "\", \"Name\": \"A" + std::to_string(type) +
            "\", \"GloryOpen\": 1}";
  return rows + "]";
}

inline std::string TableFolder() { return Os::ExecutableDirectory() + "\\game-item-cells\\db"; }

inline bool LoadTables() {
  static const bool written = [] {
    const std::filesystem::path folder(Os::ToSystemPath(TableFolder()));
    static const std::string roleRows = RoleRowsJson();
    static const std::string achievementRows = AchievementRowsJson();
    const std::pair<TableId, const char*> tables[] = {{TableId::Item, kItemRows},
                                                      {TableId::Skill, kSkillRows},
                                                      {TableId::ItemRefine, kItemRefineRows},
                                                      {TableId::Npc, kNpcRows},
                                                      {TableId::Shop, kShopRows},
                                                      {TableId::Role, roleRows.c_str()},
                                                      {TableId::Title, kTitleRows},
                                                      {TableId::Achievement, achievementRows.c_str()}};
    for (const auto& [id, json] : tables)
      GameTools::WriteTableXmlFile(folder, GetTableSpec(id), json);
    return true;
  }();
  if (CDBManager::Instance()->FindItem(5) == nullptr || CDBManager::Instance()->FindSkill(30) == nullptr) {
    // The other tables are missing: their complaints are not this suite's.
    Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
    CDBManager::Instance()->LoadTables(TableFolder());
    Wnd::ClearMessageBoxSink();
  }
  return written && CDBManager::Instance()->FindItem(5) != nullptr &&
         CDBManager::Instance()->FindSkill(30) != nullptr && CDBManager::Instance()->GetItemRefineTable() != nullptr &&
         CDBManager::Instance()->GetAchievementTable() != nullptr;
}

// Textures of the images the cells draw: icons 64 x 64 (1999 and 1002's
// glow excepted), the missing-icon picture 32 x 32, everything else the
// cell names 32 x 32.
class ItemCanvas : public RecordingCanvas {
public:
  ItemCanvas() : RecordingCanvas(1024, 768) {}
  RDSmartPtr<ITexture> GetImageTexture(uint32_t id) override {
    const auto size = SizeOf(id);
    if (size.first == 0)
      return {};
    auto* texture = new InfoTexture(PackRecord{}, this);
    texture->SetId(id);
    texture->SetWidth(size.first);
    texture->SetHeight(size.second);
    return RDSmartPtr<ITexture>(texture);
  }
  int32_t IsImageAvailable(uint32_t id) override { return SizeOf(id).first != 0 ? 1 : 0; }
  // The pictures of the described window `layout` at their sizes (none for
  // a layout not described).
  void SizeWindowPictures(const char* layout) {
    if (const GameTools::WindowDescription* d = GameTools::FindGameWindow(layout))
      for (const GameTools::WindowImageDescription& image : d->images)
        for (int32_t i = 0; i < image.count; ++i)
          sizes[image.first + uint32_t(i)] = {image.width, image.height};
  }
  std::map<uint32_t, std::pair<int, int>> sizes;

private:
  std::pair<int, int> SizeOf(uint32_t id) const {
    if (auto it = sizes.find(id); it != sizes.end())
      return it->second;
    if (id == 1999 || id == 0)
      return {0, 0};
    if ((id >= 1000 && id < 1100) || (id >= 2000 && id < 2100))
      return {64, 64};
    if (id == 3002 || id == 3003)
      return {48, 48};
    if (id == RDItemCtrlCL::kMissingIconImage || id == RDItemCtrlCL::kClosedSlotImage ||
        (id >= RDItemCtrlCL::kSweepFirstImage && id < RDItemCtrlCL::kSweepFirstImage + 38) ||
        id == RDItemCtrlCL::kMarkImage || id == RDWnd2DItemCtrl::kDefaultHoverImage || id == 1096000100 ||
        id == 1096000200 || id == 1096000300 || id == 1900000001)
      return {32, 32};
    return {0, 0};
  }
};

// The local player as the shell would answer.
class ItemCellHost : public ItemStoreHost {
public:
  bool HasLocalPlayer() override { return hasPlayer; }
  uint64_t GetLocalPlayerId() override { return hasPlayer ? playerId : 0; }
  void UseItem(uint64_t itemId) override { ++uses; }
  void UseSkill(uint16_t skillId, int32_t arg) override { ++uses; }
  int32_t GetBagSize() override { return 40; }
  void PlayItemSound(int32_t, uint16_t) override {}
  bool IsImageAvailable(uint32_t) override { return true; }
  int32_t GetCursorBaseType() override { return 0; }
  bool IsSettingUpOwnStall() override { return false; }
  ItemGUIDataCL* GetMouseItemData() override { return nullptr; }
  bool hasPlayer = true;
  uint64_t playerId = 1000;
  int uses = 0;
};

// One canvas record as a line (image places as the canvas keeps them: under
// a scale, divided by it): "image <id> <x> <y> <colour>", "text <x> <y>
// <colour> <bytes>", "push <state> <value>", "pop <state>", "shader <kind>",
// "float <name> <value>", "outline <colour>", "centre <x> <y>", "scale <sx>
// <sy>", "flush"; other records are left out.
inline std::string Line(const Record& r) {
  char buffer[160];
  switch (r.op) {
  case kOpDrawImage:
    std::snprintf(buffer, sizeof buffer, "image %u %g %g %08X", r.Word(0), r.Float(1), r.Float(2), r.Word(4));
    return buffer;
  case kOpDrawText:
    std::snprintf(buffer, sizeof buffer, "text %d %d %08X ", r.Int(1), r.Int(2), r.Word(8));
    return buffer + std::string(reinterpret_cast<const char*>(r.payload.data() + 36), r.Word(0));
  case kOpDrawTextWide: {
    std::snprintf(buffer, sizeof buffer, "text %d %d %08X ", r.Int(1), r.Int(2), r.Word(8));
    std::u16string units(r.Word(0), u'\0');
    std::memcpy(units.data(), r.payload.data() + 36, units.size() * 2);
    return buffer + Os::GbkFromUtf16(units);
  }
  case kOpPushRenderState: return "push " + std::to_string(r.Word(0)) + " " + std::to_string(r.Word(1));
  case kOpPopRenderState: return "pop " + std::to_string(r.Word(0));
  case kOpSetPixelShader: return "shader " + std::to_string(r.Int(0));
  case kOpSetShaderFloat:
    std::snprintf(buffer, sizeof buffer, "float %s %g", reinterpret_cast<const char*>(r.payload.data() + 4),
                  r.Float(0));
    return buffer;
  case kOpSetTextOutlineColour: std::snprintf(buffer, sizeof buffer, "outline %08X", r.Word(0)); return buffer;
  case kOpSetSpriteCenter: std::snprintf(buffer, sizeof buffer, "centre %g %g", r.Float(0), r.Float(1)); return buffer;
  case kOpSetTransform: std::snprintf(buffer, sizeof buffer, "scale %g %g", r.Float(0), r.Float(5)); return buffer;
  case kOpSpriteFlush: return "flush";
  default: return "";
  }
}

class ItemWindowTest : public luawindows::LuaWindowTest {
protected:
  void SetUp() override {
    LuaWindowTest::SetUp();
    ASSERT_TRUE(LoadTables());
    RDGetUIManager()->SetCanvas(&canvas_);
    RDGetUIManager()->PostMessageM(nullptr, Wnd::kMsgSize, 0, Wnd::MakePointParam(1024, 768));
    SetLogicClock(100000);
    ItemStoreHost::Install(&host_);
    CNetMgr::GetInstance()->SetNetManagerForTest(&net_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(game_.Path() + "\\GUILayout", {}, nullptr));
    seam_ = std::make_unique<GameItemWindowSeam>();
    Seams::InstallItemWindows(seam_.get());
    GameItemData::GetInstance()->ResetData();
    SetCompareTips(true);
    ASSERT_TRUE(Do(R"(
      TipLog = {}
      TipHeights = {}
      local function note(kind)
        local keys = {}
        for k, v in pairs(TipParam) do keys[#keys + 1] = k .. "=" .. v end
        table.sort(keys)
        TipLog[#TipLog + 1] = kind .. " " .. table.concat(keys, " ")
      end
      function tipLayoutFunctionProp()
        note("prop")
        local h = TipHeights[tonumber(TipParam.ITEMID)] or 60
        return '[{"type":"all","width":200,"height":' .. h .. '}]'
      end
      function tipLayoutFunctionSkill()
        note("skill")
        return '[{"type":"all","width":150,"height":50}]'
      end)"));
  }
  void TearDown() override {
    RDUIManagerCL::ResetForTest();
    Seams::InstallItemWindows(nullptr);
    seam_.reset();
    CNetMgr::GetInstance()->SetNetManagerForTest(nullptr);
    ItemStoreHost::Install(nullptr);
    GameItemData::GetInstance()->ResetData();
    LoadTables(); // again after a test that unloaded them
    LuaWindowTest::TearDown();
  }

  static void SetCompareTips(bool on) {
    std::vector<bool>& switches = CGameSettingMgr::Instance()->GetBasicSetting()->m_BasicSettingData;
    if (switches.size() < 14)
      switches.resize(14);
    switches[9] = on;
  }
  // A cell of w x h on a panel at (x, y) of the desktop.
  RDItemCtrlCL* MakeCell(int32_t x, int32_t y, int32_t w = 32, int32_t h = 32) {
    auto* panel = new RDWnd2DBaseCL("Panel" + std::to_string(++cells_), RDGetDeskTop(), 0);
    panel->SetPosM(x, y);
    panel->SetSizeM(w, h);
    auto* cell = new RDItemCtrlCL("Cell", panel, 0, -1, 0, 0, 0);
    cell->SetSizeM(w, h);
    return cell;
  }
  // The lines of the cell's drawing (the canvas emptied first).
  std::vector<std::string> Draw(RDItemCtrlCL* cell) {
    canvas_.Clear();
    cell->DrawM(&canvas_);
    std::vector<std::string> out;
    for (const Record& r : canvas_.Records())
      if (std::string line = Line(r); !line.empty())
        out.push_back(std::move(line));
    return out;
  }
  std::vector<std::string> TipLog() {
    std::vector<std::string> out;
    const int n = std::stoi(Eval("#TipLog"));
    for (int i = 1; i <= n; ++i) {
      std::string line = Eval("TipLog[" + std::to_string(i) + "]");
      out.push_back(line.size() >= 2 ? line.substr(1, line.size() - 2) : line);
    }
    return out;
  }
  // An own item record for the item store (equipped at 1-16, bag 22-221).
  ItemEntity Entity(uint64_t id, uint16_t templateId, uint16_t pos, uint32_t dur = 0, uint32_t maxDur = 0) {
    ItemEntity e{};
    e.ItemGUID = id;
    e.TemplateID = templateId;
    e.OwnerID = host_.playerId;
    e.Pos = pos;
    e.Count = 1;
    e.Dur = dur;
    e.MaxDur = maxDur;
    e.ExtTextLen = sizeof(e.ExtText);
    return e;
  }

  ItemCanvas canvas_;
  ItemCellHost host_;
  RecordingNetManager net_;
  std::unique_ptr<GameItemWindowSeam> seam_;
  int cells_ = 0;
};

} // namespace itemwnd
