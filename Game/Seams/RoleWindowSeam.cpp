/*
 * Routes role window calls to the installed seam, which is borrowed and not deleted here, or to a
 * static logging form.
 */
#include "Game/Seams/RoleWindowSeam.h"

namespace {
RoleWindowSeam* g_roleWindowSeam = nullptr;
} // namespace

RoleWindowSeam& Seams::RoleWindows() {
  static RoleWindowForm form;
  return g_roleWindowSeam ? *g_roleWindowSeam : form;
}

void Seams::InstallRoleWindows(RoleWindowSeam* seam) { g_roleWindowSeam = seam; }
