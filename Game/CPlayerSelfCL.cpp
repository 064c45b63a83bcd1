/*
 * Hands the canvas to the base player and passes item use on through SeamCall.
 */
#include "Game/CPlayerSelfCL.h"

#include "Game/Seams/SeamCall.h"

CPlayerSelfCL::CPlayerSelfCL(ICanvas* canvas) : CPlayerSelf(canvas) {}

CPlayerSelfCL::~CPlayerSelfCL() = default;

void CPlayerSelfCL::UseItem(uint64_t itemId) { SeamCall<void>("CPlayerSelfCL::UseItem", false, itemId); }
