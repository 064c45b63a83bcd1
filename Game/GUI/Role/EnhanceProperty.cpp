/*
 * Lets the player spread free attribute points over seven attributes and sends only the
 * differences. The edits live in working_, seven attributes followed by the free points, while the
 * player's live attributes are read again by each handler as the baseline. A role-property notice
 * compares the live values with lastSeen_ and, on a difference, starts working_ again from them.
 * Add and Sub move one point at a time inside working_, UpDatedataM colours what differs, and OK
 * turns the differences into a request.
 */
#include "Game/GUI/Role/EnhanceProperty.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "Core/Log/CatchAll.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/GUI/Items/ObserverMgr.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace {

constexpr uint32_t kPointEditStyle = 0x400000;

// The local player's attributes, null without one.
const int32_t* PointAttributes() {
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self = scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  CRoleProperty* property = self ? self->GetProperty() : nullptr;
  return property != nullptr ? property->GetProp().attributes : nullptr;
}

std::string PointEditName(int32_t index) { return "Edit" + std::to_string(index); }

} // namespace

EnhanceProperty::EnhanceProperty(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  RD_TRY
  ObserverMgr::GetInstance()->AddRolePropertyObsever(this);
  LoadLayout(name);
  CalSize();
  // The names are lookup keys into the layout, so their spelling has to match it. A child that
  // isn't found just leaves its button unbound.
  for (const char* close : {"Close", "Cancle"})
    if (auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(close)))
      button->AddLButtonUpCB(WndEventCB(this, &EnhanceProperty::Close_OnLButtonUp));
  if (auto* ok = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("OK")))
    ok->AddLButtonUpCB(WndEventCB(this, &EnhanceProperty::OK_OnLButtonUp));
  for (int32_t i = 0; i < kAttributeCount; ++i) {
    if (auto* add = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Add" + std::to_string(i)))) {
      // The index travels in the button's param, so one handler serves all seven buttons and reads
      // it back from event.sender.
      add->SetParam(uint32_t(i));
      add->AddLButtonUpCB(WndEventCB(this, &EnhanceProperty::Add_OnLButtonUp));
    }
    if (auto* sub = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Sub" + std::to_string(i)))) {
      sub->SetParam(uint32_t(i));
      sub->AddLButtonUpCB(WndEventCB(this, &EnhanceProperty::Sub_OnLButtonUp));
    }
  }
  // Runs to kFreeIndex inclusive, so the free points' box gets the same look. The boxes are
  // disabled because values change through Add and Sub, which keep the limits.
  for (int32_t i = 0; i <= kFreeIndex; ++i)
    if (RDWndBaseCL* edit = TryFindChildM(PointEditName(i))) {
      edit->SetEnableM(false);
      edit->SetTextColorM(kSameColour);
      edit->AddStyleM(kPointEditStyle);
    }
  UpdataRoleProperty();
  RD_CATCH("EnhanceProperty::EnhanceProperty")
}

// Pairs with the registration in the constructor; a notice arriving later would otherwise reach a
// destroyed window.
EnhanceProperty::~EnhanceProperty() { ObserverMgr::GetInstance()->RemoveRolePropertyObsever(this); }

void EnhanceProperty::ShowValue(int32_t index) {
  if (RDWndBaseCL* edit = TryFindChildM(PointEditName(index))) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", working_[size_t(index)]);
    edit->SetTextM(text);
  }
}

void EnhanceProperty::UpdataRoleProperty() {
  RD_TRY
  const int32_t* a = PointAttributes();
  if (a == nullptr)
    return;
  std::array<int32_t, kAttributeCount + 1> now;
  for (int32_t i = 0; i < kAttributeCount; ++i)
    now[size_t(i)] = a[kFirstAttribute + i];
  now[kFreeIndex] = a[kFreePointsAttribute];
  // seen_ is needed because lastSeen_ starts as zeros: a player whose eight values are all 0 would
  // compare equal and the boxes would never be filled. A notice that changes none of the eight
  // leaves unsent edits alone.
  if (seen_ && now == lastSeen_)
    return;
  seen_ = true;
  // The server's word drops whatever the player had not confirmed.
  lastSeen_ = now;
  working_ = now;
  for (int32_t i = 0; i <= kFreeIndex; ++i)
    ShowValue(i);
  RD_CATCH("EnhanceProperty::UpdataRoleProperty")
}

