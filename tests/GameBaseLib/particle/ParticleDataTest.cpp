// Curves, parameter classes and data batches: what a particle or emitter
// file becomes, bad content included.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <climits>
#include <cstring>

#include "GameBaseLib/particle/DataBatch.h"
#include "GameBaseLib/particle/ParticleDefaultData.h"
#include "GameBaseLib/particle/ParticleParamTable.h"
#include "ParticleTestSupport.h"

namespace {

using Curve = std::vector<ParticleKey>;

// GetValue hands back an untyped pointer, so these three helpers trust the caller: KeysOf is for
// curves, IntOf for number constants, TextOf for texts. A mismatch reads memory as the wrong type.
const Curve& KeysOf(const ParticleData* data) { return *static_cast<const Curve*>(data->GetValue()); }
int32_t IntOf(const ParticleData* data) { return *static_cast<const int32_t*>(data->GetValue()); }
std::string TextOf(const ParticleData* data) { return static_cast<const char*>(data->GetValue()); }

class ParticleDataTest : public ParticleWorld {
protected:
  // A batch of `kind` loaded from a file holding `xml`.
  template <class Batch>
  std::unique_ptr<Batch> LoadBatch(const std::string& name, const std::string& xml) {
    WriteParticleFile("Particle", name, xml);
    auto batch = std::make_unique<Batch>(name);
    // Load must answer 1 for unreadable text too, since the broken files below come through this
    // helper; the return value therefore says nothing about the content.
    EXPECT_EQ(batch->Load(folder.Path() + "\\Setting\\ParticleEffect\\Particle\\" + name + ".xml"), 1);
    return batch;
  }
};

} // namespace

// With wrap, a time past the last key starts again from the first: on the 0 to 100 curve 150
// becomes 50 and gives 100, 333 becomes 33 and gives 66, and 100 itself is already back at the
// first key. Without wrap the nearest end holds, so -5 gives 0 and 150 gives 200.
TEST_F(ParticleDataTest, CurvesInterpolateHoldAndWrap) {
  // The single key spans no time, so wrapping over its length would divide by zero; its value is
  // expected at every time tried, before, at and after 10.
  const Curve rising{{0, 0}, {100, 200}}, one{{10, 7}};
  // These keys lie 2^32 - 1 apart in both time and value, which does not fit 32 bits, so the
  // arithmetic must be wider. Time 0 is 2^31 past the first key, hence INT32_MIN + 2^31 = 0.
  const Curve extreme{{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}};
  struct Case {
    const Curve* curve;
    int32_t t;
    bool wrap;
    int32_t want;
  } cases[] = {
      {&rising, 50, false, 100},
      {&rising, -5, false, 0},
      {&rising, 150, false, 200},
      {&rising, 150, true, 100},
      {&rising, 100, true, 0},
      {&rising, 100, false, 200},
      {&rising, 333, true, 66},
      {&one, -1000, false, 7},
      {&one, 10, true, 7},
      {&one, 5000, true, 7},
      {&one, 5000, false, 7},
      {&extreme, 0, false, 0},
      {&extreme, INT32_MAX, true, INT32_MIN},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CurveValueAt(*c.curve, c.t, c.wrap), c.want) << "t " << c.t << " wrap " << c.wrap;
  EXPECT_EQ(CurveValueAt({}, 5, true), 0);
}

TEST_F(ParticleDataTest, KeysAreAddedInPlaceDeletedButNeverTheLastAndResetToTheDefault) {
  INTChangeAbleParticleData curve("ParticleColorR");
  EXPECT_FALSE(curve.ResetToDefault()); // no keys
  curve.AddKey(0, 1);
  curve.AddKey(10, 2);
  curve.AddKey(5, 3);
  curve.AddKey(-5, 4);
  curve.AddKey(10, 9); // an existing time changes only its value
  EXPECT_EQ(curve.Keys(), (Curve{{-5, 4}, {0, 1}, {5, 3}, {10, 9}}));
  EXPECT_FALSE(curve.DeleteKey(7));
  EXPECT_TRUE(curve.DeleteKey(0));
  EXPECT_EQ(curve.Keys(), (Curve{{-5, 4}, {5, 3}, {10, 9}}));
  // The reset keeps the time of the first key, -5, and drops the others. The value goes by the key
  // name: 255 for ParticleColorR.
  EXPECT_TRUE(curve.ResetToDefault());
  EXPECT_EQ(curve.Keys(), (Curve{{-5, 255}}));
  EXPECT_FALSE(curve.DeleteKey(-5)); // the only key stays
  EXPECT_EQ(curve.GetKeyCount(), 1);

  // SetValue replaces the keys and puts them in order, even from its own.
  const Curve unordered{{30, 1}, {10, 2}, {30, 3}};
  // Of two keys with the same time the later in the list wins: 30 keeps 3, not 1.
  curve.SetValue(&unordered);
  EXPECT_EQ(curve.Keys(), (Curve{{10, 2}, {30, 3}}));
  // The argument is the curve's own vector, so SetValue may not clear its keys before it has read
  // them; that would leave the curve empty.
  curve.SetValue(&curve.Keys());
  EXPECT_EQ(curve.Keys(), (Curve{{10, 2}, {30, 3}}));

  // Constants and texts ignore the key operations.
  INTConstParticleData number("PaticleMaxCount");
  number.AddKey(1, 5);
  EXPECT_FALSE(number.DeleteKey(1));
  EXPECT_FALSE(number.ResetToDefault());
  EXPECT_EQ(number.GetValueAt(99, true), 0);
  EXPECT_EQ(STRINGConstParticleData("EmitterObjectID").GetValueAt(1, false), 0);
  // A type number the factory does not know gives null, not some fallback class, so callers have
  // to check the result.
  EXPECT_EQ(CreateParticleData("k", 4), nullptr);
  EXPECT_EQ(CreateParticleData("k", 5)->DataType(), 5);
}

