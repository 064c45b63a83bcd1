// The items lying on the ground: the list operations the server's handlers
// call, their stacking on a cell, and their drawing in the two item passes
// of the frame (picture, money piles, glow, sparkle; labels and the
// picture in front).
#include <algorithm>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Env/KeyStateSource.h"
#include "Core/Log/CatchAll.h"
#include "GameBaseLib/GameRandom.h"
#include "GameBaseLib/MouseManager.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Scene/SceneMagic.h"
#include "Platform/Render/RenderStates.h"
#include "Platform/Window/VirtualKey.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

// Holds the ground items in one list, m_groundItems, and paints those near the view twice per
// frame. ItemAppear and ItemDisappear change the list and then renumber the stacks, because the
// label height depends on the stack index. RenderSenceItem must run before RenderSenceItemPost:
// the first pass tests the mouse and leaves the result in the record's hover field, and the second
// reads it to choose labels and front pictures. Both passes get the picture and its position from
// PlaceGroundItem, so the front copy lands exactly on the first one.
constexpr uint8_t kEffectItemType = 10;
constexpr uint32_t kMeasurePicture = 1990299999;
constexpr uint32_t kMoneyPiles[] = {1990265531, 1990265532, 1990265533, 1990265534, 1990265535};
constexpr uint32_t kItemGlow = 0x64FFFFFFu;
constexpr uint32_t kItemFront = 0xFFFFFFFFu;
constexpr uint32_t kSparkleMagic = 100000520;
constexpr uint32_t kSparkleFirst = 5000;
constexpr int kSparkleSwitch = 7;
constexpr uint32_t kLabelBack = 0x96626262u;
constexpr uint32_t kLabelColour = 0xFFFFFFFFu;
constexpr uint32_t kLabelTipColour = 0xFFFEE24Eu;

// The pile a money amount shows.
uint32_t MoneyPile(int32_t amount) {
  // Each limit is the last amount of its pile, and the tests must stay in rising order: 29 shows
  // the first pile, 30 the second, 1000 and above the last. Zero and negative amounts fall into
  // the first.
  if (amount <= 29)
    return kMoneyPiles[0];
  if (amount <= 149)
    return kMoneyPiles[1];
  if (amount <= 299)
    return kMoneyPiles[2];
  if (amount <= 999)
    return kMoneyPiles[3];
  return kMoneyPiles[4];
}

// An id missing from the map counts as a cleared flag. The look-up uses find, so asking never adds
// an entry.
bool FlagOf(const std::map<int32_t, int32_t>& flags, uint16_t itemId) {
  const auto it = flags.find(itemId);
  return it != flags.end() && it->second != 0;
}

// The high bit of a key state marks a held key, so a negative value means down; the toggle bit at
// the low end plays no part.
bool IsAltDown() { return GetKeyStateOf(Wnd::kVkMenu) < 0; }

} // namespace

// The client-wide switch wins over the per-item flags. Item id 0 never has a flag of its own, even
// if the map holds a key 0.
bool GroundItemIsShowName(const GroundItemRecord& record) {
  if (ClientEnvCL::Instance().showAllItemNames)
    return true;
  return record.itemId != 0 && FlagOf(ItemShowFlagMap, record.itemId);
}

bool GroundItemIsPick(const GroundItemRecord& record) {
  if (ClientEnvCL::Instance().pickAllItems)
    return true;
  return record.itemId != 0 && FlagOf(ItemPickFlagMap, record.itemId);
}

// Stores a copy of the record. For an effect item whose skill is found, the copy's value is
// replaced by the id of the started effect, so all of this has to happen before the push_back.
void GameSence::ItemAppear(const GroundItemRecord& record) {
  RD_TRY
  GroundItemRecord item = record;
  // Cleared whatever the caller sent, so that a nonzero effect afterwards can only be one started
  // here; ItemDisappear deletes effects on that ground.
  item.effect = 0;
  if (const ItemRecord* row = CDBManager::Instance()->FindItem(item.itemId); row && row->Type == kEffectItemType)
    if (const SkillRecord* skill = CDBManager::Instance()->FindSkill(item.value)) {
      item.value = skill->ProEffectID;
      // The effect goes to the centre of the 64 by 32 cell: cell (10, 5) gives point (672, 176).
      item.effect =
          SceneMagic::AddMagicToPoint(m_pCanvas, uint32_t(skill->ProEffectID), int32_t(int64_t(item.cellX) * 64 + 32),
                                      int32_t(int64_t(item.cellY) * 32 + 16));
      item.value = int32_t(item.effect);
    }
  m_groundItems.push_back(item);
  UpdataItemStackIndex();
  RD_CATCH("GameSence::ItemAppear")
}

