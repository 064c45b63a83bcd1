/*
 * Runs one magic style outside the game and prints the point pairs it builds. The command parses
 * the style, its parameters and two points, builds an empty map, and installs a minimal scene
 * around it so that style code asking for the scene finds terrain but no roles. The offset-point
 * style gets a second pass that prints its adjusted source. As the handler receives arguments
 * alone, the output stream is passed through a file-level pointer.
 */
#include "tools/MagicStyleCommand.h"

#include <iostream>

#include "Core/Pack/RDBufferStream.h"
#include "GameBaseLib/AvatarCL.h"
#include "GameBaseLib/IGameSence.h"
#include "GameBaseLib/Magic/MagicGlobalDef.h"
#include "GameBaseLib/Magic/MagicStyleTable.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "GameBaseLib/Terrain/TerrainDataServer.h"
#include "tools/CommandLine.h"
#include "tools/MapDescription.h"

namespace GameTools {

namespace {

// Where magic-style lists to during one RunMagicStyleCommandTo call.
std::ostream* g_styleListing = nullptr;

// A scene of nothing but an empty map of the size asked for.
class StyleMapScene : public IGameSence {
public:
  // The terrain is borrowed, not owned, and must outlive the scene.
  explicit StyleMapScene(ITerrain* terrain) : terrain_(terrain) {}
  bool HasPlayerSelf() override { return false; }
  ITerrain* GetTerrain() override { return terrain_; }
  // Every role query answers with an empty pointer, so a style run here has to work from the
  // points alone.
  RDSmartPtr<AttacAbleObject> GetRoleOnGrid(int32_t, int32_t) override { return {}; }
  RDSmartPtr<AttacAbleObject> GetRoleByID(uint64_t) override { return {}; }
  RDSmartPtr<AttacAbleObject> GetPlayerSelf() override { return {}; }
  RDSmartPtr<AvatarCL> GetRoleAvatar(AttacAbleObject&) override { return {}; }
  void AttachMagicBehind(AttacAbleObject&, int32_t) override {}
  void AttachMagicInFront(AttacAbleObject&, int32_t) override {}
  RoleManagerCL* GetRoleManager() override { return nullptr; }

private:
  ITerrain* terrain_;
};

Point StylePoint(const std::string& text, const char* what) {
  const auto [x, y] = Pair(text, ',', what);
  return {int32_t(Number(x, INT32_MIN, INT32_MAX, what)), int32_t(Number(y, INT32_MIN, INT32_MAX, what))};
}

int MagicStyle(const std::vector<std::string>& args) {
  // Five arguments mean the default map; the option and its value add two, so six is an error.
  if (args.size() != 5 && args.size() != 7)
    throw UsageError("usage: magic-style STYLE PARAMS SX,SY TX,TY [--map W,H]");
  int64_t width = 100, height = 100;
  if (args.size() == 7) {
    if (args[5] != "--map")
      throw UsageError("usage: magic-style STYLE PARAMS SX,SY TX,TY [--map W,H]");
    const auto [w, h] = Pair(args[6], ',', "W,H");
    width = Number(w, 1, 4096, "W");
    height = Number(h, 1, 4096, "H");
  }
  MagicStyleContext context;
  context.m_CreateStyle = int32_t(Number(args[1], INT32_MIN, INT32_MAX, "STYLE"));
  context.m_CreateParam = args[2];
  context.m_Points = {StylePoint(args[3], "SX,SY"), StylePoint(args[4], "TX,TY")};
  // Two empty entries, one for each point, so the role list matches the points in length.
  context.m_Roles.resize(2);

  TerrainDataServer map;
  // The map goes through its file form: a description such as "size 100 100" fills the data
  // server, which writes its sections to a buffer, and the client terrain reads that buffer back.
  BuildMap("size " + std::to_string(width) + " " + std::to_string(height) + "\n", map);
  RDBufferStream bytes(0, nullptr);
  if (!map.WriteSections(bytes))
    throw std::runtime_error("cannot build the map");
  TerrainCL terrain(nullptr);
  // ReadMemory reports success as 1; other results are treated as failure.
  if (terrain.ReadMemory(bytes.GetWriteBuffer().get(), bytes.GetUsed(), "style.map") != 1)
    throw std::runtime_error("cannot read the map");
  StyleMapScene scene(&terrain);
  // Removes the scene on every way out, exceptions included. It is declared after the terrain and
  // the scene, so it is destroyed before them and the installed pointer does not outlive its
  // object.
  struct SceneInstalled {
    explicit SceneInstalled(IGameSence* scene) { InstallGameSence(scene); }
    ~SceneInstalled() { InstallGameSence(nullptr); }
  } installed(&scene);

  std::ostream& out = *g_styleListing;
  IMagicStyle* style = MagicStyleTable::Instance().Find(context.m_CreateStyle);
  // An unknown style is not an error of the command: it prints result -1 with 0 pairs and still
  // exits with 0.
  const int32_t result = style ? style->BuildPoints(context) : -1;
  out << "result " << result << " pairs " << context.m_PointPairs.size() << "\n";
  for (const std::vector<Point>& pair : context.m_PointPairs)
    out << pair[0].x << "," << pair[0].y << " " << pair[1].x << "," << pair[1].y << "\n";
  if (style && context.m_CreateStyle == MagicDef::kStyleOffsetPoint) {
    // A fresh context is built from the arguments, so whatever BuildPoints left in the first one
    // has no effect on the adjustment.
    MagicStyleContext adjust;
    adjust.m_CreateStyle = context.m_CreateStyle;
    adjust.m_CreateParam = args[2];
    adjust.m_Points = {StylePoint(args[3], "SX,SY"), StylePoint(args[4], "TX,TY")};
    adjust.m_Roles.resize(2);
    // Floats hold whole numbers exactly up to 16777216; larger coordinates may be rounded here.
    MagicPointF source = {float(adjust.m_Points[0].x), float(adjust.m_Points[0].y)};
    MagicPointF destination = {float(adjust.m_Points[1].x), float(adjust.m_Points[1].y)};
    style->AdjustPoints(adjust, source, destination);
    // The cast cuts towards zero, so 12.7 prints as 12 and -0.5 as 0. The destination is passed to
    // the call but not printed.
    out << "adjusted " << int64_t(source.x) << "," << int64_t(source.y) << "\n";
  }
  return 0;
}

} // namespace

int RunMagicStyleCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // MagicStyle writes through this pointer unchecked, so it must be set before the dispatch; it is
  // cleared afterwards because the stream belongs to the caller.
  g_styleListing = &out;
  const int status = RunNamedCommand(args, err, {{"magic-style", MagicStyle}});
  g_styleListing = nullptr;
  return status;
}

int RunMagicStyleCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunMagicStyleCommandTo(args, std::cout, err);
}

} // namespace GameTools
