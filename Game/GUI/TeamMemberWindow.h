#pragma once
// The team members' portraits below the announcements. A panel of the heads-up display,
// made by GameMainInterface with itself as parent, from the layout "TeamMemberWindow".
// A missing layout throws from the constructor (int 0). Game thread only.
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class TeamMemberWindow : public RDWnd2DBaseCL {
public:
  TeamMemberWindow(const std::string& name, RDWnd2DBaseCL* parent);
  ~TeamMemberWindow() override;
};
