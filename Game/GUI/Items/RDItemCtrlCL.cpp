/*
 * Draws one item or skill cell from the record bound to it and builds its tooltips. SetItem binds
 * a record and takes its icon and stacking from the database tables; DrawM paints the layers out
 * of that record, and UpDatedataM picks up changes made to the record while it stays bound.
 * GetRecord leads from the base's data_ to the game's record type. The canvas is shared with other
 * controls, so a helper that changes scale, blend, shader or outline puts it back. ShowTip fills
 * tooltips_, which a new binding empties.
 */
#include "Game/GUI/Items/RDItemCtrlCL.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/ITexture.h"
#include "Core/Log/CatchAll.h"
#include "Core/Shader/ShaderCodeFactory.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/FrameDrawing.h"
#include "GUI/src/GUITip.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/Items/ItemStoreHost.h"
#include "Game/Lua/LuaHelp.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

constexpr uint32_t kRenderStateSrcBlend = 19;
constexpr uint32_t kRenderStateDestBlend = 20;
constexpr uint32_t kBlendSrcAlpha = 5;
constexpr uint32_t kBlendOne = 2;
// The basic settings' switch for the comparison tips.
constexpr size_t kCompareTipsSetting = 9;
constexpr int32_t kItemKind = 1;
constexpr int32_t kSkillKind = 2;
// A record with this count shows no number in DrawMarks.
constexpr uint32_t kNoCount = 65535;

// Adds the source, weighted by its alpha, to what is already on the canvas, so a low alpha gives a
// faint glow. Flush the sprites before PopAdditive, or those still waiting are drawn with the
// blend already restored.
void PushAdditive(ICanvas* canvas) {
  canvas->PushRenderState(kRenderStateSrcBlend, kBlendSrcAlpha);
  canvas->PushRenderState(kRenderStateDestBlend, kBlendOne);
}

// Pops in the reverse order of PushAdditive. The two must be paired, or later drawing stays
// additive.
void PopAdditive(ICanvas* canvas) {
  canvas->PopRenderState(kRenderStateDestBlend);
  canvas->PopRenderState(kRenderStateSrcBlend);
}

// Goes back to unscaled drawing from the top-left corner; a centre or scale left behind would
// shift what is drawn next. Call it after SpriteFlush.
void ResetSprite(ICanvas* canvas) {
  canvas->SetScale(1.0f, 1.0f);
  canvas->SetSpriteCenter(0.0f, 0.0f, 0.0f);
  canvas->SetScaleEnabled(0);
}

// Answers false when the settings are absent or the list is too short: index 9 needs at least ten
// entries.
bool CompareTipsOn() {
  CGameSettingMgr* settings = CGameSettingMgr::Instance();
  const auto* basic = settings != nullptr ? settings->GetBasicSetting() : nullptr;
  return basic != nullptr && basic->m_BasicSettingData.size() > kCompareTipsSetting &&
         basic->m_BasicSettingData[kCompareTipsSetting];
}

} // namespace

RDItemCtrlCL::RDItemCtrlCL(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId, int32_t ignored, int32_t x,
                           int32_t y, uint32_t style)
    : RDWnd2DItemCtrl(name, parent, imageId, ignored, x, y, style) {}

RDItemCtrlCL::~RDItemCtrlCL() {
  RD_TRY
  tooltips_.clear();
  // An owned record is unbound before it is deleted, so data_ never points at freed memory. A
  // borrowed record is left to its owner.
  if (ownsData_) {
    ItemGUIData* owned = data_;
    data_ = nullptr;
    ownsData_ = false;
    delete owned;
  }
  RD_CATCH_IN_DESTRUCTOR("RDItemCtrlCL::~RDItemCtrlCL")
}

// Casts once per bound pointer and keeps the answer, null included, so repeated calls while
// drawing cost one comparison.
ItemGUIDataCL* RDItemCtrlCL::GetRecord() {
  if (data_ != castFrom_) {
    castFrom_ = data_;
    castTo_ = dynamic_cast<ItemGUIDataCL*>(data_);
  }
  return castTo_;
}

void RDItemCtrlCL::SetCellIndex(int32_t index) {
  RDWndBaseCL::SetParam(uint32_t(index));
  RDWnd2DImageCL::SetParam(index);
}

