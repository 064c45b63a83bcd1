// What an item tooltip costs its script: 40 template and entity property
// types and 2 custom variables (of a 4 KB blob) of one item, read through
// the Lua interface, against the same script calling 42 times a bound
// method that returns a constant (the bare cost of a method call).
//   BM_Tooltip        the tooltip's 42 reads
//   BM_ConstantCalls  42 calls of the constant method (baseline)
//   BM_CustomVar64K   one custom-variable read of an item whose blob is 64 KB
// Prints microseconds per tooltip, its share of a 17 ms step, the 64 KB
// read, and "ratio: X" = constant calls / tooltip (higher is better).
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Lua/Api/InstallLuaInterface.h"
#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/CustomVarSet.h"
#include "Game/Lua/LuaBinder.h"
#include "Game/Lua/LuaScriptManager.h"
#include "MedianReporter.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/MessageBox.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/TableCatalogue.h"
#include "tools/TableJson.h"
#include "tools/TableWriter.h"

namespace {

namespace fs = std::filesystem;

// Loads a one-row Item table and a Lua script, puts two items into the store and times script
// functions that get only an item handle. CallWith is the path from each benchmark into Lua, and
// it checks the result, so a refused read fails the run instead of looking fast. The baseline goes
// through the same loop and the same type list but calls this class, so the difference between the
// two times is the work behind the item reads. Setup in main has to finish first, because the
// benchmarks use the script state and the global handles it leaves behind.
class ConstantApi {
public:
  // Kept out of line so that each script call ends in a real C++ call. The sum gives the method an
  // effect, and the constant true lets the script count all 42 calls.
  __attribute__((noinline)) bool Constant(unsigned int handle, int type) {
    calls_ += handle + unsigned(type);
    return true;
  }
  unsigned calls_ = 0;
};

// The item's custom data: "kills" and "maker" among fillers, `bytes` long.
void FillCustomVars(ItemEntity& item, size_t bytes) {
  CustomVarSet vars;
  vars.SetInt("kills", 12);
  vars.SetStr("maker", "Ann");
  std::vector<uint8_t> blob;
  // Serializes the whole set again after each filler, so the blob is complete when the loop ends.
  // It stops once fewer than 64 bytes beyond the current size would still fit: for 4096 that is
  // the first size of 4032 or more. A failed Serialize ends it too.
  for (int i = 0; vars.Serialize(blob) && blob.size() + 64 < bytes; ++i)
    vars.SetStr("filler" + std::to_string(i), std::string(40, 'x'));
  // The first two bytes of the blob are left out of both the count and the copy. The count is 16
  // bits wide, which is why a caller cannot ask for more than 65535 bytes.
  item.CustomData.byteCount = uint16_t(blob.size() - 2);
  std::copy(blob.begin() + 2, blob.end(), reinterpret_cast<uint8_t*>(item.CustomData.bytes));
}

// Each function counts the results that Lua takes as true. Zero and the empty string are true in
// Lua, so only nil or false lowers the count: 40 types and 2 variables give 42. The type list is
// built once at load and shared, so neither side pays for creating it.
const char* const kScript = R"(
local types = {0, 1, 3, 4, 10, 11, 12, 13, 16, 24, 25, 32, 33, 35, 36, 37, 44, 45, 46, 58,
               63, 74, 75, 80, 81, 99, 126, 127, 146, 147, 148, 150, 151, 152, 153, 155, 157, 167, 172, 175}
function Tooltip(h)
  local n = 0
  for i = 1, #types do
    if UI:Lua_GetItemEntityPropByHandle(h, types[i]) then n = n + 1 end
  end
  if UI:Lua_GetItemEntityCustomVarInt(h, 'kills') then n = n + 1 end
  if UI:Lua_GetItemEntityCustomVarStr(h, 'maker') then n = n + 1 end
  return n
end
function Constants(h)
  local n = 0
  for i = 1, #types do
    if Probe:Constant(h, types[i]) then n = n + 1 end
  end
  if Probe:Constant(h, 1) then n = n + 1 end
  if Probe:Constant(h, 2) then n = n + 1 end
  return n
end
function Huge(h) return UI:Lua_GetItemEntityCustomVarStr(h, 'maker') end
)";

uint32_t g_item = 0;
uint32_t g_huge = 0;
ConstantApi g_constant;

// Runs the global function with the handle; false when it did not give
// `expect`.
bool CallWith(const char* function, uint32_t handle, double expect) {
  // The stack height is restored whether the call returned a value or an error message; otherwise
  // each iteration would leave something on the Lua stack.
  Script::CLuaScript* s = LuaScriptManager::GetInstance()->GetScript();
  lua_State* L = s->GetLuaState();
  const int top = lua_gettop(L);
  lua_getglobal(L, function);
  lua_pushnumber(L, handle);
  // Only the first result is kept. A boolean is compared as true or false and anything else as a
  // number, so Tooltip must return exactly 42, while Huge passes with expect 1 when its first
  // result is true.
  const bool ok = lua_pcall(L, 1, 1, 0) == 0 &&
                  (lua_isboolean(L, -1) ? lua_toboolean(L, -1) == (expect != 0) : lua_tonumber(L, -1) == expect);
  lua_settop(L, top);
  return ok;
}