TEST_F(ParticleDataTest, ARootAloneGivesEveryParticleRowItsDefault) {
  auto batch = LoadBatch<ParticleDataBatch>("p", "<Root/>");
  ASSERT_EQ(batch->Params().size(), 13u);
  EXPECT_EQ(IntOf(batch->Find("ResourceID")), 1095200100);
  EXPECT_EQ(IntOf(batch->Find("ParticleAliveTime")), 1000);
  EXPECT_EQ(IntOf(batch->Find("ParticleRandomAliveTime")), 0);
  for (int row = kParticleRowParticleSpeedChange; row < kParticleRowCount; ++row) {
    const char* key = ParticleParamTable[size_t(row)].key;
    const ParticleData* data = batch->Find(key);
    ASSERT_TRUE(data) << key;
    EXPECT_EQ(data->DataType(), 5) << key;
    // The two offsets start at 0 and the other curves at 100, each as a single key at time 1.
    // ResetToDefault uses other values, such as 255 for ParticleColorR.
    const bool offset = row == kParticleRowParticleXOffsetChange || row == kParticleRowParticleYOffsetChange;
    EXPECT_EQ(KeysOf(data), (Curve{{1, offset ? 0 : 100}})) << key; // colours too: 100, not 255
  }
  // A file that cannot be read or parsed gives the same.
  for (const char* text : {"<Root><Group DataType=\"Particle\">", "\x01\xff garbage <<", ""}) {
    auto broken = LoadBatch<ParticleDataBatch>("q", text);
    EXPECT_EQ(broken->Params().size(), 13u);
  }
  ParticleDataBatch missing("none");
  // The result is left unchecked; what counts is that the defaults are there. EmitterTest relies
  // on this, loading a missing file to get a particle with 1000 ms of life.
  missing.Load(folder.Path() + "\\no such file.xml");
  EXPECT_EQ(missing.Params().size(), 13u);
}

TEST_F(ParticleDataTest, ARootAloneGivesEveryEmitterRowItsDefaultAndItsOwnParticle) {
  auto batch = LoadBatch<EmitterDataBatch>("spark", "<?xml version=\"1.0\"?><Root></Root>");
  ASSERT_EQ(batch->Params().size(), 31u);
  // An emitter's default particle is the one named like its batch, so the name given to the
  // constructor ends up as data.
  EXPECT_EQ(TextOf(batch->Find("EmitterObjectID")), "spark");
  EXPECT_EQ(IntOf(batch->Find("PaticleMaxCount")), 10);
  EXPECT_EQ(IntOf(batch->Find("SrcBlend")), 1);
  EXPECT_EQ(IntOf(batch->Find("SpeedY")), 0); // no default
  for (const char* key : {"ParticleXSize", "RandomParticleXSize", "ParticleYSize", "RandomParticleYSize"})
    EXPECT_EQ(KeysOf(batch->Find(key)), (Curve{{10, 0}})) << key;
  EXPECT_EQ(ParticleDefaultData::Instance().GetDefault("EmitterPosX"), 0);
  EXPECT_EQ(ParticleDefaultData::Instance().GetDefault("Alpha"), 255);
  EXPECT_EQ(ParticleDefaultData::Instance().GetDefault("nothing"), 0);
}

