/*
 * Finds the operations that still run logging code by comparing virtual table entries, without
 * calling the operations themselves. For each seam, StandInLines builds a fresh logging form and a
 * Probe, then includes the seam's table with macros that turn each line into one check.
 * FinalOverrider reads the function behind each entry, and matches are added to one shared list.
 */
#include "Game/Seams/SeamStandIns.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/LoginWindowSeam.h"
#include "Game/Seams/LuaWindowSeam.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Game/Seams/SocialWindowSeam.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WebViewSeam.h"
#include "Game/Seams/WindowManagerSeam.h"

namespace {

// The function a virtual call through `pmf` reaches in `object`, read from
// the object's virtual table as the Itanium C++ ABI lays out a pointer to a
// virtual member function: the table offset plus one and the this-adjustment
// (on ARM the virtual flag is the adjustment's low bit instead).
template <class S, class M>
const void* FinalOverrider(const S& object, M pmf) {
  // The copy below reads the pointer's raw bytes, which means something only for a pointer to a
  // member function.
  static_assert(std::is_member_function_pointer_v<M>);
  struct Parts {
    uintptr_t pointer;
    ptrdiff_t adjustment;
  };
  // Stops the build on an ABI whose member pointers have another size, where the two fields would
  // be misread.
  static_assert(sizeof(M) == sizeof(Parts), "pointers to member functions as the Itanium C++ ABI lays them out");
  Parts parts;
  std::memcpy(&parts, &pmf, sizeof parts);
#if defined(__arm__) || defined(__aarch64__)
  // The adjustment is stored doubled to make room for the flag: 33 means virtual with an
  // adjustment of 16, since 33 & 1 is 1 and 33 >> 1 is 16.
  const bool isVirtual = (parts.adjustment & 1) != 0;
  const uintptr_t offset = parts.pointer;
  const ptrdiff_t adjustment = parts.adjustment >> 1;
#else
  // Here the flag is in the pointer field: 25 is odd, so virtual, and gives the byte offset 24,
  // the fourth entry of a table with 8-byte entries.
  const bool isVirtual = (parts.pointer & 1) != 0;
  const uintptr_t offset = parts.pointer - 1;
  const ptrdiff_t adjustment = parts.adjustment;
#endif
  // For a non-virtual function the field holds the function's own address, so no table is read.
  if (!isVirtual)
    return reinterpret_cast<const void*>(parts.pointer);
  // The adjustment is in bytes and leads to the subobject whose table the offset refers to; that
  // subobject starts with its table pointer.
  const char* self = reinterpret_cast<const char*>(&object) + adjustment;
  const char* table = nullptr;
  std::memcpy(&table, self, sizeof table);
  const void* function = nullptr;
  // The offset already counts bytes, so the table is held as a char pointer and not indexed by
  // entry.
  std::memcpy(&function, table + offset, sizeof function);
  return function;
}

// Compares one installed seam with a logging form of the same interface. It holds references to
// both and to the output list, so all three must outlive it.
template <class S>
class Probe {
public:
  Probe(const char* table, const S& installed, const S& form, std::vector<Seams::StandInLine>& out)
      : table_(table), installed_(installed), form_(form), out_(out) {}

  template <class M>
  void Check(M pmf, const char* operation) {
    // A class derived from the form still matches for each operation it leaves alone, because it
    // inherits the form's function.
    if (FinalOverrider(installed_, pmf) == FinalOverrider(form_, pmf))
      out_.push_back({table_, operation});
  }
  // A form manager's window line: also listed when the installed seam's
  // operation hands that window to the logging form.
  template <class M>
  void CheckWindow(M pmf, const char* operation, const char* window) {
    // AnswersWindow is asked only when the functions differ; an operation that was not overridden
    // is listed without it.
    if (FinalOverrider(installed_, pmf) == FinalOverrider(form_, pmf) || !installed_.AnswersWindow(window))
      out_.push_back({table_, operation});
  }

private:
  const char* table_;
  const S& installed_;
  const S& form_;
  std::vector<Seams::StandInLine>& out_;
};

} // namespace

