#pragma once
// What the role suites share on top of the scene's (SceneTestSupport.h):
// the sound requests the sound manager receives, every basic switch on,
// and counts of live effects.
#include "GameBaseLib/Scene/SceneTestSupport.h"

#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "GameBaseLib/Magic/CMagicCL.h"
#include "GameBaseLib/Magic/CMagicManagerCL.h"
#include "data/Setting/GameSettingMgr.h"

class RoleLooksTest : public SceneTest {
protected:
  struct SoundRequest {
    std::string path;
    int32_t x = 0, y = 0, mode = 0;
    int kind = 0;
    bool operator==(const SoundRequest&) const = default;
  };

  void SetUp() override {
    SceneTest::SetUp();
    Switches(true);
    CSoundManagerCL::Instance()->SetPlayObserver([this](const SoundPlayParam& request, int kind) {
      sounds.push_back({request.eventPath, request.x, request.y, request.mode, kind});
    });
  }
  void TearDown() override {
    CSoundManagerCL::Instance()->SetPlayObserver(nullptr);
    Switches(true);
    ClientEnvCL::Instance().showAllItemNames = 1;
    ItemShowFlagMap.clear();
    ItemTipFlagMap.clear();
    SceneTest::TearDown();
  }

  static void Switches(bool on) {
    std::vector<bool>& switches = CGameSettingMgr::Instance()->GetBasicSetting()->m_BasicSettingData;
    for (size_t i = 0; i < switches.size(); ++i)
      switches[i] = on;
  }
  static void Switch(int index, bool on) {
    CGameSettingMgr::Instance()->GetBasicSetting()->m_BasicSettingData[size_t(index)] = on;
  }

  // The live effects of a magic template.
  static std::vector<RDSmartPtr<CMagicCL>> Live(uint32_t magicId) {
    std::vector<RDSmartPtr<CMagicCL>> out;
    for (const auto& [id, magic] : CMagicManagerCL::GetManager().GetLiveMagics())
      if (magic && uint32_t(magic->GetMagicID()) == magicId)
        out.push_back(magic);
    return out;
  }

  std::vector<SoundRequest> sounds;
};
