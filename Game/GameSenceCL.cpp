/*
 * Creates the scene's local player as a pooled role, using the shared canvas.
 */
#include "Game/GameSenceCL.h"

#include "Core/Canvas/CoreGlobal.h"
#include "Game/CPlayerSelfCL.h"

GameSenceCL::GameSenceCL() = default;

GameSenceCL::~GameSenceCL() = default;

CPlayerSelf* GameSenceCL::NewPlayerSelf() { return NewPooledRole<CPlayerSelfCL>(CoreGlobal::Instance().GetCanvas()); }
