/*
 * Holds one copy of the source pointers, replaced whole and read by reference.
 */
#include "GameBaseLib/AvatarServices.h"

namespace {
AvatarServices g_services;
} // namespace

void InstallAvatarServices(const AvatarServices& services) { g_services = services; }

const AvatarServices& GetAvatarServices() { return g_services; }
