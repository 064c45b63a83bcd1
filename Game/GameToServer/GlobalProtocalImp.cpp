/*
 * Passes the global module's notices on to the windows and client stores that show them. The first
 * three handlers go by way of the main display: they fetch it from the window manager, ask it for
 * the window concerned and hand over the message's fields, giving up quietly if either lookup
 * returns null. The other two go straight to the state seam and need no open display. The handlers
 * keep nothing of their own between messages.
 */
#include "Game/GameToServer/GlobalProtocalImp.h"

#include <string>

#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"

namespace {

// The alert colours of a notice whose colour keys the map does not have.
constexpr uint32_t kNoticeColour = 0xFFFFFFFF;
constexpr uint32_t kNoticeColour2 = 0xFFD10108;

} // namespace

void GlobalProtocalImp::OnRecv_GlobalSysMsgNtf(const GlobalSysMsgNtf* m) {
  WindowManagerSeam& windows = Seams::WindowManager();
  GameMainInterface* hud = windows.GUIFormManager_GetGameMainInterface();
  if (!hud)
    return;
  if (SysMsgWindow* list = windows.GameMainInterface_GetSysMsgWindow(hud))
    windows.SysMsgWindow_AddMsg(list, m->text);
}

void GlobalProtocalImp::OnRecv_SysAnnounceNtf(const SysAnnounceNtf* m) {
  WindowManagerSeam& windows = Seams::WindowManager();
  GameMainInterface* hud = windows.GUIFormManager_GetGameMainInterface();
  if (!hud)
    return;
  if (SysAnnWindow* window = windows.GameMainInterface_GetSysAnnWindow(hud))
    windows.SysAnnWindow_AddAnnounce(window, m->a, m->b, m->c, m->text);
}

void GlobalProtocalImp::OnRecv_ActAnnounceNtf(const ActAnnounceNtf* m) {
  WindowManagerSeam& windows = Seams::WindowManager();
  GameMainInterface* hud = windows.GUIFormManager_GetGameMainInterface();
  if (!hud)
    return;
  if (ActAnnRollWindow* window = windows.GameMainInterface_GetActAnnRollWindow(hud))
    windows.ActAnnRollWindow_AddAnnounce(window, m->a, m->b, m->text);
}

void GlobalProtocalImp::OnRecv_ColorNoticeNtf(const ColorNoticeNtf* m) {
  WindowManagerSeam& windows = Seams::WindowManager();
  uint32_t colour = 0;
  uint32_t colour2 = 0;
  // The second key is looked up only if the first was found. When the first succeeds and the
  // second fails, the colour already found is overwritten too, so a notice shows either both of
  // its own colours or both defaults, not a mixture.
  if (!windows.GUIFormManager_FindColor(m->colourKey1, colour) ||
      !windows.GUIFormManager_FindColor(m->colourKey2, colour2)) {
    colour = kNoticeColour;
    colour2 = kNoticeColour2;
  }
  Seams::State().CChatDataMgr_AddLocalMsg(m->text, colour, colour2, 0);
}

void GlobalProtocalImp::OnRecv_AnnPlayNtf(const AnnPlayNtf* m) {
  Seams::State().CAnnPlayDataMgr_AddAnn(m->title, m->text, m->value);
}