TEST_F(ParticleDataTest, ElementsThatCannotBeReadAreSkippedAndTheLaterOfTwoKeysWins) {
  // Group A is read; B has no DataType and is skipped, as is C, because the match is
  // case-sensitive. D is read although the batch is a particle one. Inside A, an unknown type, a
  // missing type and a text without Data each drop the element. A curve key without Time lands at
  // 0, and of the two at 50 the later gives the value 9.
  const std::string xml =
      "<Root>"
      "<A DataType=\"Particle\">"
      "  <ParticleAliveTime DataType=\"3\"><ParamData Data=\"10\"/></ParticleAliveTime>"
      "  <ParticleAliveTime DataType=\"3\"><ParamData Time=\"4\" Data=\"20\"/></ParticleAliveTime>"
      "  <ResourceID DataType=\"9\"><ParamData Data=\"5\"/></ResourceID>"
      "  <Alpha><ParamData Time=\"0\" Data=\"5\"/></Alpha>"
      "  <Name DataType=\"6\"><ParamData Time=\"0\"/></Name>"
      "  <Empty DataType=\"6\"/>"
      "  <Count DataType=\"3\"/>"
      "  <Bare DataType=\"1\"/>"
      "  <Keys DataType=\"5\"><K Data=\"7\"/><K Time=\"50\"/><K Time=\"50\" Data=\"9\"/></Keys>"
      "</A>"
      "<B><ParticleColorR DataType=\"3\"><ParamData Data=\"1\"/></ParticleColorR></B>"
      "<C DataType=\"particle\"><ParticleColorG DataType=\"3\"><P Data=\"1\"/></ParticleColorG></C>"
      "<D DataType=\"Emitter\"><Text DataType=\"6\"><P Data=\"x y\"/><P Data=\"z\"/></Text></D>"
      "</Root>";
  auto batch = LoadBatch<ParticleDataBatch>("bad", xml);
  std::vector<std::string> keys;
  for (const auto& [key, data] : batch->Params())
    keys.push_back(key);
  // No defaults: the root has elements.
  EXPECT_EQ(keys, (std::vector<std::string>{"Bare", "Count", "Keys", "ParticleAliveTime", "Text"}));
  EXPECT_EQ(IntOf(batch->Find("ParticleAliveTime")), 20);
  EXPECT_EQ(IntOf(batch->Find("Count")), 0); // a constant without a child
  // A curve without keys stays in the batch and reads 0, unlike a text without a child, which is
  // dropped.
  EXPECT_EQ(batch->Find("Bare")->GetKeyCount(), 0);
  EXPECT_EQ(batch->Find("Bare")->GetValueAt(5, true), 0);
  EXPECT_EQ(KeysOf(batch->Find("Keys")), (Curve{{0, 7}, {50, 9}}));
  EXPECT_EQ(TextOf(batch->Find("Text")), "x y");

  // A root of groups that are all skipped: an empty batch.
  auto skipped = LoadBatch<ParticleDataBatch>("skipped", "<Root><G/><H DataType=\"\"/></Root>");
  // The defaults hang on the root having no child elements, not on the batch ending up empty.
  EXPECT_TRUE(skipped->Params().empty());
}

TEST_F(ParticleDataTest, WhatSaveXmlWritesLoadXmlReadsBackEqual) {
  INTChangeAbleParticleData curve("ParticleXSize");
  curve.AddKey(0, -3);
  curve.AddKey(16, 40);
  INTRelativeChangeAbleParticleData relative("Alpha");
  relative.AddKey(1, 255);
  INTConstParticleData number("PaticleMaxCount");
  const int32_t n = -2147483647;
  number.SetValue(&n);
  STRINGConstParticleData text("EmitterObjectID");
  text.SetValue("粒子 A");
  // This one goes last because it writes no element; anywhere earlier it would shift the indexes
  // used on the elements read back.
  INTChangeAbleParticleData empty("ParticleYSize");

  TiXmlElement group("Group");
  for (const ParticleData* d : std::initializer_list<const ParticleData*>{&curve, &relative, &number, &text, &empty})
    d->SaveXml(&group);
  std::vector<std::unique_ptr<ParticleData>> read;
  for (const TiXmlElement* e = group.FirstChildElement(); e; e = e->NextSiblingElement()) {
    int type = 0;
    e->Attribute("DataType", &type);
    int count = -1;
    e->Attribute("DataCount", &count);
    auto d = CreateParticleData(e->Value(), type);
    ASSERT_TRUE(d && d->LoadXml(e)) << e->Value();
    EXPECT_EQ(count, d->GetKeyCount()) << e->Value();
    read.push_back(std::move(d));
  }
  ASSERT_EQ(read.size(), 4u); // the curve without keys wrote nothing
  EXPECT_EQ(KeysOf(read[0].get()), curve.Keys());
  // The type is checked apart from the keys, since a plain curve could hold the same ones.
  EXPECT_EQ(read[1]->DataType(), 5);
  EXPECT_EQ(KeysOf(read[1].get()), relative.Keys());
  EXPECT_EQ(IntOf(read[2].get()), n);
  EXPECT_EQ(TextOf(read[3].get()), text.Text());
  // Curves write "Time" before "Data".
  const TiXmlAttribute* first = group.FirstChildElement()->FirstChildElement("ParamData")->FirstAttribute();
  ASSERT_TRUE(first && first->Next());
  EXPECT_STREQ(first->Name(), "Time");
  EXPECT_STREQ(first->Next()->Name(), "Data");
}
