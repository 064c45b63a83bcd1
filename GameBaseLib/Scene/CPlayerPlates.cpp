// The plates over a player: the name with its VIP mark, the family and
// relation lines, the HP bar and text, the stall board, the title and the
// talk bubble.
#include <algorithm>
#include <cstring>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Canvas/ITexture.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GameBaseLib/Scene/CPlayer.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameBasicSetting.h"
#include "data/Setting/GameSettingMgr.h"
#include "data/Table/RoleRecords.h"
#include "data/Table/ShopRecords.h"

namespace {

constexpr uint32_t kBodyReferenceImage = 400;
// The level is added to this base, so level 1 draws picture 1903400039.
constexpr uint32_t kVipImageBase = 1903400038;
constexpr uint32_t kHpBarImage = 1900120000;
constexpr uint32_t kHpFrameImage = 1900120001;
constexpr int32_t kVipShift = 8;
constexpr int32_t kMountedNameLift = 40;
constexpr int32_t kMountedBarLift = 50;
constexpr int32_t kBarAboveFeet = 91;
constexpr int32_t kHpTextAboveBar = 15;
constexpr int32_t kTitleAboveLine = 32;
constexpr size_t kShowNamesOption = 0;
constexpr size_t kHpTextOption = 8;
constexpr size_t kFamilyOption = 10;
constexpr size_t kRelationOption = 11;

const GameBasicSetting* PlateSettings() {
  CGameSettingMgr* settings = CGameSettingMgr::Instance();
  return settings ? settings->GetBasicSetting() : nullptr;
}

// Absent settings and a short option list both read as off; RenderPlate treats the names switch
// differently when there are no settings at all.
bool PlateOption(const GameBasicSetting* basic, size_t index) {
  return basic && basic->m_BasicSettingData.size() > index && basic->m_BasicSettingData[index];
}

// The width of a bar of `width` pixels filled to hp of maxHp, held within
// the bar whatever the values.
int32_t PlateBarWidth(int32_t width, int32_t hp, int32_t maxHp) {
  if (maxHp == 0)
    return 0;
  // The product is taken in 64 bits because width times hp can pass the 32-bit range. A width of
  // 60 at 50 of 200 fills 15; at 300 of 200 it gives 90, which is clamped to 60.
  const int64_t filled = int64_t(width) * int64_t(hp) / int64_t(maxHp);
  // std::clamp needs an upper bound not below the lower one, so a negative width counts as 0.
  return int32_t(std::clamp<int64_t>(filled, 0, std::max(width, 0)));
}

// Draws a GB2312 text centred on x with its top at y; answers nothing when
// there is no font.
void PlateText(ICanvas* canvas, IRDFont* font, float centreX, int32_t y, const std::string& text, uint32_t colour,
               int32_t shift = 0) {
  // The font is used without a test, so callers check it before they call.
  int32_t units = 0;
  const uint16_t* wide =
      canvas->ToWideChars(reinterpret_cast<const uint8_t*>(text.data()), &units, int32_t(text.size()));
  // The width is measured on the converted text: 100 pixels wide around 320 starts at 270, plus
  // the shift.
  const int32_t width = font->GetTextWidthW(wide);
  const int32_t x = int32_t(centreX - float(width / 2)) + shift;
  canvas->DrawTextWide(int32_t(text.size()), units, x, y, wide, colour);
}

} // namespace

void CPlayer::ShowHPText() {
  RD_TRY
  if (!m_pCanvas || !m_avatar || !m_property)
    return;
  const uint32_t body = uint32_t(m_avatar->GetPartId(AvatarCL::kBody));
  // The picture is only a condition here and gives no measure. Its number is the body id times
  // 100000 plus 400, so body 12 asks for 1200400.
  if (!m_pCanvas->GetTexture(body * 100000u + kBodyReferenceImage))
    return;
  IRDFont* font = m_pCanvas->GetCurrentFont();
  if (!font)
    return;
  float px = 0, py = 0;
  m_track.GetCurPos(px, py);
  // The text's top lies 91 + 15 = 106 pixels above the player's position, or 156 when mounted.
  int32_t y = int32_t(py) - kBarAboveFeet - kHpTextAboveBar;
  if (RoleOnHourse())
    y -= kMountedBarLift;
  char text[128];
  FormatBounded(text, sizeof text, "%d/%d", m_property->GetProp().health, m_property->GetProp().maxHealth);
  PlateText(m_pCanvas, font, px, y, text, 0xFFFFFFFFu);
  m_pCanvas->SpriteFlush();
  RD_CATCH("CPlayer::ShowHPText")
}

void CPlayer::Render() {
  RD_TRY
  RenderPlate(false);
  RD_CATCH("CPlayer::Render")
}

