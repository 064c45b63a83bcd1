#pragma once
// The router's second handler object of the global module (module 7),
// offered each payload after ErrorImp: system texts, announcements and
// coloured notices.
//   7:8  GlobalSysMsgNtf   appended to the display's system message list;
//   7:9  SysAnnounceNtf    queued by the display's announcement window;
//   7:10 ActAnnounceNtf    added to the display's rolling announcements;
//        each only while the display and that part of it are open,
//        otherwise dropped without a trace;
//   7:11 ColorNoticeNtf    a local chat line in the colours of its two keys
//        of the form manager's colour map, or in 0xFFFFFFFF and 0xFFD10108
//        when either key is missing;
//   7:23 AnnPlayNtf        queued by the announcement player.
// Windows and stores are reached through the seams. Game thread only, like
// every handler object.
#include "Game/GameToServer/CGlobal.h"

class GlobalProtocalImp : public CGlobal {
public:
  void OnRecv_GlobalSysMsgNtf(const GlobalSysMsgNtf* m) override;
  void OnRecv_SysAnnounceNtf(const SysAnnounceNtf* m) override;
  void OnRecv_ActAnnounceNtf(const ActAnnounceNtf* m) override;
  void OnRecv_ColorNoticeNtf(const ColorNoticeNtf* m) override;
  void OnRecv_AnnPlayNtf(const AnnPlayNtf* m) override;
};
