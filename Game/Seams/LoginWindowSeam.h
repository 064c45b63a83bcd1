#pragma once
// The seam of the login and role-selection windows (the operations are
// listed in LoginWindowSeam.def; SeamTable.h explains the scheme). The windows
// install its real form; without it the logging form answers: every call is
// reported. Game thread
// only.
#include <cstdint>
#include <string>

#include "Game/Seams/SeamCall.h"

class LoginGUI;
class RelifeDialog;
class SelectRole;

class LoginWindowSeam {
public:
  virtual ~LoginWindowSeam() = default;
#define SEAM_TABLE "Game/Seams/LoginWindowSeam.def"
#include "Game/Seams/SeamDeclare.h"
#undef SEAM_TABLE
};

class LoginWindowForm : public LoginWindowSeam {
public:
#define SEAM_TABLE "Game/Seams/LoginWindowSeam.def"
#include "Game/Seams/SeamForm.h"
#undef SEAM_TABLE
};

namespace Seams {
// The installed seam; the logging form until one is installed.
LoginWindowSeam& LoginWindows();
// Installs a seam (null: the logging form); the caller keeps it alive.
void InstallLoginWindows(LoginWindowSeam* seam);
} // namespace Seams