// Removes every entry with this id, not just the first, and renumbers the stacks even when nothing
// matched.
void GameSence::ItemDisappear(uint64_t id) {
  RD_TRY
  for (auto it = m_groundItems.begin(); it != m_groundItems.end();) {
    if (it->id != id) {
      ++it;
      continue;
    }
    // Only an effect the item itself started: an item without one keeps a
    // skill id in its value, which may be some other effect's id.
    if (it->effect != 0)
      SceneMagic::DelMagic(it->effect);
    // Cleared before the erase, while the element still exists to be compared by address;
    // otherwise the hover pointer would lead to a removed record.
    if (m_pHoveredItem == &*it)
      m_pHoveredItem = nullptr;
    it = m_groundItems.erase(it);
  }
  UpdataItemStackIndex();
  RD_CATCH("GameSence::ItemDisappear")
}

// Numbers the items of each cell in list order, with a running count per cell. It rebuilds
// everything from scratch, so it has to run after each change to the list.
void GameSence::UpdataItemStackIndex() {
  RD_TRY
  struct CellCount {
    int32_t x, y, count;
  };
  std::vector<CellCount> cells;
  for (GroundItemRecord& item : m_groundItems) {
    auto cell = std::find_if(cells.begin(), cells.end(),
                             [&](const CellCount& c) { return c.x == item.cellX && c.y == item.cellY; });
    if (cell == cells.end()) {
      item.stackIndex = 0;
      cells.push_back({item.cellX, item.cellY, 1});
      continue;
    }
    item.stackIndex = cell->count;
    // Only items with value 0 move the count on once the cell has its first item. With values 0,
    // 5, 0 on one cell the indices are 0, 1, 1, and the next item would get 2.
    if (item.value == 0)
      ++cell->count;
  }
  RD_CATCH("GameSence::UpdataItemStackIndex")
}

// Replaces the contents of out. The pointers lead to the listed records themselves, not to copies,
// so one held past the removal of its item dangles.
void GameSence::GetItemsOnGrid(int32_t cellX, int32_t cellY, std::vector<GroundItemRecord*>& out) {
  out.clear();
  for (GroundItemRecord& item : m_groundItems)
    if (item.cellX == cellX && item.cellY == cellY)
      out.push_back(&item);
}

// Turns a world pixel position into a range of cells around it, two cells wider than the view on
// each side. The callers treat right and bottom as excluded: x 6400 with m_nItemViewX 10 gives 88
// to 112, so columns 88 to 111 are drawn. The sums are made in 64 bits and clamped, so extreme
// positions cannot overflow.
SceneRect GameSence::ItemViewRect(int32_t x, int32_t y) const {
  const int64_t cx = x / 64, cy = y / 32;
  const int64_t hx = int64_t(m_nItemViewX) + 2, hy = int64_t(m_nItemViewY) + 2;
  auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return {clamp(cx - hx), clamp(cy - hy), clamp(cx + hx), clamp(cy + hy)};
}

// Returns false when the item has no table row, is an effect item, or has no picture to measure.
// The caller may use x and y only after true; imageId can already be set when the result is false.
bool GameSence::PlaceGroundItem(const GroundItemRecord& record, uint32_t& imageId, RDSmartPtr<ITexture>& measure,
                                int32_t& x, int32_t& y) const {
  const ItemRecord* row = CDBManager::Instance()->FindItem(record.itemId);
  if (!row || row->Type == kEffectItemType) // an effect item shows its effect
    return false;
  // Money also needs its table row, since the row check comes first; only its picture comes from
  // the amount instead of the row.
  imageId = record.itemId >= kGroundMoneyItem ? MoneyPile(record.value) : uint32_t(row->DropIcon);
  measure = m_pCanvas->GetTexture(imageId);
  // The substitute texture only supplies a size for centring. imageId keeps the item's own
  // picture, and that is what the callers draw.
  if (!measure)
    measure = m_pCanvas->GetTexture(kMeasurePicture);
  if (!measure)
    return false;
  // Centres the picture on the cell: a width of 48 in column 10 gives 640 - 24 + 32 = 648, so its
  // middle is at 672.
  x = int32_t(int64_t(record.cellX) * 64 - measure->GetWidth() / 2 + 32);
  y = int32_t(int64_t(record.cellY) * 32 - measure->GetHeight() / 2 + 16);
  return true;
}

