#include "Game/GUI/GameRoleWindowSeam.h"

#include "GUI/GUIStringParse.h"
#include "Game/GUI/HyperLinkHelper.h"

void GameRoleWindowSeam::HyperLinkHelper_RunPathLink(const std::string& link) {
  GUIStringParse::ControlCode code;
  if (GUIStringParse::ParseControlCode(link.c_str(), code) > 0)
    HyperLinkHelper::GetInstance()->AutoPathToNpc(&code);
}

void GameRoleWindowSeam::HyperLinkHelper_OnLinkClick(RDWnd2DRichEditCL* edit, RDWndBaseCL* window) {
  HyperLinkHelper::GetInstance()->OnLinkClick(edit, window);
}

void GameRoleWindowSeam::HyperLinkHelper_OnUILinkClick(const GUIStringParse::ControlCode& link) {
  HyperLinkHelper::GetInstance()->OnUILinkClick(&link);
}