void EnhanceProperty::Add_OnLButtonUp(EventDataD event) {
  RD_TRY
  const int32_t* a = PointAttributes();
  // A missing sender yields 7, which the range check refuses; being unsigned, the same check also
  // refuses a negative param.
  const uint32_t i = event.sender != nullptr ? event.sender->GetParam() : uint32_t(kAttributeCount);
  if (i >= uint32_t(kAttributeCount) || working_[kFreeIndex] < 1 || a == nullptr)
    return;
  // A byte of 3:117 carries at most 255 points for one attribute.
  const int64_t added = int64_t(working_[i]) - a[kFirstAttribute + int32_t(i)];
  // With a live value of 40 the last accepted click takes 294 to 295, which is 255 added; the next
  // is refused. The subtraction is 64-bit so that it can't overflow.
  if (added >= kMostAddedPoints || working_[i] == INT32_MAX)
    return;
  ++working_[i];
  --working_[kFreeIndex];
  ShowValue(int32_t(i));
  ShowValue(kFreeIndex);
  RD_CATCH("EnhanceProperty::Add_OnLButtonUp")
}

void EnhanceProperty::Sub_OnLButtonUp(EventDataD event) {
  RD_TRY
  const int32_t* a = PointAttributes();
  const uint32_t i = event.sender != nullptr ? event.sender->GetParam() : uint32_t(kAttributeCount);
  if (i >= uint32_t(kAttributeCount) || a == nullptr)
    return;
  // Only points added here go back.
  if (working_[i] <= 0 || working_[i] <= a[kFirstAttribute + int32_t(i)] || working_[kFreeIndex] == INT32_MAX)
    return;
  // The mirror of Add: with 40 live, 42 in the copy and 3 free, this leaves 41 and 4. The sum of
  // the copy stays the same either way.
  --working_[i];
  ++working_[kFreeIndex];
  ShowValue(int32_t(i));
  ShowValue(kFreeIndex);
  RD_CATCH("EnhanceProperty::Sub_OnLButtonUp")
}

void EnhanceProperty::UpDatedataM() {
  RD_TRY
  if (const int32_t* a = PointAttributes())
    for (int32_t i = 0; i < kAttributeCount; ++i)
      if (RDWndBaseCL* edit = TryFindChildM(PointEditName(i)))
        edit->SetTextColorM(working_[size_t(i)] == a[kFirstAttribute + i] ? kSameColour : kChangedColour);
  RD_CATCH("EnhanceProperty::UpDatedataM")
  RDWnd2DBaseCL::UpDatedataM();
}

void EnhanceProperty::OK_OnLButtonUp(EventDataD) {
  RD_TRY
  const int32_t* a = PointAttributes();
  if (a == nullptr)
    return;
  uint8_t added[kAttributeCount];
  // The clamp keeps the cast to a byte from wrapping. If the live value has already moved past the
  // copy, say 45 against 42, the difference of -3 goes out as 0.
  for (int32_t i = 0; i < kAttributeCount; ++i)
    added[i] = uint8_t(std::clamp<int64_t>(int64_t(working_[size_t(i)]) - a[kFirstAttribute + i], 0, kMostAddedPoints));
  CClientGS::EnhancePropertyReq request{};
  request.points1 = added[0];
  request.points2 = added[1];
  request.points3 = added[2];
  request.points4 = added[3];
  request.points5 = added[4];
  request.points6 = added[5];
  request.points7 = added[6];
  // working_ is left as it is here; it starts again once the notice brings changed values.
  CNetMgr::GetInstance()->SendPkg(&request);
  RD_CATCH("EnhanceProperty::OK_OnLButtonUp")
}

void EnhanceProperty::Close_OnLButtonUp(EventDataD) {
  RD_TRY
  CloseM();
  RD_CATCH("EnhanceProperty::Close_OnLButtonUp")
}
