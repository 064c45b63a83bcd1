#pragma once
// The attribute point window (layout "EnhanceProperty"), a child of the
// equipment page: the free points ("Edit7", attribute 26) spent on the
// seven allocatable attributes 27 to 33 ("Edit0" to "Edit6", each with its
// "Add<i>" and "Sub<i>" button). The player works on a copy: an edit that
// differs from the server's value turns 0xFFFC01A6, and only points added
// here can be taken back. "OK" sends the seven additions (3:117, one byte
// each); "Close" and "Cancle" drop the copy. Every change of the server's
// values (the role-property notice) starts the copy again from them.
//
// One attribute takes at most 255 added points, the most its byte in 3:117
// can carry. Game thread only; every method logs "File:%s Function:%s
// Line:%d" on a failure and throws on.
#include <array>
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GUI/Items/RolePropertyObsever.h"

class EnhanceProperty : public RDWnd2DBaseCL, public RolePropertyObsever {
public:
  static constexpr int32_t kAttributeCount = 7;
  static constexpr int32_t kFirstAttribute = 27;
  static constexpr int32_t kFreePointsAttribute = 26;
  // Where the free points stand among the values.
  static constexpr int32_t kFreeIndex = 7;
  static constexpr int32_t kMostAddedPoints = 255;
  static constexpr uint32_t kSameColour = 0xFF78DD37u;
  static constexpr uint32_t kChangedColour = 0xFFFC01A6u;

  EnhanceProperty(const std::string& name, RDWnd2DBaseCL* parent);
  ~EnhanceProperty() override;

  void UpDatedataM() override;
  void OnRolePropertyChange() override { UpdataRoleProperty(); }
  // Takes the server's values when any differs from those last taken.
  void UpdataRoleProperty();

  // The seven attributes as the player sets them, then the free points left.
  const std::array<int32_t, kAttributeCount + 1>& GetWorking() const { return working_; }

  void Add_OnLButtonUp(EventDataD event);
  void Sub_OnLButtonUp(EventDataD event);
  void OK_OnLButtonUp(EventDataD event);
  void Close_OnLButtonUp(EventDataD event);

private:
  void ShowValue(int32_t index);

  // The server's values as last taken; the first update always takes them.
  std::array<int32_t, kAttributeCount + 1> lastSeen_{};
  bool seen_ = false;
  std::array<int32_t, kAttributeCount + 1> working_{};
};
