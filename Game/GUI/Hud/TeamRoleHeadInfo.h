#pragma once
// The portrait of one other member of the player's team: face, name, level,
// an HP bar with a hint and up to five buff icons. The team panel makes a
// column of them and writes the member's role id into each; every frame the
// portrait draws itself from the member's role while it is in sight, else
// from the team record (the bar and the icons then keep their last state).
// The icons and texts are redone only when the role, its buffs, what the
// texts are made from or a shown buff time changes (or an icon went).
// The layout is "TeamRoleHeadInfo" whatever the window's name. The level
// seen in the scene is written back into the team record.
//
// TeamHeadImage replaces the face and the bar: they let the mouse through
// except while a mouse move is handled, so the face's tooltip shows on
// hover; clicks do nothing. The portrait's own area never takes the mouse.
// A missing layout throws from the constructor (int 0). Game thread only.
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "GUI/src/RDWnd2DImageCL.h"
#include "Game/GUI/Notices/BubbleTooltips.h"

class BuffInfo;
class CPlayer;
class DBTable;
class RDWnd2DEditCL;
class RoleCL;
struct RoleBuffEntry;
struct TeamMemberEntry;
struct SRoleProp;

class TeamHeadImage : public RDWnd2DImageCL {
public:
  TeamHeadImage(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId, int32_t x, int32_t y, int32_t width,
                int32_t height);

  bool PtInWindowM(int32_t x, int32_t y) override;
  bool MouseMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) override;

private:
  bool passThrough_ = true;
};

class TeamRoleHeadInfo : public BubbleImageWindow {
public:
  static constexpr int32_t kMaxBuffIcons = 5;
  static constexpr const char* kLayout = "TeamRoleHeadInfo";
  static constexpr const char* kTipFunction = "tipLayoutFunctionTeamHead";

  TeamRoleHeadInfo(const std::string& name, RDWnd2DBaseCL* parent);
  ~TeamRoleHeadInfo() override;

  bool DrawM(ICanvas* canvas) override;
  void DrawPostM(ICanvas* canvas) override {}
  void UpDatedataM() override;
  bool PtInWindowM(int32_t x, int32_t y) override { return false; }

  // The face's tooltip is about to show: its "ROLEGUID" is the member's id.
  void TeamHeadTipInit(EventDataD event);

  // The icon of slot 0 to 4, null while the slot is empty or its icon closed.
  BuffInfo* GetBuffIcon(int32_t index) const;

  // The member shown; 0 for a portrait not in use. Written by the panel.
  uint64_t memberId = 0;

private:
  // What the icons and the texts were last made from.
  struct Seen {
    uint64_t roleId = 0;
    uint32_t avatar = 0; // the appearance buff id + 1; 0 for none
    uint32_t headPortrait = 0;
    int32_t sex = 0;
    int32_t level = 0;
  };

  // What an icon is made from of a buff entry: its id, stack count,
  // duration and start (words 0 to 3). The rest of an entry changes no
  // icon, so only this is kept and compared.
  struct ShownBuff {
    uint64_t idAndStack = 0;
    uint64_t durationAndStart = 0;
  };

  // The library is built position-independent, where the compiler calls
  // rather than inlines a function that another module might replace: the
  // per-frame helpers are inline, defined beside their one caller.
  inline static ShownBuff ShownOf(const RoleBuffEntry& entry);
  TeamHeadImage* ReplaceImage(const char* name);
  void UpdateIcons(const RoleCL& role);
  inline bool IconsCurrent(const RoleCL& role) const;
  void ShowRole(RoleCL& role, const SRoleProp& prop);
  void ShowTexts(std::string_view name, int32_t level, uint32_t face);
  // The member's team record, looked up again only when the team store's
  // map changed.
  inline TeamMemberEntry* MemberRecord();

  // Read every frame, so kept together after memberId. The role in sight
  // last frame (compared by address, kind and id, never dereferenced
  // unless the scene gave it again), the player it is (null for another
  // kind), and what the icons and texts were made from.
  const RoleCL* seenRole_ = nullptr;
  const std::type_info* seenType_ = nullptr;
  CPlayer* seenPlayer_ = nullptr;
  Seen seen_;
  const DBTable* seenBuffTable_ = nullptr;
  uint32_t iconsAt_ = 0;  // the logic clock of the last icon pass
  uint32_t iconsDue_ = 0; // and the clock at which a shown time changes
  bool hasIconsDue_ = false;
  // What the controls show, so that a frame that changes nothing writes
  // nothing (a hint is wrapped again on every change).
  int32_t shownHp_ = INT32_MIN;
  int32_t shownMaxHp_ = INT32_MIN;
  TeamHeadImage* hp_ = nullptr;
  TeamMemberEntry* record_ = nullptr;
  uint64_t recordId_ = 0;
  uint32_t recordRevision_ = 0;
  bool hasRecord_ = false;
  std::string seenName_; // the role's own name the texts were made from
  std::vector<ShownBuff> seenBuffs_;

  int32_t shownLevel_ = INT32_MIN;
  std::string shownName_; // the name control's text
  RDWnd2DEditCL* level_ = nullptr;
  RDWnd2DEditCL* name_ = nullptr;
  TeamHeadImage* face_ = nullptr;
  BuffInfo* icons_[kMaxBuffIcons] = {};
  uint32_t iconHandles_[kMaxBuffIcons] = {};
  int32_t iconWidth_ = 0;
  int32_t iconHeight_ = 0;
};
