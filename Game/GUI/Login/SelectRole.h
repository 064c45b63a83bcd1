#pragma once
// The role selection: the account's roles in three slots (picture, name,
// level, job), the selected one in colour with its action animation, its
// effect and its voice, the others grey and additive. From here the player
// enters the game with the selected role (3:0, then up to 10 s for the
// scene), deletes a role after a confirmation (1:5), recovers a deleted one
// through the recovery list (RecoverRoleList), creates a role in a free slot,
// goes back to the login window on a fresh session with the same gate, or
// quits.
//
// The constructor asks for the role list (1:9) and puts up the modal wait
// box "等待服务器回应" (ProgressBarBox) until the list arrives; a refused list
// closes the box and shows the server's text (OnRoleListError), so Back and
// Quit stay usable. Made by the form manager on the layout "SelectRole";
// hidden until the login window's door has opened. Game thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GameToServer/SharedRecords.h"

class ProgressBarBox;
class RDWnd2DImageCL;
class RecoverRoleList;

class SelectRole : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kSlotCount = 3;
  static constexpr uint32_t kEnterTimeoutMs = 10000;
  static constexpr uint32_t kNameColour = 0xFFB59E7D;
  static constexpr const char* kWaitText = "等待服务器回应";

  explicit SelectRole(const std::string& name);
  ~SelectRole() override;

  void UpDatedataM() override;
  void CloseM() override;

  void SelectSlot(int32_t index);
  void ShowRoleInSlot(int32_t slot, const RoleSummary& role);
  void ClearSlot(int32_t slot);
  void AddRole(const RoleSummary& role);
  void AddDeletedRole(const RoleSummary& role);
  void ClearRoles();
  void SelectRoleById(uint64_t roleId);
  void OnRoleDeleted(uint64_t roleId);
  void OnRoleRecovered(uint64_t roleId);
  void CloseWaitBox();
  // A refused role list: the wait box closes and the server's text shows
  // in an error box.
  void OnRoleListError(const std::string& text);
  void UpdateActionAnim(bool force);
  void UpdateEffectAnim(bool force);

  void OnEnterGame(EventDataD event);
  void OnDeleteRole(EventDataD event);
  void OnDeleteConfirm(EventDataD event);
  void OnResetRole(EventDataD event);
  void OnCreateRole(EventDataD event);
  void OnBack(EventDataD event);
  void OnQuitGame(EventDataD event);
  void OnRoleImage(EventDataD event);

  // The recovery list tells its owner that it is gone.
  void ForgetRecoverList(RecoverRoleList* list);
  // The deleted role of that id; null when none.
  const RoleSummary* FindDeletedRole(uint64_t roleId) const;

  const std::vector<RoleSummary>& GetRoles() const { return roles_; }
  const std::vector<RoleSummary>& GetDeletedRoles() const { return deletedRoles_; }
  const RoleSummary& GetSelectedRole() const { return selectedRole_; }
  int32_t GetSelectedIndex() const { return selectedIndex_; }
  bool IsActionPlaying() const { return actionPlaying_; }
  bool IsEffectPlaying() const { return effectPlaying_; }
  uint32_t GetEnterTime() const { return enterTime_; }
  ProgressBarBox* GetWaitBox() const { return waitBox_; }
  RecoverRoleList* GetRecoverList() const { return recoverList_; }

private:
  RDWnd2DImageCL* SlotImage(const char* format, int32_t slot);
  void SetSlotText(const char* format, int32_t slot, const std::string& text);
  void RedrawSlots();

  RecoverRoleList* recoverList_ = nullptr;
  uint32_t enterTime_ = 0;
  std::vector<RoleSummary> roles_;
  std::vector<RoleSummary> deletedRoles_;
  RoleSummary selectedRole_{};
  int32_t selectedIndex_ = -1;
  bool actionPlaying_ = false;
  bool effectPlaying_ = false;
  ProgressBarBox* waitBox_ = nullptr;
};
