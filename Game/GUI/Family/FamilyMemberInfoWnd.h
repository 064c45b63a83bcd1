#pragma once
// A family member's details beside the family window (layout
// "FamilyMemberInfoWnd"), read-only: "Edit0" the name, "Edit1" the level
// ("%d级"), "Edit2" the name of the member's title (empty for a title the
// family does not have), "Edit3" to "Edit5" three numbers, "Edit6" the date
// as local "%Y-%m-%d". "Close" and ESC hide it; it can be dragged.
//
// Made hidden by the member page as a child of the family window, and goes
// with it. A missing edit is skipped. Game thread only; failures follow the
// catch-all convention ("FamilyMemberInfoWnd::<operation>").
#include <cstdint>
#include <string>
#include <vector>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

struct FamilyMemberInfo;
class RDWnd2DEditCL;

class FamilyMemberInfoWnd : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kEditCount = 7;

  FamilyMemberInfoWnd(const std::string& name, RDWndBaseCL* parent);
  ~FamilyMemberInfoWnd() override;

  // Shows the window with the member's details.
  void SetMember(const FamilyMemberInfo& member);
  void Close_OnLButtonUp(EventDataD event);

private:
  // "Edit0" to "Edit6", null where the layout has none.
  std::vector<RDWnd2DEditCL*> edits_;
};
