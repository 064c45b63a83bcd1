// Skill, buff and attribute fields, map names and textures as scripts read
// them.
#include <gtest/gtest.h>

#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Canvas/TestTexture.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/Lua/Api/Data/LuaDataFixture.h"

namespace {

using luadata::LuaDataTest;

// Checks the table look-ups scripts make for skills, buffs, attributes and maps, and the queries
// about textures. Skills are read in two steps: SkillHandle() asks for the record's number, which
// arrives in LuaRet, and the property calls then take that number. Buffs and attributes are read
// directly by id, and maps by key name. The texture tests put a small canvas behind the UI
// manager, which counts requests and lets the test see whether references were given back.
class TableQueries : public LuaDataTest {
protected:
  uint32_t SkillHandle(int id) {
    // EXPECT is used because an ASSERT can only stand in a function returning void. LuaRet has to
    // be read before another call replaces it.
    EXPECT_EQ(Eval("UI:Lua_GetSkillTemplateHandleByID(" + std::to_string(id) + ")"), "true");
    return RetNumber();
  }
};

TEST_F(TableQueries, SkillFieldsComeBackInTheirKinds) {
  const std::string h = std::to_string(SkillHandle(30));
  const struct {
    int type;
    const char* out;
  } cases[] = {
      {0, "true 30"},        {1, "true \"ABCDEFGHIJKLMNOPQRS\""}, // 19 characters, whole
      {2, "true \"Slash\""}, {3, "true 7"},
      {5, "true true"}, // the byte 2 is a flag
      {77, "true 2030"},     {140, "true -3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Call("UI:Lua_GetSkillPropByHandle(" + h + ", " + std::to_string(c.type) + ")"), c.out) << c.type;
  // Types outside 0-140 and handle 0 are refused with LuaRet as it was.
  for (const char* args : {", 141)", ", -1)", ", 4294967295)"}) {
    Mark();
    EXPECT_EQ(Call("UI:Lua_GetSkillPropByHandle(" + h + args), "false \"kept\"") << args;
  }
  Mark();
  EXPECT_EQ(Call("UI:Lua_GetSkillPropByHandle(0, 3)"), "false \"kept\"");
}

TEST_F(TableQueries, NumbersThatNameNoSkillAreRefused) {
  const uint32_t skill = SkillHandle(30);
  EXPECT_EQ(SkillHandle(30), skill) << "one number per record";
  // The number of a template is not a skill's; an invented one names
  // nothing.
  ASSERT_EQ(Eval("UI:Lua_GetItemTemplateHandleByID(5)"), "true");
  // The number is copied out of LuaRet here because Mark() overwrites it. That one mark serves the
  // four refusals below, two of them after the reload, since none of them touches LuaRet.
  const std::string item = std::to_string(RetNumber());
  Mark();
  EXPECT_EQ(Call("UI:Lua_GetSkillPropByHandle(" + item + ", 0)"), "false \"kept\"");
  // Flipping one bit gives a number that was not handed out for this skill.
  EXPECT_EQ(Call("UI:Lua_GetSkillPropByHandle(" + std::to_string(skill ^ 0x40000000u) + ", 0)"), "false \"kept\"");
  // After a reload of the tables the skill's old number names nothing; a
  // new one is handed out.
  luadata::LoadTables();
  // The second LoadTables() reloads the files written the first time. Skill 30 is present again,
  // yet its old handle is refused, so a script must ask for a new one.
  EXPECT_EQ(Call("UI:Lua_GetSkillPropByHandle(" + std::to_string(skill) + ", 0)"), "false \"kept\"");
  EXPECT_EQ(Call("UI:Lua_GetItemTemplatePropByHandle(" + item + ", 0)"), "false \"kept\"");
  const uint32_t fresh = SkillHandle(30);
  EXPECT_NE(fresh, skill);
  EXPECT_EQ(Call("UI:Lua_GetSkillPropByHandle(" + std::to_string(fresh) + ", 0)"), "true 30");
}

TEST_F(TableQueries, BuffAttributeAndMapLookUps) {
  EXPECT_EQ(Call("UI:Lua_GetBuffProp(3, 33)"), "true 5");    // DieAutoDel: a number
  EXPECT_EQ(Call("UI:Lua_GetBuffProp(3, 32)"), "true true"); // OfflineSave byte 7
  EXPECT_EQ(Call("UI:Lua_GetBuffProp(3, 34)"), "true false");
  EXPECT_EQ(Call("UI:Lua_GetBuffProp(3, 50)"), "true 4294967295"); // Prompt: u32
  EXPECT_EQ(Call("UI:Lua_GetBuffProp(3, 1)"), "true \"Shield\"");
  EXPECT_EQ(Call("UI:Lua_GetAttrProp(4, 0)"), "true 4");
  EXPECT_EQ(Call("UI:Lua_GetAttrProp(4, 1)"), "true \"hp\"");
  EXPECT_EQ(Call("UI:Lua_GetAttrProp(4, 2)"), "true \"life\"");
  EXPECT_EQ(Call("UI:Lua_GetAttrProp(4, 3)"), "true \"HP\"");
  EXPECT_EQ(Call("UI:Lua_GetMapNameByKeyName('Town')"), "true \"Big Town\"");
  // 51 and 4 lie just past the last buff and attribute fields, 99 and 5 have no row, and 'town'
  // fails because key names are compared with their case.
  for (const char* refused : {"UI:Lua_GetBuffProp(3, 51)", "UI:Lua_GetBuffProp(3, -1)", "UI:Lua_GetBuffProp(99, 0)",
                              "UI:Lua_GetAttrProp(4, 4)", "UI:Lua_GetAttrProp(5, 0)",
                              "UI:Lua_GetMapNameByKeyName('town')", "UI:Lua_GetMapNameByKeyName('')"}) {
    Mark();
    EXPECT_EQ(Call(refused), "false \"kept\"") << refused;
  }
}

// A canvas serving two images: 7001 (32 x 16) and 7002 (5 x 9).
class TwoImageCanvas : public DXCanvasCL {
public:
  class Image : public TestTexture {
  public:
    Image(uint32_t id, int32_t width, int32_t height) : TestTexture(id), width_(width), height_(height) {}
    int32_t GetWidth() override { return width_; }
    int32_t GetHeight() override { return height_; }

  private:
    int32_t width_, height_;
  };
  TwoImageCanvas() : DXCanvasCL(nullptr, 0, 800, 600, 0, 0) {}
  RDSmartPtr<ITexture> GetTexture(uint32_t id) override {
    // Counted before the id is looked at, so a test can tell a query that was refused early from
    // one that reached the canvas.
    ++asked;
    if (id == 7001)
      return first;
    if (id == 7002)
      return second;
    return {};
  }
  // The canvas holds one reference to each image; this is the count of 1 that the test expects
  // once its queries are done.
  RDSmartPtr<ITexture> first{new Image(7001, 32, 16)};
  RDSmartPtr<ITexture> second{new Image(7002, 5, 9)};
  int asked = 0;
};

class Textures : public LuaDataTest {
protected:
  void SetUp() override {
    LuaDataTest::SetUp();
    RDUIManagerCL::ResetForTest();
  }
  void TearDown() override {
    // The canvas is a member and is destroyed after TearDown, so the manager has to let go of it
    // here.
    if (RDGetUIManager())
      RDGetUIManager()->SetCanvas(nullptr);
    RDUIManagerCL::ResetForTest();
    LuaDataTest::TearDown();
  }
  TwoImageCanvas canvas; // outlives the UI manager's hold on it
};

TEST_F(Textures, ImagesAndTheirSizes) {
  // Without a canvas nothing exists.
  RDGetUIManager()->SetCanvas(nullptr);
  Mark();
  // Unlike the other queries, this one writes its answer to LuaRet even when it returns false, so
  // the marker is replaced by false.
  EXPECT_EQ(Call("UI:Lua_IsTextureExists(7001)"), "false false");
  RDGetUIManager()->SetCanvas(&canvas);
  Mark();
  EXPECT_EQ(Call("UI:Lua_IsTextureExists(0)"), "false false");
  EXPECT_EQ(canvas.asked, 0) << "0 names no image";
  EXPECT_EQ(Call("UI:Lua_IsTextureExists(7001)"), "true true");
  EXPECT_EQ(Call("UI:Lua_IsTextureExists(7003)"), "false false");
  EXPECT_EQ(Call("UI:Lua_GetTextureWidthHeight(7001)"), "true {32,16}");
  EXPECT_EQ(Call("UI:Lua_GetTextureWidth(7002)"), "true 5");
  EXPECT_EQ(Call("UI:Lua_GetTextureHeight(7002)"), "true 9");
  for (const char* refused :
       {"UI:Lua_GetTextureWidthHeight(7003)", "UI:Lua_GetTextureWidth(0)", "UI:Lua_GetTextureHeight(-1)"}) {
    Mark();
    EXPECT_EQ(Call(refused), "false \"kept\"") << refused;
  }
  // Every reference a query took is given back.
  EXPECT_EQ(canvas.first->GetRefCount(), 1);
  EXPECT_EQ(canvas.second->GetRefCount(), 1);
}

} // namespace
