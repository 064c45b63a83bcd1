#pragma once
// The minimised private chats at the right edge. A panel of the heads-up display,
// made by GameMainInterface with itself as parent. It has no layout: its
// controls are made in code: five name buttons "Btn_0" (lowest) to "Btn_4"
// and two scroll buttons shown once there are more than five names (the
// newest then lowest). A name with unread messages blinks every 500 ms; a
// click on a name brings its chat window back through the friend store.
// The friend store adds and removes the names; each name is kept once, and
// at most kMaxNames (a new name beyond pushes the oldest out).
// Game thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Game/GUI/Notices/BubbleTooltips.h"

class RDWnd2DButtonCL;

class FriendChatMinWnd : public BubbleImageWindow {
public:
  static constexpr int32_t kSlots = 5;
  static constexpr size_t kMaxNames = 100;
  static constexpr int32_t kBlinkMs = 500;
  static constexpr uint32_t kUpImage = 0x71538986;
  static constexpr uint32_t kDownImage = 0x7153898A;
  static constexpr uint32_t kSlotImage = 0x71538928;

  FriendChatMinWnd(const std::string& name, RDWnd2DBaseCL* parent);
  ~FriendChatMinWnd() override;

  void AddMinimizedChat(const std::string& name);
  void AddUnreadChat(const std::string& name);
  // The names left.
  int32_t RemoveMinimizedChat(const std::string& name);

  void OnUp(EventDataD event);
  void OnDown(EventDataD event);
  void OnSlot(EventDataD event);
  void Blink();

  const std::vector<std::string>& GetNames() const { return names_; }
  const std::vector<std::string>& GetUnread() const { return unread_; }
  RDWnd2DButtonCL* GetSlot(int32_t index) const;
  int32_t GetOffset() const { return offset_; }

private:
  void RefreshStrip();

  RDWnd2DButtonCL* up_ = nullptr;
  RDWnd2DButtonCL* down_ = nullptr;
  std::array<RDWnd2DButtonCL*, kSlots> slots_{};
  int32_t offset_ = 0;
  std::vector<std::string> names_;
  std::vector<std::string> unread_;
};