// The layout hangs on two heights: top carries the name with the lines stacked under it, and
// refLine carries the bar, the title and the bubble. There is no catch here, so an exception goes
// on to the caller.
void CPlayer::RenderPlate(bool ownPlate) {
  if (!CanDraw() || !m_pCanvas || !m_avatar || !m_property)
    return;
  ICanvas* canvas = m_pCanvas;
  const uint32_t body = uint32_t(m_avatar->GetPartId(AvatarCL::kBody));
  const RDSmartPtr<ITexture> reference = canvas->GetTexture(body * 100000u + kBodyReferenceImage);
  if (!reference)
    return;
  const SRoleProp& prop = m_property->GetProp();
  // Asked once, since the call may clear the ride state; the name and the bar are then lifted by
  // the same answer.
  const bool mounted = RoleOnHourse();
  float px = 0, py = 0;
  m_track.GetCurPos(px, py);
  // Half the reference picture's height above the position: 200 pixels at y 500 give 400, or 360
  // when mounted.
  int32_t top = int32_t(py - float(reference->GetHeight() / 2));
  if (mounted)
    top -= kMountedNameLift;

  const GameBasicSetting* basic = PlateSettings();
  // Without settings names are shown. The mouse over this player overrides the switch and also
  // opens the family and relation lines.
  bool show = basic ? PlateOption(basic, kShowNamesOption) : true;
  bool hover = false;
  const RDSmartPtr<RoleCL> over = GameSence::Instance()->GetMouseOverRole();
  if (over && over->GetID() == m_id)
    show = hover = true;

  const AvatarRecord* row = AvatarBuffRow();
  IRDFont* font = canvas->GetCurrentFont();
  // The name line.
  bool nameLine = !m_strName.empty() && font;
  std::string name = m_strName;
  bool vip = prop.vipLevel > 0;
  if (ownPlate) {
    // The own disguised plate names the player by the switch (or the mouse)
    // alone; the row only picks which name.
    nameLine = font && show;
    if (row && row->ModifyName)
      name = row->Name;
    vip = vip && row && row->VIPShow;
  } else if (row) {
    // Under a disguise the row must allow the name. Type 0 then shows it only under the mouse,
    // other types follow the switch as well. A player without a name of its own gets no line here,
    // even if the row supplies one.
    nameLine = nameLine && row->NameShow && (row->AvatarType != 0 ? show : hover);
    if (row->ModifyName)
      name = row->Name;
    vip = vip && row->VIPShow;
  } else {
    nameLine = nameLine && show;
  }
  if (nameLine && !name.empty()) {
    int32_t units = 0;
    const uint16_t* wide =
        canvas->ToWideChars(reinterpret_cast<const uint8_t*>(name.data()), &units, int32_t(name.size()));
    int32_t x = int32_t(px - float(font->GetTextWidthW(wide) / 2));
    if (vip) {
      // The mark goes 8 pixels left of the centred start and the name 8 right of it: a start of
      // 300 puts them at 292 and 308.
      canvas->DrawImageEx(x - kVipShift, top, kVipImageBase + uint32_t(prop.vipLevel), 0xFFFFFFFFu, 0);
      x += kVipShift;
    }
    canvas->DrawTextWide(int32_t(name.size()), units, x, top, wide, m_dwNameColour);
    canvas->SpriteFlush();
  }

  // The family and relation lines.
  const int32_t lineHeight = font ? font->GetHeight() : 0;
  // The lines start below the name's place even if no name was drawn.
  int32_t y = top + lineHeight + 2;
  if (font && (basic || hover)) {
    // Only a drawn line moves y down, so an empty text leaves no gap.
    auto line = [&](const std::string& text) {
      if (text.empty())
        return;
      PlateText(canvas, font, px, y, text, m_dwNameColour);
      y += lineHeight;
    };
    // The mouse overrides the setting but not the row, which can still hide the line.
    if (hover || PlateOption(basic, kFamilyOption))
      if (!row || row->GuildShow)
        line(GetFamilyName() + m_strCastleSuffix);
    if (hover || PlateOption(basic, kRelationOption)) {
      // The relation text has no flag in the row, so a disguise does not hide it.
      line(GetRelationText());
      const std::string master = GetMasterName();
      if (!master.empty() && (!row || row->MasterApprenticeShow))
        line("[" + master + " 的徒弟]");
      const std::string spouse = GetSpouseName();
      // The wording gives the player's own part in the marriage: sex 2 reads as the spouse's wife,
      // any other as the husband.
      if (!spouse.empty() && (!row || row->SpouseShow))
        line("[" + spouse + (prop.sex == 2 ? " 的妻子]" : " 的丈夫]"));
    }
  }

  // The HP bar; its line is where the title and the bubble stand.
  int32_t refLine = top;
  if (const RDSmartPtr<ITexture> bar = canvas->GetTexture(kHpBarImage)) {
    const int32_t x0 = int32_t(px);
    refLine = int32_t(py) - kBarAboveFeet;
    if (mounted)
      refLine -= kMountedBarLift;
    // A maximum of 0 draws no bar, but refLine has already moved to the bar's height.
    if (prop.maxHealth != 0) {
      const int32_t w = bar->GetWidth(), h = bar->GetHeight();
      canvas->DrawImageEx(x0 - w / 2, refLine - 3, kHpFrameImage, 0xFFFFFFFFu, 0);
      const int32_t filled = PlateBarWidth(w, prop.health, prop.maxHealth);
      if (filled > 0 && h - 1 > 0) {
        // The source is cut from the left, so the bar empties from its right end; its last pixel
        // row is left out.
        CanvasRect source;
        source.left = 0;
        source.top = 0;
        source.right = filled;
        source.bottom = h - 1;
        canvas->DrawImageRect(x0 - w / 2, refLine - 3, &source, kHpBarImage);
      }
    }
    // The own plate's caller shows the HP text after everything else.
    if (!ownPlate && basic && prop.health != prop.maxHealth && PlateOption(basic, kHpTextOption))
      ShowHPText();
  }

  if (m_nStallState != 0) {
    // Placed anew before each draw, so the board follows the player.
    m_stallTitle->SetPos(int32_t(px), int32_t(py));
    m_stallTitle->Draw();
  }

  // The title.
  if (prop.titleId != 0 && font && (!row || row->TitleShow)) {
    // Title id 0 means no title, and an id without a row draws nothing.
    const DBTable* titles = CDBManager::Instance()->GetTitleTable();
    const TitleRecord* title = titles ? titles->FindByKey<TitleRecord>(prop.titleId) : nullptr;
    if (title && title->HasShowName)
      PlateText(canvas, font, px, refLine - kTitleAboveLine, title->Name, 0xFFFFFFFFu);
  }
  RenderTalkBubule(int32_t(px), refLine);
}
