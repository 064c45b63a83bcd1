/*
 * Builds the client's long-lived objects in a fixed order and hands each owned one to its seam as
 * a raw pointer, while the unique_ptr members keep ownership. The singletons are only touched, to
 * place their first use here in the order, and are not owned. The destructor saves the chat
 * history, then takes the seams down in the reverse order.
 */
#include "Game/Shell/GlobalObjects.h"

#include "Game/Data/Stores/CFriendChatRecordMgr.h"
#include "Game/Data/WndPosMgr.h"
#include "Game/Downloads/ResourceDownloadMgr.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/Forwarders/LuaWindowForwarder.h"
#include "Game/Forwarders/RoleWindowForwarder.h"
#include "Game/Forwarders/StateForwarder.h"
#include "Game/Forwarders/WindowManagerForwarder.h"
#include "Game/GameToServer/RoleNameMap.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/LoginWindowSeam.h"
#include "Game/Seams/LuaWindowSeam.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Game/Seams/SocialWindowSeam.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WebViewSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "Game/Web/WebBoxSeam.h"

GlobalObjects::GlobalObjects() {
  // The member is a pointer to StateForm, so deleting the forwarder through it relies on a virtual
  // destructor there; the other forwarders depend on their base types in the same way.
  state_ = std::make_unique<StateForwarder>();
  Seams::InstallState(state_.get());
  WndPosMgr::GetInstance();
  windows_ = std::make_unique<WindowManagerForwarder>();
  Seams::InstallWindowManager(windows_.get());
  GUIFormManager::GetInstance();
  login_ = std::make_unique<LoginWindowForm>();
  Seams::InstallLoginWindows(login_.get());
  roleWindows_ = std::make_unique<RoleWindowForwarder>();
  Seams::InstallRoleWindows(roleWindows_.get());
  ResourceDownloadMgr::Instance();
  luaWindows_ = std::make_unique<LuaWindowForwarder>();
  Seams::InstallLuaWindows(luaWindows_.get());
  itemWindows_ = std::make_unique<ItemWindowForm>();
  Seams::InstallItemWindows(itemWindows_.get());
  webView_ = std::make_unique<WebBoxSeam>();
  Seams::InstallWebView(webView_.get());
  social_ = std::make_unique<SocialWindowForm>();
  Seams::InstallSocialWindows(social_.get());
  // Empty until the first role list.
  RoleNameMap::Instance();
}

GlobalObjects::~GlobalObjects() {
  // The private chat history of the run, whole, before the program ends.
  CFriendChatRecordMgr::GetInstance()->SaveAtExit();
  // Each seam is cleared before its object is deleted, so it does not keep a pointer to freed
  // memory. A new member needs the same pair here, at the mirrored place.
  Seams::InstallSocialWindows(nullptr);
  social_.reset();
  Seams::InstallWebView(nullptr);
  webView_.reset();
  Seams::InstallItemWindows(nullptr);
  itemWindows_.reset();
  Seams::InstallLuaWindows(nullptr);
  luaWindows_.reset();
  Seams::InstallRoleWindows(nullptr);
  roleWindows_.reset();
  Seams::InstallLoginWindows(nullptr);
  login_.reset();
  Seams::InstallWindowManager(nullptr);
  windows_.reset();
  Seams::InstallState(nullptr);
  state_.reset();
}
