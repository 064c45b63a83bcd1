// CMagicCL: the sub-magics an effect starts and its successor. The effect
// calls both wherever their occasions can arise (set-up, every update,
// every collision, the end). Starting them comes with the create styles
// that lay them out; until then an effect starts nothing after itself.
#include "GameBaseLib/Magic/CMagicCL.h"

void CMagicCL::ProcessSubMagics(const std::vector<Point>&, const std::vector<RoleHandle>&, int32_t) {}

void CMagicCL::SpawnSuccessor(int32_t) {}