void RDItemCtrlCL::SetItem(ItemGUIData* data) {
  RD_TRY
  if (data != data_ && ownsData_) {
    // Reached for a different record only: binding the same one again keeps it and its ownership.
    ItemGUIData* owned = data_;
    data_ = nullptr;
    ownsData_ = false;
    delete owned;
  }
  data_ = data;
  // What was derived from the earlier record is reset before the tables are read, so a null, empty
  // (ObjID 0) or unknown record leaves a white, enabled, non-stackable cell.
  stackable_ = false;
  SetColor(0xFFFFFFFFu);
  SetEnableM(true);
  actionFlag_ = 1;
  if (ItemGUIDataCL* record = GetRecord(); record != nullptr && record->ObjID != 0) {
    CDBManager* db = CDBManager::Instance();
    if (record->Kind == kItemKind) {
      if (const ItemRecord* item = db->FindItem(record->ObjID)) {
        // The icon is stored in the record, not in the cell; DrawIcon reads it from there.
        record->IconID = uint32_t(item->Icon);
        stackable_ = item->Stack > 1;
      }
    } else if (record->Kind == kSkillKind) {
      if (const SkillRecord* skill = db->FindSkill(record->ObjID)) {
        record->IconID = uint32_t(skill->Icon);
        if (skill->Type == 2) {
          rightClickUse_ = 0;
          actionFlag_ = 0;
        }
      }
    }
  }
  tooltips_.clear();
  RD_CATCH("RDItemCtrlCL::SetItem")
}

void RDItemCtrlCL::SetItemDataAutoManager(bool own) {
  RD_TRY
  if (own && !ownsData_) {
    auto* record = new ItemGUIDataCL();
    SetItem(record);
    // Claimed after SetItem. Set earlier, the flag would make SetItem delete the borrowed record
    // that was bound before.
    ownsData_ = true;
  } else if (!own && ownsData_) {
    ItemGUIData* owned = data_;
    // Cleared before SetItem(nullptr), which would otherwise delete the record itself and leave
    // the delete below to free it twice.
    ownsData_ = false;
    SetItem(nullptr);
    delete owned;
  }
  RD_CATCH("RDItemCtrlCL::SetItemDataAutoManager")
}

void RDItemCtrlCL::SetFrameImages(uint32_t topLeft, uint32_t top, uint32_t topRight, uint32_t left, uint32_t centre,
                                  uint32_t right, uint32_t bottomLeft, uint32_t bottom, uint32_t bottomRight,
                                  int32_t extra) {
  // The ids go in reading order, row by row; extra is not used.
  const uint32_t ids[9] = {topLeft, top, topRight, left, centre, right, bottomLeft, bottom, bottomRight};
  SetBackFrame(ids);
}

void RDItemCtrlCL::SetBackFrame(const uint32_t ids[9]) {
  if (!frame_) {
    // The tenth entry is set once here and the copy below leaves it alone. Once frame_ exists,
    // DrawM prefers it to backImage_.
    frame_ = std::make_unique<std::array<uint32_t, 10>>();
    (*frame_)[9] = uint32_t(-1);
  }
  std::copy(ids, ids + 9, frame_->begin());
}

void RDItemCtrlCL::SetRefineEffect(uint32_t imageId, float scale) {
  refineImage_ = imageId;
  refineScale_ = scale;
}

// Moves the pulse on by one step per call that draws, so its speed follows the drawing rate: from
// 0 to 255 takes 51 draws. An item outside the wear list neither draws nor steps. The scale and
// sprite centre in force apply, which lets DrawIcon lay the pulse exactly over the icon.
void RDItemCtrlCL::DrawWearWarning(ICanvas* canvas, uint32_t imageId, int32_t x, int32_t y) {
  RD_TRY
  ItemGUIDataCL* record = GetRecord();
  if (canvas == nullptr || record == nullptr)
    return;
  const EquipWearRecord* wear = nullptr;
  for (const EquipWearRecord& entry : GameItemData::GetInstance()->GetEquipWearList()) {
    // Matched by ItemGUID, not by the template's ObjID, so two items of one template keep their
    // own wear.
    if (entry.itemId == record->ItemGUID) {
      wear = &entry;
      break;
    }
  }
  if (wear == nullptr)
    return;
  // Up to a maximum of 8000 the red limit is fixed: 1000 left is red, 1001 yellow. Above that it
  // is a tenth, the limit itself excluded: of 20000, 1999 is red and 2000 yellow.
  const bool red = wear->maxDur <= 8000 ? wear->dur <= 1000 : wear->dur < wear->maxDur / 10;
  // The two colours carry no alpha, so the pulse fills the top byte; wearAlpha_ must stay within 0
  // to 255 for that. An alpha of 125 with red gives 0x7DFF0000.
  const uint32_t colour = (uint32_t(wearAlpha_) << 24) | (red ? kWearRed : kWearYellow);
  PushAdditive(canvas);
  canvas->DrawImageEx(x, y, imageId, colour, 0);
  canvas->SpriteFlush();
  PopAdditive(canvas);
  if (wearRising_) {
    wearAlpha_ += 5;
    if (wearAlpha_ >= 255) {
      wearAlpha_ = 255;
      wearRising_ = false;
    }
  } else {
    wearAlpha_ -= 5;
    if (wearAlpha_ <= 0) {
      wearAlpha_ = 0;
      wearRising_ = true;
    }
  }
  RD_CATCH("RDItemCtrlCL::DrawWearWarning")
}

