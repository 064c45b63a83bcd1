// Expands the seam table SEAM_TABLE into pure operations (SeamTable.h).
// Included inside the seam's class; no include guard on purpose.
#define SEAM(C, O, R, P, A) virtual R C##_##O P = 0;
#define SEAM_QUIET(C, O, R, P, A) virtual R C##_##O P = 0;
#define SEAM_CUSTOM(C, O, R, P, A) virtual R C##_##O P = 0;
#define SEAM_FREE(O, R, P, A) virtual R O P = 0;
#define SEAM_SHOW(N, K) virtual void GUIFormManager_Show##N() = 0;
#define SEAM_CLOSE(N, K) virtual void GUIFormManager_Close##N() = 0;
#define SEAM_GET(N, K, T) virtual T* GUIFormManager_Get##N() = 0;
#include SEAM_TABLE

#include "Game/Seams/SeamUndef.h"
