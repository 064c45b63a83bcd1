#pragma once
// What the portrait's suite shares: the bars' HUD (a local player, a
// recording socket manager, the logic clock set by hand), Buff and Avatar
// rows written as table files, the chat's temporary lines as the portrait
// tells them, and the frames the portrait sends.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Game/Forwarders/StateForwarder.h"
#include "Game/GUI/Hud/AttackMode.h"
#include "Game/GUI/Hud/Bar/HudBarFixture.h"
#include "Game/GUI/Hud/BuffInfo.h"
#include "Game/GUI/Hud/PlayerHeaderInfo.h"
#include "tools/GameWindowLayouts.h"

namespace portrait {

// The chat's temporary lines (GB2312, as the literals of the suite) and
// their colours.
class PortraitChat : public StateForwarder {
public:
  void CChatDataMgr_AddLocalMsg(const std::string& text, uint32_t colour, uint32_t, int32_t) override {
    lines.push_back(text);
    colours.push_back(colour);
  }
  std::vector<std::string> lines;
  std::vector<uint32_t> colours;
};

// Buff rows: 1-12 shown, timed, stack 1, not cancellable; 20 not shown; 30
// shown, permanent, stack 5, cancellable; 40 an appearance (avatar 7).
inline const char* const kBuffRows = R"([
  {"Id": 1, "Icon": 1991000788, "TimeLimit": 1, "Stack": 1, "ClientShow": 1},
  {"Id": 2, "Icon": 1991000788, "TimeLimit": 1, "Stack": 1, "ClientShow": 1},
  {"Id": 3, "Icon": 1991000788, "TimeLimit": 1, "Stack": 1, "ClientShow": 1},
  {"Id": 4, "Icon": 1991000788, "TimeLimit": 1, "Stack": 1, "ClientShow": 1},
  {"Id": 5, "Icon": 1991000788, "TimeLimit": 1, "Stack": 1, "ClientShow": 1},
  {"Id": 6, "Icon": 1991000788, "TimeLimit": 1, "Stack": 1, "ClientShow": 1},
  {"Id": 7, "Icon": 1991000788, "TimeLimit": 1, "Stack": 1, "ClientShow": 1},
  {"Id": 8, "Icon": 1991000788, "TimeLimit": 1, "Stack": 1, "ClientShow": 1},
  {"Id": 9, "Icon": 1991000788, "TimeLimit": 1, "Stack": 1, "ClientShow": 1},
  {"Id": 10, "Icon": 1991000788, "TimeLimit": 1, "Stack": 1, "ClientShow": 1},
  {"Id": 11, "Icon": 1991000788, "TimeLimit": 1, "Stack": 1, "ClientShow": 1},
  {"Id": 12, "Icon": 1991000788, "TimeLimit": 1, "Stack": 1, "ClientShow": 1},
  {"Id": 20, "Icon": 1991000788, "TimeLimit": 1, "Stack": 1, "ClientShow": 0},
  {"Id": 30, "Icon": 1991000781, "TimeLimit": 0, "Stack": 5, "ClientShow": 1, "CanCancel": 1},
  {"Id": 40, "Icon": 1991000788, "TimeLimit": 0, "Stack": 1, "ClientShow": 0, "Avatar": 7},
  {"Id": 41, "Icon": 1991000788, "TimeLimit": 0, "Stack": 1, "ClientShow": 0, "Avatar": 8}
])";
// Avatar 7 replaces name, face and level; 8 only name and level.
inline const char* const kAvatarRows = R"([
  {"ID": 7, "Name": "wolf", "NameShow": 1, "ModifyName": 1, "ModifyHead": 1, "Head": 1991000782, "ChangeLevel": 33},
  {"ID": 8, "Name": "bear", "NameShow": 1, "ModifyName": 1, "ModifyHead": 0, "Head": 1991000782, "ChangeLevel": 44}
])";

