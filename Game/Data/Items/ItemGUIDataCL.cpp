/*
 * Carries out what a slot cell does: it checks whether the cell holds something, passes its use to
 * the host and times its cool-down. A click goes through TryUse, which checks the cursor, to Use,
 * which picks item or skill by Kind. In the other direction the observer hub reports a used skill
 * to OnSkillUsed, which decides whether this cell is concerned and stamps the start through
 * StartCoolDown.
 */
#include "Game/Data/Items/ItemGUIDataCL.h"

#include "Core/Util/LogicClock.h"
#include "Game/Data/Items/ItemStoreHost.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "data/DBManager/DBManager.h"

ItemGUIDataCL::ItemGUIDataCL() {
  Seams::ItemWindows().ObserverMgr_AddItemUseObserver(this);
  registered_ = true;
}

ItemGUIDataCL::ItemGUIDataCL(const ItemGUIDataCL& other) : ItemGUIData(), GameItemUseObserver() { Assign(other); }

ItemGUIDataCL::~ItemGUIDataCL() {
  if (registered_)
    Seams::ItemWindows().ObserverMgr_RemoveItemUseObserver(this);
}

ItemGUIDataCL& ItemGUIDataCL::Assign(const ItemGUIDataCL& other) {
  ItemGUID = other.ItemGUID;
  IconID = other.IconID;
  Kind = other.Kind;
  ObjID = other.ObjID;
  AuxCode = other.AuxCode;
  Count = other.Count;
  Open = other.Open;
  UserFlag = other.UserFlag;
  Pos = other.Pos;
  CoolTime = other.CoolTime;
  CoolStart = other.CoolStart;
  Cooling = other.Cooling;
  lock = other.lock;
  UserIndex = other.UserIndex;
  UserGUID = other.UserGUID;
  UserFlag2 = other.UserFlag2;
  return *this;
}

// The ranges do not overlap, so the order of the tests is free. Positions outside them, such as
// the warehouse's 222, give 0.
int32_t ItemGUIDataCL::ItemClassOf(int32_t pos) {
  if (pos >= 100000 && pos <= 100010)
    return 2;
  if (pos >= 300100 && pos <= 300125)
    return 4;
  if (pos >= 300200 && pos <= 300225)
    return 5;
  if (pos >= 22 && pos <= 221)
    return 1;
  if (pos >= 1 && pos <= 17)
    return 3;
  return 0;
}

int32_t ItemGUIDataCL::GetItemClass() { return ItemClassOf(Pos); }

bool ItemGUIDataCL::IsValid() {
  if (Kind == 1) {
    // A skill-bar cell stands for a template, not for one item, so it turns invalid when the
    // refresh finds none left and sets Count to 0.
    if (GetItemClass() == 2)
      return ObjID != 0 && Count != 0;
    return ItemGUID != 0;
  }
  if (Kind == 2)
    return ObjID != 0;
  return false;
}

// Count becomes 0 here, although a new record starts with 1.
void ItemGUIDataCL::Clear() {
  ItemGUID = 0;
  IconID = 0;
  ObjID = 0;
  Count = 0;
  UserGUID = 0;
  UserFlag2 = 0;
  AuxCode = -1;
  UserIndex = -1;
}

// The low half alone must exceed 100000: 100000 is no instance and 100001 is one. Any id with a
// high half passes, however small its low half.
bool ItemGUIDataCL::IsItemInstanceId(uint64_t id) { return (id >> 32) != 0 || uint32_t(id) > 100000u; }

bool ItemGUIDataCL::HasItemGUID() const { return IsItemInstanceId(ItemGUID); }

void ItemGUIDataCL::Use() {
  if (lock)
    return;
  ItemStoreHost* host = ItemStoreHost::Get();
  if (!host || !host->HasLocalPlayer())
    return;
  // Any Kind other than 1 is cast as a skill.
  if (Kind == 1)
    host->UseItem(ItemGUID);
  else
    host->UseSkill(ObjID, 0);
}

void ItemGUIDataCL::TryUse() {
  if (lock)
    return;
  ItemStoreHost* host = ItemStoreHost::Get();
  if (host && host->GetCursorBaseType() == 0)
    Use();
}

const char* ItemGUIDataCL::GetTemplateText() {
  const ItemRecord* row = CDBManager::Instance()->FindItem(ObjID);
  return row ? row->Desc : nullptr;
}

const char* ItemGUIDataCL::GetTemplateText2() {
  const ItemRecord* row = CDBManager::Instance()->FindItem(ObjID);
  return row ? row->Brief : nullptr;
}

// A sweep already running starts again from the present clock reading.
void ItemGUIDataCL::StartCoolDown(uint32_t length) {
  Cooling = 1;
  CoolTime = length;
  CoolStart = GetLogicClock();
}

void ItemGUIDataCL::OnSkillUsed(uint16_t skill, uint16_t chain, uint32_t cd, uint32_t chainCd) {
  CDBManager* db = CDBManager::Instance();
  if (Kind == 1) {
    const ItemRecord* item = db->FindItem(ObjID);
    if (!item || item->SkillId != skill)
      return;
    const SkillRecord* used = db->FindSkill(skill);
    // An item cell takes its length from the skill table, not from the cd passed in.
    if (used && used->CD != 0)
      StartCoolDown(uint32_t(used->CD));
    return;
  }
  const SkillRecord* own = db->FindSkill(ObjID);
  if (!own)
    return;
  // The same skill is tested first, so the cell of the used skill gets cd and never the chain's
  // length; other skills of the chain get chainCd.
  if (ObjID == skill) {
    if (own->CD != 0)
      StartCoolDown(cd);
  } else if (own->Chain == chain && own->ChainCD != 0) {
    StartCoolDown(chainCd);
  }
}
