#pragma once
// The seam of the role and quest windows and the user guide's hooks (the
// operations are listed in RoleWindowSeam.def; SeamTable.h explains the
// scheme). The windows install its real form; without it the logging form
// answers: every call is reported. Game thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "GUI/GUIStringParse.h"
#include "GUI/src/EventDataD.h"
#include "Game/Seams/SeamCall.h"

class BigMapWindow;
class CampaignLeft;
class NpcTalk;
class QuestDefinition;
class QuestDlg;
class RDWnd2DBaseCL;
class RDWnd2DRichEditCL;
class RDWndBaseCL;
class RoleEquiment;
class TaskOperationDlg;

// One option under an NPC's text: its words, the value it sends and its kind.
struct NpcTalkOption {
  std::string text;
  uint16_t value = 0;
  uint8_t kind = 0;
};

// A UI link as its call is reported: its "WND" and "PARAM" values.
inline std::string UiLinkWindow(const GUIStringParse::ControlCode& link) {
  const auto wnd = link.data.find("WND"), param = link.data.find("PARAM");
  return (wnd != link.data.end() ? wnd->second : std::string()) + " " +
         (param != link.data.end() ? param->second : std::string());
}

class RoleWindowSeam {
public:
  virtual ~RoleWindowSeam() = default;
#define SEAM_TABLE "Game/Seams/RoleWindowSeam.def"
#include "Game/Seams/SeamDeclare.h"
#undef SEAM_TABLE
};

class RoleWindowForm : public RoleWindowSeam {
public:
#define SEAM_TABLE "Game/Seams/RoleWindowSeam.def"
#include "Game/Seams/SeamForm.h"
#undef SEAM_TABLE
};

namespace Seams {
// The installed seam; the logging form until one is installed.
RoleWindowSeam& RoleWindows();
// Installs a seam (null: the logging form); the caller keeps it alive.
void InstallRoleWindows(RoleWindowSeam* seam);
} // namespace Seams
