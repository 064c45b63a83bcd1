#pragma once
// What the players' tests share: the scene's fixture and canvas (its log
// gains "text X Y COLOUR TEXT" for texts, TEXT in GB2312, and "rect ID X Y
// RIGHT BOTTOM" for clipped pictures), a font of fixed metrics (6 pixels a
// character, 12 a line), the town loaded, the basic settings put back to
// known switches, and helpers to make players and step frames.
#include <iomanip>

#include "Core/Canvas/IRDFont.h"
#include "GameBaseLib/Scene/SceneTestSupport.h"
#include "data/Setting/GameBasicSetting.h"
#include "data/Setting/GameSettingMgr.h"
#include "tests/Core/Font/SilentFont.h"

class FixedFont : public SilentFont {
public:
  static constexpr int32_t kCharWidth = 6;
  static constexpr int32_t kLineHeight = 12;
  int32_t GetTextWidth(const char* text) override { return kCharWidth * int32_t(std::strlen(text)); }
  int32_t GetTextWidthW(const uint16_t* units) override {
    int32_t n = 0;
    while (units && units[n])
      ++n;
    return kCharWidth * n;
  }
};

class PlayerCanvas : public SceneCanvas {
public:
  PlayerCanvas() : font(new FixedFont()) {}

  RDSmartPtr<IRDFont> font;
  bool withFont = true;

  IRDFont* GetCurrentFont() override { return withFont ? font.get() : nullptr; }
  void DrawTextWide(int32_t byteLength, int32_t units, int32_t x, int32_t y, const uint16_t* text,
                    uint32_t colour) override {
    std::string bytes;
    for (int32_t i = 0; i < units; ++i) {
      if (text[i] >= 0x80)
        bytes += char(text[i] >> 8);
      bytes += char(text[i] & 0xFF);
    }
    std::ostringstream s;
    s << "text " << x << " " << y << " " << std::hex << colour << " " << bytes;
    ops.push_back(s.str());
    SceneCanvas::DrawTextWide(byteLength, units, x, y, text, colour);
  }
  bool DrawImageRect(int32_t x, int32_t y, const CanvasRect* source, uint32_t id) override {
    std::ostringstream s;
    s << "rect " << id << " " << x << " " << y << " " << source->right << " " << source->bottom;
    ops.push_back(s.str());
    return SceneCanvas::DrawImageRect(x, y, source, id);
  }
};

class PlayerTest : public SceneTest {
protected:
  void SetUp() override {
    SceneTest::SetUp();
    scene->SetCanvas(&playerCanvas);
    scene->LoadMap("town");
    SetOptions({0});
  }
  void TearDown() override {
    SetOptions({0});
    SceneTest::TearDown();
  }

  // The basic settings' switches: the listed ones on, the others off.
  static void SetOptions(std::initializer_list<size_t> on) {
    std::vector<bool>& data = CGameSettingMgr::Instance()->GetBasicSetting()->m_BasicSettingData;
    std::fill(data.begin(), data.end(), false);
    for (size_t i : on)
      data[i] = true;
  }

  // Another player on the cell, drawn on the player canvas.
  RDSmartPtr<CPlayer> MakePlayer(uint64_t id, int32_t cellX, int32_t cellY, int32_t sex = 1) {
    SRoleProp record = PlayerRecord(id, cellX, cellY);
    record.sex = sex;
    RDSmartPtr<CPlayer> player(NewPooledRole<CPlayer>(static_cast<ICanvas*>(&playerCanvas)));
    AppearAsNew(player, record);
    return player;
  }

  // One update of the player `ms` after the last.
  static void Step(CPlayer& player, uint32_t ms = 17) {
    Advance(ms);
    player.OnUpdate();
  }
  // Updates until the player's state leaves `state` (at most `limit` steps);
  // the steps taken.
  static int StepWhile(CPlayer& player, int32_t state, int limit = 400) {
    int n = 0;
    while (player.GetState() == state && n < limit) {
      Step(player);
      ++n;
    }
    return n;
  }

  static void Cell(CPlayer& player, int& x, int& y) {
    float fx = 0, fy = 0;
    player.GetMoveTrack()->GetCurPos(fx, fy);
    x = int(fx) / 64;
    y = int(fy) / 32;
  }

  PlayerCanvas playerCanvas;
};