bool RDItemCtrlCL::DrawM(ICanvas* canvas) {
  RD_TRY
  if (canvas == nullptr)
    return false;
  if (overlayMode_ != 0) {
    // Only the overlay, at its place given in the parent's coordinates.
    if (overlayImage_ != 0) {
      // Drawing is relative to the cell, so its own place is taken off: overlayX_ 120 in a cell at
      // x 100 draws at 20.
      const int32_t ox = overlayX_ - x_, oy = overlayY_ - y_;
      canvas->DrawImage(ox, oy, uint32_t(overlayImage_), 0);
      // Drawn now: a later control's blend state must not reach it.
      canvas->SpriteFlush();
      DrawWearWarning(canvas, uint32_t(overlayImage_), ox, oy);
    }
    return RDWnd2DImageCL::DrawM(canvas);
  }
  ItemGUIDataCL* record = GetRecord();
  if (record == nullptr)
    return RDWnd2DImageCL::DrawM(canvas);
  const RDPoint offset = GetDrawPos();
  // A closed slot shows the closed image in place of all the layers below, whatever the record
  // holds.
  if (record->Open == 0) {
    canvas->DrawImage(offset.x, offset.y, kClosedSlotImage, 0);
    canvas->SpriteFlush();
    return RDWnd2DImageCL::DrawM(canvas);
  }
  if (frame_) {
    DrawGrid(canvas, width_, height_, frame_->data());
  } else if (backImage_ != 0 && canvas->GetTexture(uint32_t(backImage_))) {
    canvas->DrawImage(0, 0, uint32_t(backImage_), 0);
  }
  // Painted from back to front, later layers over earlier ones. Icon, glow and sweep start from
  // GetDrawPos(); background, marks, count and hover light keep fixed places in the cell.
  DrawIcon(canvas, *record);
  DrawRefine(canvas);
  DrawMarks(canvas, *record);
  DrawCoolDown(canvas, *record);
  if (markImage_ != 0)
    canvas->DrawImage(-16, -16, kMarkImage, 0);
  DrawHover(canvas);
  return RDWnd2DImageCL::DrawM(canvas);
  RD_CATCH("RDItemCtrlCL::DrawM")
}

void RDItemCtrlCL::DrawIcon(ICanvas* canvas, ItemGUIDataCL& record) {
  uint32_t icon = record.IconID;
  if (icon == 0)
    return;
  RDSmartPtr<ITexture> texture = canvas->GetTexture(icon);
  if (!texture) {
    icon = kMissingIconImage;
    texture = canvas->GetTexture(icon);
  }
  // Also keeps the divisions by the texture size below from dividing by zero.
  if (!texture || texture->GetWidth() <= 0 || texture->GetHeight() <= 0)
    return;
  const int32_t tw = texture->GetWidth(), th = texture->GetHeight();
  const RDPoint offset = GetDrawPos();
  const int32_t cx = offset.x + width_ / 2, cy = offset.y + height_ / 2;
  const bool gray = IsGray();
  // The icon is placed by its centre, so scaling keeps it in the middle: a 64-pixel texture in a
  // 48-pixel cell gets scale 0.75 and sprite centre 32, the centre being counted in texture
  // pixels.
  canvas->SetScale(float(width_) / float(tw), float(height_) / float(th));
  canvas->SetScaleEnabled(1);
  canvas->SetSpriteCenter(float(tw / 2), float(th / 2), 0.0f);
  if (gray) {
    canvas->SetPixelShader(ShaderCodeFactory::Instance()->GetPixelShader(kGrayShaderKind));
    canvas->SetShaderFloat(kGrayRate, 1.0f);
  }
  // The texture in hand is drawn as it is: no second look-up by id.
  if (record.Kind == uint32_t(kItemKind)) {
    // A used-up or locked item is translucent and has no wear pulse. For others the pulse must
    // come before ResetSprite, while the icon's scale and centre still hold.
    if (record.Count == 0 || record.lock != 0) {
      canvas->DrawTexture(cx, cy, texture, kTranslucent, 0);
    } else {
      canvas->DrawTexture(cx, cy, texture, 0xFFFFFFFFu, 0);
      if (!gray)
        DrawWearWarning(canvas, icon, cx, cy);
    }
  } else if (record.Kind == uint32_t(kSkillKind)) {
    canvas->DrawTexture(cx, cy, texture, 0xFFFFFFFFu, 0);
  }
  // Flushed before scale and shader go back, or the waiting icon would be drawn without them.
  canvas->SpriteFlush();
  ResetSprite(canvas);
  if (gray)
    canvas->SetPixelShader(nullptr);
}

