// Expands the seam table SEAM_TABLE into the logging form's operations
// (SeamTable.h); SEAM_CUSTOM operations are only declared, for the form to
// write by hand. Included inside a class derived from the seam and from
// SeamWindowSet; no include guard on purpose.
#define SEAM(C, O, R, P, A) \
  R C##_##O P override { return SeamCall<R>(#C "::" #O, false SEAM_ARGS A); }
#define SEAM_QUIET(C, O, R, P, A) \
  R C##_##O P override { return SeamCall<R>(#C "::" #O, true SEAM_ARGS A); }
#define SEAM_CUSTOM(C, O, R, P, A) R C##_##O P override;
#define SEAM_FREE(O, R, P, A) \
  R O P override { return SeamCall<R>(#O, false SEAM_ARGS A); }
#define SEAM_SHOW(N, K)                               \
  void GUIFormManager_Show##N() override {            \
    SeamCall<void>("GUIFormManager::Show" #N, false); \
    OpenWindow(#K);                                   \
  }
#define SEAM_CLOSE(N, K)                               \
  void GUIFormManager_Close##N() override {            \
    SeamCall<void>("GUIFormManager::Close" #N, false); \
    CloseWindow(#K);                                   \
  }
#define SEAM_GET(N, K, T)                           \
  T* GUIFormManager_Get##N() override {             \
    SeamCall<void>("GUIFormManager::Get" #N, true); \
    return reinterpret_cast<T*>(WindowToken(#K));   \
  }
#include SEAM_TABLE

#include "Game/Seams/SeamUndef.h"
