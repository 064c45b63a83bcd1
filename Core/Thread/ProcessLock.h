#pragma once
// The one process-wide critical section. It exists before the program entry
// runs and is never destroyed, so threads still running while the process
// exits can use it safely.
#include "Core/Thread/SyncObject.h"

SyncObject& GetProcessLock();
