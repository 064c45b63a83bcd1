#pragma once
// The seam of the Lua-scripted windows' manager, which the GUI bridge hands
// every loaded layout (LuaWindowSeam.def; SeamTable.h explains the
// scheme). The program installs its real form; without it the logging form
// answers: every call is reported. Game thread only.
#include <string>

#include "Game/Seams/SeamCall.h"

class RDWndBaseCL;

class LuaWindowSeam {
public:
  virtual ~LuaWindowSeam() = default;
#define SEAM_TABLE "Game/Seams/LuaWindowSeam.def"
#include "Game/Seams/SeamDeclare.h"
#undef SEAM_TABLE
};

class LuaWindowForm : public LuaWindowSeam {
public:
#define SEAM_TABLE "Game/Seams/LuaWindowSeam.def"
#include "Game/Seams/SeamForm.h"
#undef SEAM_TABLE
};

namespace Seams {
// The installed seam; the logging form until one is installed.
LuaWindowSeam& LuaWindows();
// Installs a seam (null: the logging form); the caller keeps it alive.
void InstallLuaWindows(LuaWindowSeam* seam);
} // namespace Seams
