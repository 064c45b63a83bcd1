#pragma once
// The skill book's key chooser (layout "SkillHotKey"), a child of the book
// named "SkillHotKey" whose parameter is the skill it binds: sixteen key
// buttons "Key0" to "Key15" and the tip "为技能《 <name> 》设置快捷键".
// A key k other than 8 takes the skill off its first key and puts it on
// key k, whatever key k held; key 8 takes it off every key. The choice
// changes the item store's shortcut record only (the book sends it when it
// closes), redraws the book's key buttons and closes the chooser. Game
// thread only.
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class SkillHotKey : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kKeys = 16;
  static constexpr int32_t kClearKey = 8;
  static constexpr uint32_t kTipColour = 0xFFB7A191u;
  static constexpr uint32_t kNameColour = 0xFF5B8C39u;

  SkillHotKey(const std::string& name, RDWnd2DBaseCL* parent);
  ~SkillHotKey() override = default;

  void UpDatedataM() override;
  void SetSkillImage(uint32_t imageId);
  void Key_OnLButtonUp(EventDataD event);
  void Close_OnLButtonUp(EventDataD event);

  // Binds `skill` to `key` in the sixteen entries as the key buttons do.
  static void Bind(uint16_t* entries, uint16_t skill, int32_t key);
};
