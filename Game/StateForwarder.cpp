/*
 * Passes calls made through the state seam on to the singletons that own the data. The table loads
 * run the base form first and then the real store. The channel chat handler also starts with the
 * base form, then finds the chat history step by step through the window seam and adds the line
 * there.
 */
#include "Game/StateForwarder.h"

#include <cstring>
#include <string>

#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/CChatFaceDataMgr.h"
#include "Game/Data/CMonsterNPCDataMgr.h"
#include "Game/Data/CRegionDataMgr.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/UserGuideMgr.h"
#include "Game/GameMain.h"
#include "Game/GameToServer/CClientCS.h"
#include "Game/Seams/WindowManagerSeam.h"

void StateForwarder::GameItemData_SetNeedUpdate() { GameItemData::GetInstance()->SetNeedUpdate(); }

void StateForwarder::GameMain_SetFadeIn(int32_t on) { GameMain::GetInstance()->SetFadeIn(on); }

void StateForwarder::ItemGUIDataStore_ClearData() { ItemGUIDataStore::GetInstance()->ClearData(); }

void StateForwarder::ItemGUIDataStore_ResetAll(bool noSend) { ItemGUIDataStore::GetInstance()->ResetAll(noSend); }

void StateForwarder::GameItemData_ResetData() { GameItemData::GetInstance()->ResetData(); }

uint16_t StateForwarder::ItemGUIDataStore_GetShortcutData(int32_t index) {
  // Checked before the store is touched, so an index outside the record reads as 0.
  if (index < 0 || index >= ItemGUIDataStore::kShortcutCount)
    return 0;
  return ItemGUIDataStore::GetInstance()->GetShortcutData()[index];
}

void StateForwarder::CRegionDataMgr_Load() {
  // The qualified name calls the base form directly; an unqualified call would land in this
  // override again and never end.
  StateForm::CRegionDataMgr_Load();
  CRegionDataMgr::GetInstance()->Load();
}

void StateForwarder::CMonsterNPCDataMgr_Load() {
  StateForm::CMonsterNPCDataMgr_Load();
  CMonsterNPCDataMgr::GetInstance()->Load();
}

void StateForwarder::UserGuideMgr_Load(const std::string& path) {
  StateForm::UserGuideMgr_Load(path);
  UserGuideMgr::GetInstance()->Load(path);
}

void StateForwarder::CChatFaceDataMgr_Load() {
  StateForm::CChatFaceDataMgr_Load();
  CChatFaceDataMgr::GetInstance()->Load();
}

void StateForwarder::CChatDataMgr_OnChannelChat(const void* record) {
  StateForm::CChatDataMgr_OnChannelChat(record);
  const auto* m = static_cast<const CClientCS::ChannelChatNtf*>(record);
  // The base form has already had the call, so a null record still reaches it but shows nothing.
  if (!m)
    return;
  WindowManagerSeam& windows = Seams::WindowManager();
  GameMainInterface* hud = windows.GUIFormManager_GetGameMainInterface();
  ChatWindow* chat = hud ? windows.GameMainInterface_GetChatWindow(hud) : nullptr;
  // A dynamic_cast of null gives null, so a missing display, a missing window and a control of
  // another type all end at the one check below.
  auto* history = dynamic_cast<RDWnd2DRichEditCL*>(chat ? windows.ChatWindow_GetChatContentRE(chat) : nullptr);
  if (!history)
    return;
  // strnlen stops at the field's size, so a name that fills the field without a closing zero is
  // not read past its end.
  const std::string speaker(m->chat.text1, strnlen(m->chat.text1, sizeof m->chat.text1));
  const std::string text(m->chat.text2, strnlen(m->chat.text2, sizeof m->chat.text2));
  history->AddString((speaker + ": " + text).c_str());
  history->EndLine(true);
}
