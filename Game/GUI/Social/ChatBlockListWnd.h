#pragma once
// The chat block list (window and layout "ChatBlockListWnd"): the blocked
// names in a list, an add button that asks for a name through the input
// box (purpose 20, which calls AddToChatBlockList while this window is
// open) and a delete button for the selected row. It stands on the chat
// panel (its bottom at the panel's top), is draggable and closed by Esc;
// the names stay in ChatBlockListMgr when it closes. A control the layout
// lacks is skipped. Game thread only; failures follow the catch-all
// convention ("ChatBlockListWnd::<operation>").
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class RDWnd2DListBoxCL;

class ChatBlockListWnd : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kNameChars = 14;
  static constexpr uint32_t kTopStyle = 0x100;

  explicit ChatBlockListWnd(const std::string& name);
  ~ChatBlockListWnd() override;

  // False for the player's own name or one already blocked (nothing is
  // shown either way); else blocked and listed.
  bool AddToChatBlockList(const std::string& name);
  // A picture the canvas has gives the window its size; another leaves the
  // size and draws none.
  void SetImageID(uint32_t id) override;
  bool DrawM(ICanvas* canvas) override;
  uint32_t GetImageID() const { return imageId_; }

  void CloseBtn_OnLButtonUp(EventDataD event);
  void AddBtn_OnLButtonUp(EventDataD event);
  void DeleteBtn_OnLButtonUp(EventDataD event);

private:
  uint32_t imageId_ = 0;
  RDWnd2DListBoxCL* list_ = nullptr;
};
