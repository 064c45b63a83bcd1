#pragma once
// The transfer and change windows' fixture: the refine fixture with the
// attributes (sub-type 3 takes attack and defence), both prices and the
// attribute names by type in the scripts, and the server's records as the
// socket hands them.
#include "tests/Game/GUI/Refine/Enhance/EnhanceFixture.h"

#include <string>

#include "Game/GameToServer/ProtocolRouter.h"
#include "tests/Game/GameToServer/WireBytes.h"

namespace refine {

inline constexpr const char* kTransferScripts = R"(
EnhanceTypeStr = {{"攻击", 1}, {"防御", 2}, {"生命", 3}}
ItemCanEnhanceTypes = {{3, {"攻击", "防御"}}}
function GetEnhanceTransferGold() return 500 end
function GetEnhanceChangeGold() return 300 end
function GetEnhanceTypeStrByType(t)
  for _, e in ipairs(EnhanceTypeStr) do if e[2] == t then return e[1] end end
  return ""
end
)";

class TransferTest : public EnhanceTest {
protected:
  static void Receive(const WireBytes& payload) {
    ProtocolRouter::Instance().Dispatch(payload.bytes().data(), int(payload.size()));
    Frames(1);
  }
  static void OpenForm(const std::string& form) { Receive(WireBytes().header(3, 30).str(form).u16(0)); }
  static void Answer(const std::string& form, const std::string& result) {
    Receive(WireBytes().header(3, 242).str(form).str(result));
  }
};

} // namespace refine