void BM_Tooltip(benchmark::State& state) {
  for (auto _ : state)
    if (!CallWith("Tooltip", g_item, 42))
      state.SkipWithError("a read was refused");
}

void BM_ConstantCalls(benchmark::State& state) {
  for (auto _ : state)
    if (!CallWith("Constants", g_item, 42))
      state.SkipWithError("a call failed");
  // Reads the sum after the loop so that the additions in Constant count as used.
  benchmark::DoNotOptimize(g_constant.calls_);
}

void BM_CustomVar64K(benchmark::State& state) {
  for (auto _ : state)
    if (!CallWith("Huge", g_huge, 1))
      state.SkipWithError("the read was refused");
}

BENCHMARK(BM_Tooltip)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(5));
BENCHMARK(BM_ConstantCalls)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(BenchMinTime(0.5))
    ->Repetitions(BenchRepetitions(5));
BENCHMARK(BM_CustomVar64K)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(5));

} // namespace

int main(int argc, char** argv) {
  // The process id in the name keeps two runs at the same time out of each other's files.
  const fs::path folder = fs::temp_directory_path() / ("item-tooltip-bench-" + std::to_string(getpid()));
  fs::create_directories(folder / "db");
  fs::create_directories(folder / "guiscript");
  const TableSpec& items = GetTableSpec(TableId::Item);
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before LoadAll reads it.
  std::ofstream(folder / "db" / (std::string(items.xmlBase) + ".xml"), std::ios::binary) << GameTools::TableXmlText(
      items, GameTools::ParseTableRows(items, R"([{"Id": 5, "Name": "Sword", "KeyName": "Sword", "Icon": 1001,
                                                   "Brief": "A sword", "Desc": "A long sword", "Hit": 3}])"));
  // Set before the override folders and the script manager are initialised below, so they start
  // with the temporary folder as the program folder.
  SetProgramFolder(Os::FromSystemPath(folder.string()));
  Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {}); // the other tables are missing
  CDBManager::Instance()->SetDBDir(Os::FromSystemPath((folder / "db").string()));
  CDBManager::Instance()->LoadAll();
  Wnd::ClearMessageBoxSink();

  InstallLuaInterface();
  ClientEnvCL::Instance().InitOverrideDirs();
  LuaScriptManager::GetInstance()->Init();
  lua_State* L = LuaScriptManager::GetInstance()->GetScript()->GetLuaState();
  static const Script::LuaMethod kConstantMethods[] = {Script::Def<&ConstantApi::Constant>("Constant")};
  Script::RegisterLuaClass<ConstantApi>(L, "ConstantApi", kConstantMethods);
  // Pushes the global object and names it Probe, the name Constants looks up on each call. The
  // object must outlive the script's use of it, which a global does.
  Script::PushObjectReference(L, &g_constant);
  lua_setglobal(L, "Probe");
  if (luaL_dostring(L, kScript) != 0) {
    std::fprintf(stderr, "the script did not load: %s\n", lua_tostring(L, -1));
    return 1;
  }

  GameItemData* store = GameItemData::GetInstance();
  ItemEntity* item = new ItemEntity();
  item->ItemGUID = 1001;
  // The Id of the only row in the generated table.
  item->TemplateID = 5;
  item->ExtTextLen = 106;
  FillCustomVars(*item, 4096);
  store->AddTempItem(*item);
  // The same entity is reused, so the second item keeps the template and differs in its id and its
  // larger custom data.
  item->ItemGUID = 1002;
  FillCustomVars(*item, 65535);
  store->AddTempItem(*item);
  delete item;
  // Handles are taken from the records the store holds, not from the local entity, which is
  // already deleted here.
  g_item = store->GetItemHandle(store->GetItemInfoByID(1001));
  g_huge = store->GetItemHandle(store->GetItemInfoByID(1002));

  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  // These benchmarks are set to microseconds, so the times are used as they come, without the
  // division that nanoseconds would need.
  const double tooltip = reporter.Time("BM_Tooltip");
  std::printf("tooltip: %.2f us (%.3f%% of a 17 ms step), 42 constant calls: %.2f us, 64 KB custom variable: %.2f us\n",
              tooltip, tooltip / 170.0, reporter.Time("BM_ConstantCalls"), reporter.Time("BM_CustomVar64K"));
  // With 10 us for the constant calls and 40 us for the tooltip this prints 0.25: the reads cost
  // four times the bare calls.
  if (const double ratio = reporter.Ratio("BM_ConstantCalls", "BM_Tooltip"); ratio > 0)
    std::printf("ratio: %.2f\n", ratio);

  store->ResetData();
  // The program folder is reset before the temporary one is deleted, so it does not go on naming a
  // folder that is gone.
  SetProgramFolder(std::string());
  std::error_code ec;
  fs::remove_all(folder, ec);
  return reporter.AnyFailed() ? 1 : 0;
}
