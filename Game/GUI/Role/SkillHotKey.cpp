/*
 * Lets the player pick a shortcut key for one skill and writes the choice into the item store's
 * shortcut entries. The constructor gives each key button its index as parameter and hooks the
 * clicks; the window's own parameter names the skill. A click passes both to Bind, has the open
 * skill book redraw its key buttons from the changed entries, and then closes the chooser.
 * UpDatedataM writes the coloured tip once a skill is known.
 */
#include "Game/GUI/Role/SkillHotKey.h"

#include <cstdio>
#include <string>

#include "Core/Canvas/ICanvas.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Role/RoleSkill.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/SkillRecords.h"

namespace {

constexpr uint32_t kChooserTipStyle = 64;
constexpr char kChooserTipFont[] = "TitleFont1";
constexpr char kChooserTipBefore[] = "为技能《 ";
constexpr char kChooserTipAfter[] = " 》设置快捷键";

} // namespace

SkillHotKey::SkillHotKey(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadLayout(name);
  CalSize();
  for (int32_t k = 0; k < kKeys; ++k) {
    char keyName[16];
    std::snprintf(keyName, sizeof keyName, "Key%d", k);
    if (auto* key = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(keyName))) {
      // Key_OnLButtonUp reads this index back from the sender, which is how one handler serves all
      // sixteen buttons.
      key->SetParam(uint32_t(k));
      key->AddLButtonUpCB(WndEventCB(this, &SkillHotKey::Key_OnLButtonUp));
    }
  }
  if (auto* image = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("SkillImage")))
    image->SetFitSize(1);
  if (auto* close = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Close")))
    close->AddLButtonUpCB(WndEventCB(this, &SkillHotKey::Close_OnLButtonUp));
  if (auto* tip = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("SkillHotKeyTipRE"))) {
    tip->SetStyleM(kChooserTipStyle);
    tip->SetEnable(false);
  }
  UpDatedataM();
}

// Writes the tip only into an empty edit, so repeated calls do not append it again. With a
// parameter of 0, no skill table or no matching row the edit stays empty, and a later call can
// still fill it.
void SkillHotKey::UpDatedataM() {
  auto* tip = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("SkillHotKeyTipRE"));
  DBTable* table = CDBManager::Instance()->GetSkillTable();
  const SkillRecord* skill = GetParam() != 0 && table != nullptr ? table->FindByKey<SkillRecord>(GetParam()) : nullptr;
  if (tip != nullptr && skill != nullptr && tip->GetTextItemCount() == 0) {
    const uint32_t before = tip->GetCurrentColour();
    // The title face where the canvas has it, else the edit's own.
    ICanvas* canvas = RDGetUICanvas();
    if (canvas != nullptr && canvas->FindFont(kChooserTipFont) != nullptr)
      tip->SetCurFont(kChooserTipFont);
    // The default colour applies to strings added after it, so it is switched before each piece;
    // the colour saved above is put back at the end.
    tip->SetDefaultTextColor(kTipColour);
    tip->AddString(kChooserTipBefore);
    tip->SetDefaultTextColor(kNameColour);
    tip->AddString(skill->Name);
    tip->SetDefaultTextColor(kTipColour);
    tip->AddString(kChooserTipAfter);
    tip->SetDefaultTextColor(before);
  }
  RDWnd2DBaseCL::UpDatedataM();
}

void SkillHotKey::SetSkillImage(uint32_t imageId) {
  if (RDWndBaseCL* image = TryFindChildM("SkillImage"))
    image->SetImageID(imageId);
}

// Works on the array alone. Null entries or a key outside 0 to 15 change nothing, and an entry of
// 0 is a free key.
void SkillHotKey::Bind(uint16_t* entries, uint16_t skill, int32_t key) {
  if (entries == nullptr || key < 0 || key >= kKeys)
    return;
  // The clear key is never bound itself: this branch returns before any entry could receive the
  // skill.
  if (key == kClearKey) {
    for (int32_t k = 0; k < kKeys; ++k)
      if (entries[k] == skill)
        entries[k] = 0;
    return;
  }
  // The old key is freed before the new one is written. With skill 5 on key 0 and skill 7 on key
  // 2, binding 5 to key 2 leaves key 0 at 0 and key 2 at 5, and 7 loses its key. Choosing the key
  // the skill already has clears and refills it; the reverse order would leave it empty.
  for (int32_t k = 0; k < kKeys; ++k)
    if (entries[k] == skill) {
      entries[k] = 0;
      break;
    }
  entries[key] = skill;
}

void SkillHotKey::Key_OnLButtonUp(EventDataD event) {
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  // The entries must change before the book redraws, since its buttons show what is bound. Bind
  // itself copes with a null array.
  Bind(ItemGUIDataStore::GetInstance()->GetShortcutData(), uint16_t(GetParam()), int32_t(event.sender->GetParam()));
  if (RoleSkill* book = GUIFormManager::GetInstance()->GetRoleSkill())
    book->UpdataSkillHotKey();
  CloseM();
}

void SkillHotKey::Close_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event))
    CloseM();
}
