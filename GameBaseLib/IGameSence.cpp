/*
 * One file-local pointer holds the scene; replacing it deletes nothing.
 */
#include "GameBaseLib/IGameSence.h"

namespace {
IGameSence* g_gameSence = nullptr;
} // namespace

void InstallGameSence(IGameSence* scene) { g_gameSence = scene; }

IGameSence* GetGameSence() { return g_gameSence; }
