#include "tools/ShellWorldHurt.h"

#include <filesystem>
#include <stdexcept>

#include "GameBaseLib/Scene/RoleHurtImages.h"
#include "Platform/Os/SystemPath.h"
#include "data/Setting/GameBasicSetting.h"
#include "data/Setting/GameSettingMgr.h"
#include "tools/GameWindowLayouts.h"
#include "tools/ShellWorld.h"

namespace GameTools {

std::vector<GuiImage> ShellWorldHurtPictures() {
  // A digit is as wide as a thin font's figure, a single picture (a miss
  // mark, a prefix) wider.
  constexpr uint16_t kDigitWidth = 14, kDigitHeight = 20, kSingleWidth = 30;
  std::vector<GuiImage> pictures;
  for (int set = 0; set < RoleHurtImages::kDigitSets; ++set)
    for (uint32_t digit = 0; digit < 10; ++digit)
      pictures.push_back({RoleHurtImages::kDigitBase[set] + RoleHurtImages::kDigitStep * digit,
                          FramedPicture(kDigitWidth, kDigitHeight, ShellWorldIds::kHurtColour)});
  for (const uint32_t id : RoleHurtImages::kSingleIds)
    pictures.push_back({id, FramedPicture(kSingleWidth, kDigitHeight, ShellWorldIds::kHurtColour)});
  return pictures;
}

std::vector<std::pair<int, int>> ShellWorldMonsterFightActions() {
  // A monster's hurt is action 3, its fall action 4; without them a hit
  // monster never ends its hurt and never lies down.
  return {{3, 3}, {4, 4}};
}

void WriteShellWorldHurtSwitch(const std::string& systemFolder) {
  // The switch of the numbers over hit roles.
  constexpr size_t kHurtNumbers = 3;
  GameBasicSetting basic;
  basic.m_BasicSettingData.assign(GameBasicSetting::kBasicSettingCount, false);
  basic.m_BasicSettingData[kHurtNumbers] = true;
  basic.m_AutoPopCampaign = false;
  const std::filesystem::path file = std::filesystem::path(systemFolder) / "Setting" / "GameBasicSetting.xml";
  std::filesystem::create_directories(file.parent_path());
  if (!CGameSettingMgr::SaveSettingFile(basic.m_ClassInfo, Os::FromSystemPath(file.string())))
    throw std::runtime_error("cannot write " + file.string());
}

} // namespace GameTools