// Draws the glow centred on the cell at refineScale_ times its own size. Unlike the icon it is not
// fitted to the cell, so it can reach past the edges.
void RDItemCtrlCL::DrawRefine(ICanvas* canvas) {
  if (refineImage_ == 0)
    return;
  RDSmartPtr<ITexture> texture = canvas->GetTexture(refineImage_);
  if (!texture)
    return;
  const RDPoint offset = GetDrawPos();
  canvas->SetSpriteCenter(float(texture->GetWidth() / 2), float(texture->GetHeight() / 2), 0.0f);
  canvas->SetScale(refineScale_, refineScale_);
  canvas->SetScaleEnabled(1);
  canvas->DrawTexture(offset.x + width_ / 2, offset.y + height_ / 2, texture, 0xFFFFFFFFu, 0);
  canvas->SpriteFlush();
  ResetSprite(canvas);
}

void RDItemCtrlCL::DrawMarks(ICanvas* canvas, ItemGUIDataCL& record) {
  if (record.Kind != uint32_t(kItemKind))
    return;
  if (record.lock != 0) {
    // The outline colour belongs to the canvas, so the old one is put back after this text.
    const uint32_t saved = canvas->GetTextOutlineColour();
    canvas->SetTextOutlineColour(0xFF000000u);
    canvas->DrawText(6, 10, "锁定", kMarkTextColour);
    canvas->SetTextOutlineColour(saved);
    canvas->SpriteFlush();
  }
  const int32_t itemClass = record.GetItemClass();
  if ((record.Count == 0 || record.lock != 0) && (itemClass == 4 || itemClass == 5))
    canvas->DrawText(6, 10, "售完", kMarkTextColour);
  if (stackable_ && showCount_ != 0 && record.Count != 0 && record.Count != kNoCount) {
    // Room for the largest 32-bit count, ten digits, and the terminator.
    char digits[12];
    const int length = std::snprintf(digits, sizeof(digits), "%u", record.Count);
    // Starts 7 further left per digit so the right end stays put: "5" starts at 23, "42" at 16,
    // and three or more digits at 9.
    const int32_t x = length == 1 ? 23 : length == 2 ? 16 : 9;
    canvas->DrawText(x, 20, digits, kCountColour);
  }
}

// Works out the sweep from the clock at each draw instead of counting frames. With showCoolDown_
// off it returns first and leaves the record's Cooling as it is.
void RDItemCtrlCL::DrawCoolDown(ICanvas* canvas, ItemGUIDataCL& record) {
  if (showCoolDown_ == 0)
    return;
  if (record.Cooling != 0 && record.CoolTime != 0) {
    // In 64 bits: a long cool-down never wraps back to an early frame.
    const uint64_t elapsed = uint32_t(GetLogicClock() - record.CoolStart);
    // CoolTime is nonzero by the test above. A CoolTime of 5000 with 2500 elapsed gives 50.
    const uint64_t percent = elapsed * 100u / record.CoolTime;
    if (percent >= 100) {
      coolDownPercent_ = -1;
      record.Cooling = 0;
    } else {
      coolDownPercent_ = int32_t(percent);
    }
  } else {
    // A record whose cool-down is not running shows none, whatever the
    // record bound before showed.
    coolDownPercent_ = -1;
  }
  if (coolDownPercent_ >= 0) {
    const RDPoint offset = GetDrawPos();
    // Percent 50 picks frame 50 * 38 / 100 = 19; 99, the highest that gets here, picks 37, the
    // last of the 38 frames.
    canvas->DrawImage(offset.x, offset.y, kSweepFirstImage + uint32_t(coolDownPercent_ * kSweepFrames / 100), 0);
    canvas->SpriteFlush();
  }
}

