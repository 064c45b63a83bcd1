#pragma once
// The last-chance filter of the process: on a crash it leaves the crash
// record "<log folder>//Y_M_D_h_m_s.dmp" (the process log's folder, the user
// folder; and a line in the exception log) before the process ends.
#include "Platform/Os/CrashHandler.h"

// Writes the crash record; info may be null (then without signal details).
// 1 when the record was written, 0 when its file could not be created.
long TopLevelExceptionFilter(const Os::CrashInfo* info);

// Makes TopLevelExceptionFilter's record happen on every crash of the process.
void InstallTopLevelExceptionFilter();
