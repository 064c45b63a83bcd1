#pragma once
// The texts of the in-game user guide: named guides in file order, each a
// list of steps (a title and a description) in file order. Read once at
// start-up from "UserGuideMgr.xml"; the user-guide window looks a guide up
// by name and lists its steps.
//
// The file: each child element of the root is a guide with the attribute
// "name"; each child element of a guide is a step with "name" and "desc".
// Guide elements of one name add to one guide. A guide without a name or
// without steps, a step without "name" or "desc", or a step name repeated
// within its guide ends the reading there with false; what was read before
// stays (the guide of the element that ended it included).
//
// One instance for the process (GetInstance), never deleted; tests make
// their own. Game thread only.
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "Game/Data/T_Singleton.h"

struct UserGuide {
  std::string name;
  // (step name, description), in file order.
  std::vector<std::pair<std::string, std::string>> steps;
};

class UserGuideMgr : public T_Singleton {
public:
  UserGuideMgr();
  ~UserGuideMgr() override;

  static UserGuideMgr* GetInstance();

  // Empties the guides, then reads the file at `path` (program form), or,
  // for an empty path, "<data folder>\UserGuideMgr.xml"
  // (ClientEnvCL::GetDBDir) and, when that file is missing,
  // "<program>\DB\UserGuideMgr.xml". False when the file is missing, does
  // not parse, its root has no child element, or an entry ends the reading.
  bool Load(const std::string& path);
  // Sets *guide to the guide of that name, appending an empty one when
  // there is none. Always true. Guides keep their place while the manager
  // lives, up to the next Load.
  bool FindOrAddGuide(const std::string& name, UserGuide** guide);
  // False when the guide has a step of that name already; else appends it.
  static bool AddStep(UserGuide* guide, const std::string& name, const std::string& description);

  const std::list<UserGuide>& GetGuides() const { return m_Guides; }

private:
  std::list<UserGuide> m_Guides;
};