void RDItemCtrlCL::DrawHover(ICanvas* canvas) {
  if (slotMouseIn_ == 0 || overlayMode_ != 0 || hoverLight_ == 0)
    return;
  PushAdditive(canvas);
  canvas->DrawImage(0, 0, uint32_t(hoverImage_), 0);
  canvas->SpriteFlush();
  PopAdditive(canvas);
}

// Works from the record's present content, since a window may refill a bound record without
// calling SetItem again, as TurnMagicBox does. An emptied record loses its tips.
void RDItemCtrlCL::UpDatedataM() {
  RD_TRY
  overlayImage_ = 0;
  ItemGUIDataCL* record = GetRecord();
  CDBManager* db = CDBManager::Instance();
  const ItemRecord* item = record != nullptr && record->ObjID != 0 ? db->FindItem(record->ObjID) : nullptr;
  if (overlayMode_ != 0)
    overlayImage_ = item != nullptr ? item->BigIcon : overlaySourceImage_;
  if (record != nullptr && record->ObjID == 0)
    tooltips_.clear();
  if (record != nullptr && record->Kind == uint32_t(kItemKind) && item != nullptr && item->Stack > 1)
    stackable_ = true;
  RDWnd2DItemCtrl::UpDatedataM();
  RD_CATCH("RDItemCtrlCL::UpDatedataM")
}

void RDItemCtrlCL::ShowTip() {
  RD_TRY
  if (!tooltips_.empty())
    return;
  ItemGUIDataCL* record = GetRecord();
  if (record == nullptr)
    return;
  if (record->Kind == uint32_t(kItemKind))
    BuildItemTip();
  else if (record->Kind == uint32_t(kSkillKind))
    BuildSkillTip();
  RD_CATCH("RDItemCtrlCL::ShowTip")
}

// Gathers the bound record and the equipped items to compare it with, lets a script build one tip
// for each, evens out the heights and has PlaceTips set them side by side. The bound record comes
// first, which PlaceTips relies on.
void RDItemCtrlCL::BuildItemTip() {
  RD_TRY
  CDBManager* db = CDBManager::Instance();
  ItemStoreHost* host = ItemStoreHost::Get();
  ItemGUIDataCL* record = GetRecord();
  if (db->GetItemTable() == nullptr || host == nullptr || !host->HasLocalPlayer() || record == nullptr)
    return;
  const ItemRecord* item = db->FindItem(record->ObjID);
  if (item == nullptr)
    return;
  std::vector<ItemGUIDataCL*> shown{record};
  bool ownEquipped = false;
  if (record->GetItemClass() == 3) {
    const ItemEntity* entity = GameItemData::GetInstance()->GetItemInfoByID(record->ItemGUID);
    ownEquipped = entity != nullptr && entity->OwnerID == host->GetLocalPlayerId();
  }
  if (!ownEquipped && item->Type == 1 && item->SubType != 5 && CompareTipsOn()) {
    ItemGUIDataCL* equipped = ItemGUIDataStore::GetInstance()->GetEquipSlots();
    for (int i = 0; i < ItemGUIDataStore::kEquipCount; ++i) {
      ItemGUIDataCL& slot = equipped[i];
      if (!slot.IsValid())
        continue;
      const ItemRecord* other = db->FindItem(slot.ObjID);
      // Each equipped item of the same SubType is added, so two matching slots give three tips in
      // all.
      if (other != nullptr && other->SubType == item->SubType)
        shown.push_back(&slot);
    }
  }
  // Scripts and tip handlers run below; they may drop this cell's tips or
  // delete the cell itself, which its handle tells.
  const uint32_t self = GetHandle();
  const size_t first = tooltips_.size();
  int32_t tallest = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    GUITip* raw = new GUITip(this);
    if (raw == nullptr)
      break; // the tip pool is full
    std::shared_ptr<GUITip> tip(raw);
    const ItemGUIDataCL& entry = *shown[i];
    tip->SetLayoutFunction("tipLayoutFunctionProp");
    tip->SetParamUInt64("GUID", entry.ItemGUID);
    tip->SetParamInt("ITEMID", entry.ObjID);
    // The record's ItemSlot handle: scripts hand it back to the item-data
    // functions, which refuse numbers of records gone.
    tip->SetParamUInt("GUIDATA", entry.GetHandle());
    tip->SetParamInt("ENTITY", entry.ItemGUID >= 4294967295ull ? 1 : 0);
    tip->BuildContent(RDGetUICanvas());
    // When the cell is gone its members are freed memory, so the method leaves without touching
    // them; the shared_ptr releases the tip.
    if (RDWndBaseCL::FromHandle(self) != this)
      return;
    tallest = std::max(tallest, tip->GetHeight());
    tip->SetLayoutTimer(uint32_t(i), int32_t(kTipRefreshMs));
    tooltips_.push_back(std::move(tip));
  }
  // Also catches a script having emptied tooltips_: PlaceTips reads tooltips_[first] and needs at
  // least one tip there.
  if (tooltips_.size() <= first)
    return;
  // Heights are evened before placing, because PlaceTips derives y from the first tip's height.
  if (LuaHelp::GetLuaGlobal<bool>("TipCmpSameHeight", true))
    for (size_t i = first; i < tooltips_.size(); ++i)
      tooltips_[i]->SetSize(tooltips_[i]->GetWidth(), tallest);
  PlaceTips(first);
  RD_CATCH("RDItemCtrlCL::BuildItemTip")
}

