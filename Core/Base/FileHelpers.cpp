#include "Core/Base/FileHelpers.h"

#include "Platform/Os/SystemPath.h"

const std::string& GetExePath() {
  return Os::ExecutableDirectory();
}