class PortraitTest : public hudbar::BarTest {
protected:
  void SetUp() override {
    BarTest::SetUp();
    previousState_ = &Seams::State();
    Seams::InstallState(&chat);
    LoadTable(TableId::Buff, kBuffRows, "buffs");
    LoadTable(TableId::Avatar, kAvatarRows, "avatars");
    SetLogicClock(1000000);
    self->SetRoleName("hero");
    Prop().sex = 1;
    Prop().headPortrait = 2;
    Mode() = 1;
    Reopen();
  }
  void TearDown() override {
    Seams::InstallState(previousState_);
    DestroyTable(TableId::Buff);
    DestroyTable(TableId::Avatar);
    BarTest::TearDown();
  }

  void LoadTable(TableId id, const char* json, const std::string& folder) {
    const TableSpec& tableSpec = GetTableSpec(id);
    ASSERT_TRUE(GameTools::WriteTableXmlFile(Folder().System(folder), tableSpec, json));
    DestroyTable(id);
    ASSERT_TRUE(CreateTable(id));
    GameTools::ReadTableFile((Folder().System(folder) / (std::string(tableSpec.xmlBase) + ".xml")).string(),
                             *GetTable(id));
  }
  // A new display: its portrait starts again from no attack mode.
  void Reopen() {
    CloseHud();
    chat.lines.clear();
    chat.colours.clear();
    ASSERT_NE(Open(), nullptr);
    header = Hud()->GetPlayerHeaderInfo();
    ASSERT_NE(header, nullptr);
  }
  int32_t& Mode() { return Prop().attributes[SRoleProp::kAttackModeAttribute]; }
  // One frame of the interface.
  static void Frame() { RDGuiUpDatedataM(); }

  // A buff put on the local player now: id, stack count, seconds.
  void AddBuff(uint32_t id, uint32_t count = 1, uint32_t seconds = 600) {
    RoleBuffEntry e;
    e.words[0] = id;
    e.words[1] = count;
    e.words[2] = seconds;
    self->AddBuffState(e);
  }
  void EndBuff(uint32_t id) {
    RoleBuffEntry e;
    e.words[0] = id;
    self->EndBuffState(e);
  }
  // The portrait's icons in slot order, as "buffId@x,y".
  std::vector<std::string> Icons() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < PlayerHeaderInfo::kMaxBuffIcons; ++i)
      if (BuffInfo* icon = header->GetBuffIcon(i))
        out.push_back(std::to_string(icon->GetBuffId()) + "@" + std::to_string(icon->GetPosM().x) + "," +
                      std::to_string(icon->GetPosM().y));
    return out;
  }
  static std::string TextOf(RDWndBaseCL* parent, const std::string& child) {
    RDWndBaseCL* wnd = parent != nullptr ? parent->TryFindChildM(child) : nullptr;
    return wnd != nullptr ? wnd->GetTextM() : "<none>";
  }
  // Module-3 frames as "3:<id>" and their payload's bytes as numbers (a
  // two-byte payload as one u16).
  std::vector<std::string> SentFrames() const {
    std::vector<std::string> out;
    for (const auto& f : net.frames) {
      if (f.size() < 8 || (f[4] | f[5] << 8) != 3)
        continue;
      std::string line = "3:" + std::to_string(f[6] | f[7] << 8);
      if (f.size() == 9)
        line += " {" + std::to_string(f[8]) + "}";
      else if (f.size() == 10)
        line += " {" + std::to_string(f[8] | f[9] << 8) + "}";
      out.push_back(line);
    }
    return out;
  }
  // Replaces the menu's layout by the described one without `left`.
  void WriteMenuWithout(const std::string& left) {
    const GameTools::WindowDescription* described = GameTools::FindGameWindow("AttackMode");
    ASSERT_NE(described, nullptr);
    GameTools::WindowDescription menu = *described;
    std::erase_if(menu.controls, [&](const GameTools::WindowControlDescription& c) { return c.name == left; });
    std::ofstream out(Folder().System("GUILayout") / "AttackMode.lay", std::ios::binary | std::ios::trunc);
    out << GameTools::GameWindowLayoutText(menu);
    ASSERT_TRUE(out.good());
  }

  PortraitChat chat;
  PlayerHeaderInfo* header = nullptr;

private:
  StateSeam* previousState_ = nullptr;
};

} // namespace portrait
