/*
 * Hands out the installed state seam, or one static logging form when none is set.
 */
#include "Game/Seams/StateSeam.h"

namespace {
StateSeam* g_stateSeam = nullptr;
} // namespace

StateSeam& Seams::State() {
  static StateForm form;
  return g_stateSeam ? *g_stateSeam : form;
}

void Seams::InstallState(StateSeam* seam) { g_stateSeam = seam; }