// One check per table line, through `probe`, of SEAM_CLASS's operation.
#define SEAM(C, O, R, P, A) probe.Check(static_cast<R(SEAM_CLASS::*) P>(&SEAM_CLASS::C##_##O), #C "::" #O);
// Being quiet changes only how the form reports, not which function the table entry holds, so the
// plain check serves.
#define SEAM_QUIET(C, O, R, P, A) SEAM(C, O, R, P, A)
// Hand-written form operations are members of the form too, so they compare in the same way.
#define SEAM_CUSTOM(C, O, R, P, A) SEAM(C, O, R, P, A)
// The cast spells out the full signature, which picks the right function if the name is
// overloaded.
#define SEAM_FREE(O, R, P, A) probe.Check(static_cast<R(SEAM_CLASS::*) P>(&SEAM_CLASS::O), #O);
#define SEAM_SHOW(N, K) probe.CheckWindow(&SEAM_CLASS::GUIFormManager_Show##N, "GUIFormManager::Show" #N, #K);
#define SEAM_CLOSE(N, K) probe.CheckWindow(&SEAM_CLASS::GUIFormManager_Close##N, "GUIFormManager::Close" #N, #K);
#define SEAM_GET(N, K, T) probe.CheckWindow(&SEAM_CLASS::GUIFormManager_Get##N, "GUIFormManager::Get" #N, #K);

// The tables are included directly, not through SeamDeclare.h, because that header ends by
// undefining the line macros, which must last through all the blocks here.
std::vector<Seams::StandInLine> Seams::StandInLines() {
  std::vector<StandInLine> out;
  {
    const StateForm form;
    Probe<StateSeam> probe("StateSeam", Seams::State(), form, out);
// The check macros name SEAM_CLASS in their bodies, so it must be set before the table is included
// and cleared before the next block sets it.
#define SEAM_CLASS StateSeam
#include "Game/Seams/StateSeam.def"
#undef SEAM_CLASS
  }
  {
    const WindowManagerForm form;
    Probe<WindowManagerSeam> probe("WindowManagerSeam", Seams::WindowManager(), form, out);
#define SEAM_CLASS WindowManagerSeam
#include "Game/Seams/WindowManagerSeam.def"
#undef SEAM_CLASS
  }
  {
    // With nothing installed, LoginWindows() returns its static form: another object of the same
    // type, with the same functions, so every line of this table is listed.
    const LoginWindowForm form;
    Probe<LoginWindowSeam> probe("LoginWindowSeam", Seams::LoginWindows(), form, out);
#define SEAM_CLASS LoginWindowSeam
#include "Game/Seams/LoginWindowSeam.def"
#undef SEAM_CLASS
  }
  {
    const LuaWindowForm form;
    Probe<LuaWindowSeam> probe("LuaWindowSeam", Seams::LuaWindows(), form, out);
#define SEAM_CLASS LuaWindowSeam
#include "Game/Seams/LuaWindowSeam.def"
#undef SEAM_CLASS
  }
  {
    const RoleWindowForm form;
    Probe<RoleWindowSeam> probe("RoleWindowSeam", Seams::RoleWindows(), form, out);
#define SEAM_CLASS RoleWindowSeam
#include "Game/Seams/RoleWindowSeam.def"
#undef SEAM_CLASS
  }
  {
    const ItemWindowForm form;
    Probe<ItemWindowSeam> probe("ItemWindowSeam", Seams::ItemWindows(), form, out);
#define SEAM_CLASS ItemWindowSeam
#include "Game/Seams/ItemWindowSeam.def"
#undef SEAM_CLASS
  }
  {
    const SocialWindowForm form;
    Probe<SocialWindowSeam> probe("SocialWindowSeam", Seams::SocialWindows(), form, out);
#define SEAM_CLASS SocialWindowSeam
#include "Game/Seams/SocialWindowSeam.def"
#undef SEAM_CLASS
  }
  {
    const WebViewForm form;
    Probe<WebViewSeam> probe("WebViewSeam", Seams::WebView(), form, out);
#define SEAM_CLASS WebViewSeam
#include "Game/Seams/WebViewSeam.def"
#undef SEAM_CLASS
  }
  return out;
}

#include "Game/Seams/SeamUndef.h"
