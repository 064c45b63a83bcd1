#pragma once
// The team members' portraits below the announcements. A panel of the heads-up display,
// made by GameMainInterface with itself as parent. It has no layout: its
// controls are made in code. It starts hidden: it shows while the player has a team.
// Game thread only.
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class TeamMemberWindow : public RDWnd2DBaseCL {
public:
  TeamMemberWindow(const std::string& name, RDWnd2DBaseCL* parent);
  ~TeamMemberWindow() override;
};