void RDItemCtrlCL::PlaceTips(size_t first) {
  const int32_t margin = LuaHelp::GetLuaGlobal<int>("TipMarginX", 1);
  const size_t count = tooltips_.size() - first;
  int64_t total = 0;
  for (size_t i = first; i < tooltips_.size(); ++i)
    total += tooltips_[i]->GetWidth() + (i > first ? margin : 0);
  if (count > 1)
    tooltips_[first]->SetHighlighted(true);
  const RDPoint cell = GetPosInScreenM(0, 0);
  ICanvas* canvas = RDGetUICanvas();
  const int64_t logicWidth = canvas != nullptr ? canvas->GetLogicWidth() : INT32_MAX;
  int64_t x = int64_t(cell.x) + width_;
  int64_t y = int64_t(cell.y) + height_ - tooltips_[first]->GetHeight();
  bool reversed = false;
  // Without room on the right the row goes left of the cell, in reverse order, so the bound item's
  // tip still touches it. With a cell at x 900, 48 wide, a logic width of 1024, tips of 200 and
  // 180 and margin 1, 948 + 381 is too far; the row starts at 519 and its last tip, the first
  // built, ends at 900.
  if (x + total > logicWidth) {
    x = int64_t(cell.x) - total;
    reversed = true;
  }
  if (x < 0)
    x = 0;
  // The tip's bottom was level with the cell's; this lifts it to the cell's top. For a cell at y
  // 500, 20 high, and a tip of 200, y goes from 320 to 300. Without room above, the tips go below
  // the cell.
  if (height_ < kLowCellHeight) {
    y -= height_;
    if (y < 0)
      y = int64_t(cell.y) + height_;
  } else if (y < 0) {
    y = 0;
  }
  for (size_t n = 0; n < count; ++n) {
    GUITip& tip = *tooltips_[reversed ? tooltips_.size() - 1 - n : first + n];
    tip.SetPos(int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)), int32_t(std::clamp<int64_t>(y, 0, INT32_MAX)));
    x += tip.GetWidth() + margin;
  }
}

// Builds a single tip without comparison or a PlaceTips call. The handle is read before the script
// runs, as in BuildItemTip, and the tip joins tooltips_ only if the cell still exists.
void RDItemCtrlCL::BuildSkillTip() {
  RD_TRY
  CDBManager* db = CDBManager::Instance();
  ItemGUIDataCL* record = GetRecord();
  if (record == nullptr || db->FindSkill(record->ObjID) == nullptr)
    return;
  GUITip* raw = new GUITip(this);
  if (raw == nullptr)
    return;
  std::shared_ptr<GUITip> tip(raw);
  tip->SetLayoutFunction("tipLayoutFunctionSkill");
  tip->SetParamInt("SKILLID", record->ObjID);
  tip->SetParamInt("ENABLE", IsGray() ? 0 : 1);
  const uint32_t self = GetHandle();
  tip->BuildContent(RDGetUICanvas());
  if (RDWndBaseCL::FromHandle(self) != this)
    return;
  tooltips_.push_back(std::move(tip));
  RD_CATCH("RDItemCtrlCL::BuildSkillTip")
}
