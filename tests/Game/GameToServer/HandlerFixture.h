#pragma once
// What the handler tests of the game's messages share: the game's nine
// handler objects behind a router of their own, the window manager's
// logging form installed (a local player id of the test's choosing), and
// every reported seam call recorded in order as "call <Class>::<Operation>
// <args>" (UTF-8). Payloads are written byte by byte (WireBytes.h).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/GameToServer/ProtocolRouter.h"
#include "Game/Seams/SeamCall.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "Platform/Os/TextCodec.h"
#include "WireBytes.h"

class HandlerTestWindows : public WindowManagerForm {
public:
  uint64_t selfId = 0;
  uint64_t Tools_GetPlayerSelfGUID() override { return selfId; }

  // The parts of open windows (skill bar, chat window, title page) exist
  // when set. Each is still reported.
  bool partsPresent = false;
  SkillBar* GameMainInterface_GetSkillBar(GameMainInterface* hud) override {
    WindowManagerForm::GameMainInterface_GetSkillBar(hud);
    return partsPresent ? Dummy<SkillBar>() : nullptr;
  }
  ChatWindow* GameMainInterface_GetChatWindow(GameMainInterface* hud) override {
    WindowManagerForm::GameMainInterface_GetChatWindow(hud);
    return partsPresent ? Dummy<ChatWindow>() : nullptr;
  }
  PlayerTitle* RoleEquiment_GetPlayerTitle(RoleEquiment* window) override {
    WindowManagerForm::RoleEquiment_GetPlayerTitle(window);
    return partsPresent ? Dummy<PlayerTitle>() : nullptr;
  }

  // The quick-bar slots the item slot store answers, and the shortcut keys
  // it was given last.
  struct QuickBarSlot {
    bool set = false;
    uint8_t kind = 0;
    uint16_t value = 0;
    uint64_t id = 0;
  };
  QuickBarSlot quickBar[10];
  std::vector<uint16_t> shortcutKeys;
  bool ItemGUIDataStore_GetQuickBarSlot(int32_t slot, uint8_t& kind, uint16_t& value, uint64_t& id) override {
    WindowManagerForm::ItemGUIDataStore_GetQuickBarSlot(slot, kind, value, id);
    if (slot < 0 || slot >= 10 || !quickBar[slot].set)
      return false;
    kind = quickBar[slot].kind;
    value = quickBar[slot].value;
    id = quickBar[slot].id;
    return true;
  }
  void ItemGUIDataStore_SetShortcutKeys(const std::vector<uint16_t>& keys) override {
    WindowManagerForm::ItemGUIDataStore_SetShortcutKeys(keys);
    shortcutKeys = keys;
  }

private:
  // A stand-in address the handlers only pass back to the seam.
  template <class T>
  T* Dummy() {
    return reinterpret_cast<T*>(&dummy_);
  }
  int dummy_ = 0;
};

class HandlerTest : public testing::Test {
protected:
  void SetUp() override {
    Seams::InstallWindowManager(&windows);
    SetSeamCallSink([this](const std::string& line, bool quiet) {
      if (!quiet)
        calls.push_back(line);
    });
    router_ = std::make_unique<ProtocolRouter>(ProtocolRouter::GameHandlers());
  }
  void TearDown() override {
    router_.reset();
    SetSeamCallSink(nullptr);
    Seams::InstallWindowManager(nullptr);
  }

  void Send(const WireBytes& payload) { router_->Dispatch(payload.bytes().data(), static_cast<int>(payload.size())); }
  // The calls of one payload.
  std::vector<std::string> CallsOf(const WireBytes& payload) {
    calls.clear();
    Send(payload);
    return calls;
  }
  static std::string Utf8(const std::string& gbk) { return Os::Utf8FromGbk(gbk); }

  HandlerTestWindows windows;
  std::vector<std::string> calls;

private:
  std::unique_ptr<ProtocolRouter> router_;
};
