#include "GameBaseLib/Scene/SceneMagic.h"

// The effect manager is wired in here once it lands; until then the scene
// starts and ends no effects.
namespace SceneMagic {

void Clear() {}
uint32_t AddMagicToPoint(ICanvas*, uint32_t, int32_t, int32_t) { return 0; }
uint32_t AddMagicToRole(ICanvas*, uint32_t, RoleCL*) { return 0; }
void DelMagic(uint32_t) {}
void DelMagicFromPoint(uint32_t, int32_t, int32_t) {}
void SetCrowdLevel(int32_t) {}
void DrawGroundLayer() {}
void AddRoleLayerMagics() {}
void DrawTopLayer() {}
void Update() {}

} // namespace SceneMagic