void GameSence::DrawGroundItem(GroundItemRecord& record) {
  int32_t mx = -1, my = -1;
  if (MouseManager* mouse = GetMouseManager())
    mouse->GetWorldPos(mx, my);
  // Reset before the early return below, so an item that cannot be placed does not keep an old
  // hover.
  record.hover = 0;
  uint32_t imageId = 0;
  RDSmartPtr<ITexture> picture;
  int32_t x = 0, y = 0;
  if (!PlaceGroundItem(record, imageId, picture, x, y))
    return;
  // Flushed at once, so that the plain picture is not still waiting in the batch when the blend
  // states change for the glow.
  m_pCanvas->DrawImage(x, y, imageId, 0);
  m_pCanvas->SpriteFlush();
  if (m_nMouseInScene) {
    int32_t ox = 0, oy = 0;
    picture->GetOffset(&ox, &oy);
    // The box check takes the picture's offset into account and spares HitTest most positions;
    // HitTest itself gets the mouse relative to x and y, without that offset.
    const int64_t left = int64_t(x) + ox, top = int64_t(y) + oy;
    if (mx >= left && mx < left + picture->GetImageWidth() && my >= top && my < top + picture->GetImageHeight() &&
        picture->HitTest(mx - x, my - y))
      record.hover = 1;
  }
  if (record.hover) {
    // One plus one blending adds the tinted picture to what is already there and so brightens it.
    // The flush must come before the pops, or the glow would be drawn with the restored states.
    m_pCanvas->PushRenderState(Gfx::kRsSrcBlend, Gfx::kBlendOne);
    m_pCanvas->PushRenderState(Gfx::kRsDestBlend, Gfx::kBlendOne);
    m_pCanvas->DrawImageEx(x, y, imageId, kItemGlow, 0);
    m_pCanvas->SpriteFlush();
    m_pCanvas->PopRenderState(Gfx::kRsSrcBlend);
    m_pCanvas->PopRenderState(Gfx::kRsDestBlend);
  }
  // Sparkles stay on when there are no settings at all, but a settings list too short to hold the
  // switch turns them off.
  bool sparkles = true;
  if (CGameSettingMgr* settings = CGameSettingMgr::Instance())
    if (GameBasicSetting* basic = settings->GetBasicSetting())
      sparkles = basic->m_BasicSettingData.size() > size_t(kSparkleSwitch) && basic->m_BasicSettingData[kSparkleSwitch];
  const uint32_t now = GetLogicClock();
  // No random number is drawn until more than kSparkleFirst milliseconds have passed. The unsigned
  // subtraction gives the right age even after the clock wraps.
  if (sparkles && now - record.sparkleTick > kSparkleFirst) {
    // 5 to 11 s apart: the generator steps every frame it is asked.
    const int32_t r = GameRandom::Instance().Next(5);
    if (now - record.sparkleTick > uint32_t(r + 7) * 1000u) {
      record.sparkleTick = now;
      SceneMagic::AddMagicToPoint(m_pCanvas, kSparkleMagic, x, y);
    }
  }
}

void GameSence::DrawGroundItemLabel(const GroundItemRecord& record, bool alt) {
  if (record.hover)
    m_nMouseOverItem = 1;
  if (!record.hover && !alt && !GroundItemIsShowName(record))
    return;
  IRDFont* font = m_pCanvas->GetCurrentFont();
  const ItemRecord* row = CDBManager::Instance()->FindItem(record.itemId);
  // The row's drop icon must be loadable for any label, even for money, whose picture is chosen
  // elsewhere.
  if (!font || !row || !m_pCanvas->GetTexture(uint32_t(row->DropIcon)))
    return;
  const uint32_t colour = FlagOf(ItemTipFlagMap, record.itemId) ? kLabelTipColour : kLabelColour;
  const std::string_view name = RecordFieldText(row->Name);
  int32_t units = 0;
  const uint16_t* wide =
      m_pCanvas->ToWideChars(reinterpret_cast<const uint8_t*>(name.data()), &units, int32_t(name.size()));
  const int32_t width = font->GetTextWidthW(wide);
  const int32_t lineHeight = font->GetHeight();
  const int64_t cx = int64_t(record.cellX) * 64 + 32, cy = int64_t(record.cellY) * 32 + 16;
  // The plate is centred on the cell and rises one line per stack index. For cell (10, 5), width
  // 60 and line height 14, index 0 spans y 154 to 168 and index 1 spans 140 to 154, so stacked
  // labels touch without overlapping.
  const int64_t left = cx - width / 2 - 4, right = cx + width / 2;
  const int64_t top = cy - int64_t(lineHeight) * (int64_t(record.stackIndex) + 1) - 8, bottom = top + lineHeight;
  int32_t ox = 0, oy = 0;
  m_pCanvas->GetOrigin(&ox, &oy);
  if (right + ox < 0 || bottom + oy < 0)
    return; // wholly left of or above the screen
  m_pCanvas->FillRect(int32_t(left), int32_t(top), int32_t(right), int32_t(bottom), kLabelBack);
  m_pCanvas->SpriteFlush();
  m_pCanvas->DrawTextWide(int32_t(name.size()), units, int32_t(left + 2), int32_t(top), wide, colour);
  m_pCanvas->SpriteFlush();
}

