#pragma once
// The scene's calls into the magic effect manager, in one place: map loads
// clear the effects and start the jump-point marks, roles end their effects,
// and the frame pass runs the manager's draw passes and update.
//
// Game thread only.
#include <cstdint>

class ICanvas;
class RoleCL;

namespace SceneMagic {

// Ends every effect, live and delayed.
void Clear();
// A looping effect at a map pixel; its instance id, 0 when none was made.
uint32_t AddMagicToPoint(ICanvas* canvas, uint32_t magicId, int32_t x, int32_t y);
// An effect on a role (no target, no delay); its instance id, 0 when none.
uint32_t AddMagicToRole(ICanvas* canvas, uint32_t magicId, RoleCL* role);
void DelMagic(uint32_t instanceId);
// Draws the live effect of the instance id where it is; false when it has
// ended (nothing drawn).
bool DrawMagic(uint32_t instanceId);
// Ends the looping effect of that template at that point.
void DelMagicFromPoint(uint32_t magicId, int32_t x, int32_t y);
void SetCrowdLevel(int32_t level);
// The frame's passes: ground layer, the role layers filed into the role
// manager's rows, the top layer; then the update of every effect.
void DrawGroundLayer();
void AddRoleLayerMagics();
void DrawTopLayer();
void Update();

} // namespace SceneMagic
