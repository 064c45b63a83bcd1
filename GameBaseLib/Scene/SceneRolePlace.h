#pragma once
// Where one of the scene's listed roles stands, with the little that a
// reader visiting every role needs of it, kept in a compact array per role
// list (SceneRoleList::Places): the mini map places hundreds of roles per
// redraw and would otherwise wait on each role's list node, object and
// track in turn.
//
// The role keeps its place current (RoleCL::SetScenePlace): its track
// copies the stored position and whether a path is under way (then the
// position at the logic clock needs the role's own evaluation), SetAlive
// the alive flag, and a change of the text shown beside the role (an NPC's
// name) takes a new stamp. Game thread only, as the scene is.
#include <cstdint>

#include "GameBaseLib/RoleMoveTrack.h"

class RoleCL;

struct SceneRolePlace : TrackPlace {
  RoleCL* role = nullptr; // held by the list

  // A stamp never given before (the first is 1).
  static uint64_t NextStamp() {
    static uint64_t last = 0;
    return ++last;
  }
};