void GameSence::RenderSenceItem(int32_t x, int32_t y) {
  RD_TRY
  const SceneRect view = ItemViewRect(x, y);
  for (GroundItemRecord& item : m_groundItems) {
    // Half-open on both axes, matching the rectangle from ItemViewRect.
    if (item.cellX < view.left || item.cellX >= view.right || item.cellY < view.top || item.cellY >= view.bottom)
      continue;
    DrawGroundItem(item);
    // When pictures overlap, the last hovered item in the list wins, which is also the one drawn
    // on top.
    if (item.hover)
      m_pHoveredItem = &item;
  }

  // The terrain's effect items and moving objects near the view.
  const int32_t w = m_pCanvas->GetLogicWidth(), h = m_pCanvas->GetLogicHeight();
  constexpr int32_t kMargin = 512; // the largest picture a terrain item shows
  // World pixels, not cells: x 1000 with a logic width of 800 gives 88 to 1912. The margin keeps
  // pictures whose position lies outside the screen but which still reach into it.
  const int64_t left = int64_t(x) - w / 2 - kMargin, right = int64_t(x) + w / 2 + kMargin;
  const int64_t top = int64_t(y) - h / 2 - kMargin, bottom = int64_t(y) + h / 2 + kMargin;
  auto inView = [&](float px, float py) { return px >= left && px < right && py >= top && py < bottom; };
  int32_t ox = 0, oy = 0;
  m_pCanvas->GetOrigin(&ox, &oy);
  for (const RDSmartPtr<TerrainEffectItemCL>& item : m_terrain->GetEffectItems()) {
    float px = 0, py = 0;
    item->GetPos(px, py);
    if (!inView(px, py))
      continue;
    item->Draw(0, 0, 0xFFFFFFFFu);
    // The observer gets the position shifted by the canvas origin, not the world position used for
    // the view check.
    if (m_drawObserver)
      m_drawObserver({SceneDrawEvent::Kind::GroundEffect, 0, 0, int32_t(px) + ox, int32_t(py) + oy});
  }
  for (const RDSmartPtr<TerrainMoveObjectCL>& mover : m_terrain->GetMoveObjects()) {
    // Updated before the view check, so movers outside the view keep going and can come into it.
    mover->Update();
    float px = 0, py = 0;
    mover->GetPos(px, py);
    if (!inView(px, py))
      continue;
    mover->Draw(0, 0, 0xFFFFFFFFu);
    if (m_drawObserver)
      m_drawObserver({SceneDrawEvent::Kind::Mover, 0, 0, int32_t(px) + ox, int32_t(py) + oy});
  }
  RD_CATCH("GameSence::RenderSenceItem")
}

void GameSence::RenderSenceItemPost(int32_t x, int32_t y) {
  RD_TRY
  m_nMouseOverItem = 0;
  const SceneRect view = ItemViewRect(x, y);
  const bool alt = IsAltDown();
  for (const GroundItemRecord& item : m_groundItems) {
    if (item.cellX < view.left || item.cellX >= view.right || item.cellY < view.top || item.cellY >= view.bottom)
      continue;
    DrawGroundItemLabel(item, alt);
    // The picture once more, over the roles that stand on it.
    uint32_t imageId = 0;
    RDSmartPtr<ITexture> picture;
    int32_t px = 0, py = 0;
    if ((item.hover || alt) && PlaceGroundItem(item, imageId, picture, px, py))
      m_pCanvas->DrawImageEx(px, py, imageId, kItemFront, 0);
    // Drawn again after the front picture, which would otherwise cover the name.
    DrawGroundItemLabel(item, alt);
  }
  RD_CATCH("GameSence::RenderSenceItemPost")
}
