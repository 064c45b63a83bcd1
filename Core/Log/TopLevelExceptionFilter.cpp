/*
 * Turns the outcome of writing the crash record into 1 or 0.
 */
#include "Core/Log/TopLevelExceptionFilter.h"

long TopLevelExceptionFilter(const Os::CrashInfo* info) { return Os::WriteCrashRecord(info) ? 1 : 0; }

void InstallTopLevelExceptionFilter() { Os::InstallCrashHandler(); }
