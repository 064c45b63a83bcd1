#pragma once
// What a clicked link of rich text asks for: walk the local player to a map
// cell or to an NPC (across maps by the jump graph), teleport there through
// the game server (form "超链接传送"), close the window showing the link or
// open the achievement window; and whether the player still stands near
// the NPC it talks to, which every NPC-service window asks each frame.
//
// Walk and teleport links share one throttle: a click less than 500 ms of
// the logic clock after the last accepted one is refused with a chat line
// and does not restart the wait (unsigned arithmetic, so the clock's wrap
// is kept).
//
// Numbers of a link (POSX, POSY, NPCID) read as atoi would: leading blanks,
// a sign and the digits that follow; a value outside the signed 32-bit
// range reads 0.
//
// Missing tables, scene, local player or map make an action do nothing.
// Exceptions pass to the caller. Game thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "GUI/GUIStringParse.h"
#include "GUI/src/RDWnd2DRichEditCL.h"

class ItemGUIDataCL;
class RDWndBaseCL;

class HyperLinkHelper {
public:
  // The link form the server teleports with, and its two functions.
  static constexpr const char* kTransferForm = "超链接传送";
  static constexpr const char* kTransferRun = "main";
  static constexpr const char* kTransferBuy = "goumai_xiaoyaoyou";
  static constexpr uint32_t kClickInterval = 500; // ms of the logic clock
  static constexpr int32_t kNearCells = 8;

  using LinkData = GUIStringParse::ControlCode;

  static HyperLinkHelper* GetInstance();

  // The logic-clock time of the last accepted walk or teleport click; 0 at
  // start, shared by every window.
  static uint32_t LastLinkClickTime;

  // Runs the clicked item of the rich edit; `owner` is what a CLOSE link
  // closes (null: nothing to close). Nothing for a null edit or no click.
  void OnLinkClick(RDWnd2DRichEditCL* edit, RDWndBaseCL* owner);
  // The same for one item as the rich edit hands it out: only a clicked
  // (active) item of kind 1 (LINK), 4 (NPCLINK) or 5 (CLOSE) acts.
  void OnLinkItem(const RDWnd2DRichEditCL::RenderItem* item, RDWndBaseCL* owner);
  // A UILINK: WND "成就" opens the achievement window with PARAM.
  void OnUILinkClick(const LinkData* data);
  // Walks; nothing for null data.
  void AutoPathToPos(const LinkData* data);
  void AutoPathToNpc(const LinkData* data);
  // Teleport requests; without a teleport item in the bag the server is
  // asked to sell one instead.
  void TransferToPos(const LinkData* data);
  void TransferToNpc(const LinkData* data);
  // TRANSFER is "1"; false for null data.
  bool IsTransferLink(const LinkData* data) const;
  // Empties `items` and fills it with copies of the bag slots that hold a
  // teleport item, page by page: a page of size 0 ends the walk, a negative
  // size skips the page. True when one was found.
  bool GetTransferItems(std::vector<ItemGUIDataCL>& items) const;
  // The local player lives and stands at most 8 cells from its talk-target
  // NPC. An NPC gone from the scene clears the talk target.
  bool IsNearTalkNpc() const;

  // A link number as described above.
  static int32_t ReadLinkNumber(const std::string& text);
  // The bag item is a teleport item (Item-table Type 5 and SubType 2, or
  // one of the three key names of the "逍遥游" items).
  static bool IsTransferItem(uint16_t templateId);
};
