// The start-up's two look-up files from the data folder (game data the
// client may have downloaded): the first input byte picks the chat faces or
// the user guide, the rest is the file. Loaded, then walked.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "Game/Data/CChatFaceDataMgr.h"
#include "Game/Data/UserGuideMgr.h"
#include "GameBaseLib/Scene/RoleTalkFaceTable.h"
#include "Platform/Os/SystemPath.h"

namespace {

[[noreturn]] void LookupCheckFailed(const char* rule) {
  std::fprintf(stderr, "fuzz check failed: %s\n", rule);
  std::abort();
}

// A game folder beside the fuzz program, its data folder "db" made once.
const std::string& LookupDataFolder() {
  static const std::string folder = [] {
    SetProgramFolder(Os::ExecutableDirectory() + "\\fuzz_lookup_game");
    CreateDirectoryTree((GetExePath() + "\\db").c_str());
    ClientEnvCL::Instance().InitOverrideDirs();
    return ClientEnvCL::Instance().GetDBDir();
  }();
  return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1u << 16)
    return 0;
  const bool faces = data[0] % 2 == 0;
  const std::string path = LookupDataFolder() + (faces ? "\\ChatFace.xml" : "\\UserGuideMgr.xml");
  FILE* f = Os::OpenFile(path, "wb");
  if (!f)
    return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  if (faces) {
    RoleTalkFaceTable::Instance().Clear();
    CChatFaceDataMgr manager;
    const bool loaded = manager.Load();
    if (!loaded && !manager.GetFaces().empty())
      LookupCheckFailed("a failed load keeps no faces");
    for (const auto& [name, face] : manager.GetFaces())
      if (name != face.name)
        LookupCheckFailed("a face is filed under its own name");
    if (RoleTalkFaceTable::Instance().Size() > manager.GetFaces().size())
      LookupCheckFailed("the bubbles get no more faces than were read");
  } else {
    UserGuideMgr guides;
    guides.Load(std::string());
    for (const UserGuide& g : guides.GetGuides())
      for (size_t i = 0; i < g.steps.size(); ++i)
        for (size_t j = i + 1; j < g.steps.size(); ++j)
          if (g.steps[i].first == g.steps[j].first)
            LookupCheckFailed("a step name is held once per guide");
  }
  return 0;
}
