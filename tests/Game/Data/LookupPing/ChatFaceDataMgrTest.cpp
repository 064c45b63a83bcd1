// The chat faces: read from the data folder or the program's "DB", handed
// to a rich text in name order and to the bubbles' table once.
#include "LookupFolderFixture.h"

#include <vector>

#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/CChatFaceDataMgr.h"
#include "tools/LookupFiles.h"

namespace {

using GameTools::ChatFaceRow;

class ChatFaceDataMgr : public LookupFolderTest {
protected:
  std::vector<std::string> Names(const CChatFaceDataMgr& faces) {
    std::vector<std::string> names;
    for (const auto& [name, face] : faces.GetFaces())
      names.push_back(name + "=" + std::to_string(face.image));
    return names;
  }
};

TEST_F(ChatFaceDataMgr, ReadsFacesAndFillsTheBubblesOnce) {
  UseDataFolder();
  // File order is not name order; "/b" comes twice, the later wins.
  Put("db/ChatFace.xml", GameTools::ChatFaceXmlText({{"/c", "third", 30, 1, 2, 24, 22},
                                                     {"/b", "early", 20, 0, 0, 20, 20},
                                                     {"/a", "first", 10, 0, 0, 20, 20},
                                                     {"/b", "late", 21, 0, 0, 16, 16}}));
  CChatFaceDataMgr faces;
  ASSERT_TRUE(faces.Load());
  EXPECT_EQ(Names(faces), (std::vector<std::string>{"/a=10", "/b=21", "/c=30"}));
  const ChatFaceData& c = faces.GetFaces().at("/c");
  EXPECT_EQ(std::vector<int32_t>({c.x, c.y, c.w, c.h}), std::vector<int32_t>({1, 2, 24, 22}));
  EXPECT_EQ(c.description, "third");
  EXPECT_EQ(faces.GetFaces().at("/b").description, "late");

  RoleTalkFaceTable& bubbles = RoleTalkFaceTable::Instance();
  ASSERT_EQ(bubbles.Size(), 3u);
  ASSERT_TRUE(bubbles.Find("/b"));
  EXPECT_EQ(bubbles.Find("/b")->imageId, 21u);

  // A second load adds its faces, but the bubbles' table is filled once.
  Put("db/ChatFace.xml", GameTools::ChatFaceXmlText({{"/d", "more", 40, 0, 0, 20, 20}}));
  ASSERT_TRUE(faces.Load());
  EXPECT_EQ(Names(faces), (std::vector<std::string>{"/a=10", "/b=21", "/c=30", "/d=40"}));
  EXPECT_EQ(bubbles.Size(), 3u);
  EXPECT_FALSE(bubbles.Find("/d"));
}

TEST_F(ChatFaceDataMgr, AnEntryLackingAnAttributeIsSkipped) {
  UseDataFolder();
  // The first lacks "h", the third "desc": both are passed over.
  Put("db/ChatFace.xml",
      "<?xml version=\"1.0\" ?>\n<X>\n"
      "  <F name=\"/x\" desc=\"d\" image=\"5\" x=\"0\" y=\"0\" w=\"9\"/>\n"
      "  <G name=\"/y\" desc=\"d\" image=\"6\" x=\"0\" y=\"0\" w=\"9\" h=\"9\"/>\n"
      "  <F name=\"/z\" image=\"7\" x=\"0\" y=\"0\" w=\"9\" h=\"9\"/>\n"
      "  <F name=\"/w\" desc=\"\" image=\"8x\" x=\"-3\" y=\"0\" w=\"9\" h=\"9\"/>\n"
      "</X>\n");
  CChatFaceDataMgr faces;
  ASSERT_TRUE(faces.Load());
  EXPECT_EQ(Names(faces), (std::vector<std::string>{"/w=8", "/y=6"}));
  EXPECT_EQ(faces.GetFaces().at("/w").x, -3);
}

TEST_F(ChatFaceDataMgr, FilesThatGiveNoFaces) {
  struct Case {
    const char* what;
    const char* text; // null: no file
  } cases[] = {
      {"no file", nullptr},
      {"a root without children", "<?xml version=\"1.0\" ?>\n<Faces>\n</Faces>\n"},
      {"a broken file", "<Faces><Face name=\"/a\" </Faces>"},
      {"no root", "<?xml version=\"1.0\" ?>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder_.System("db"));
    UseDataFolder();
    if (c.text)
      Put("db/ChatFace.xml", c.text);
    CChatFaceDataMgr faces;
    EXPECT_FALSE(faces.Load());
    EXPECT_TRUE(faces.GetFaces().empty());
    EXPECT_EQ(RoleTalkFaceTable::Instance().Size(), 0u);
  }
}

TEST_F(ChatFaceDataMgr, TheProgramsDBFolderServesWhenTheDataFolderHasNoFile) {
  // The area's own data folder, without the file; the program's "DB" has it.
  UseDataFolder("7");
  EXPECT_EQ(ClientEnvCL::Instance().GetDBDir(), folder_.Path() + "\\extra\\7\\db");
  Put("DB/ChatFace.xml", GameTools::ChatFaceXmlText({{"/p", "program", 3, 0, 0, 20, 20}}));
  CChatFaceDataMgr faces;
  ASSERT_TRUE(faces.Load());
  EXPECT_EQ(Names(faces), std::vector<std::string>{"/p=3"});
  // The data folder's own file goes first.
  Put("extra/7/db/ChatFace.xml", GameTools::ChatFaceXmlText({{"/q", "area", 4, 0, 0, 20, 20}}));
  CChatFaceDataMgr area;
  ASSERT_TRUE(area.Load());
  EXPECT_EQ(Names(area), std::vector<std::string>{"/q=4"});
}

TEST_F(ChatFaceDataMgr, FacesReachARichText) {
  UseDataFolder();
  Put("db/ChatFace.xml",
      GameTools::ChatFaceXmlText(
          {{"/bb", "b", 22, 0, 0, 20, 20}, {"/zero", "none", 0, 0, 0, 20, 20}, {"/a", "a", 11, 0, 0, 18, 16}}));
  CChatFaceDataMgr faces;
  ASSERT_TRUE(faces.Load());
  RDWnd2DRichEditCL edit("chat", nullptr, 0, 0, 300, 100, 0, 0);
  faces.AddFacesToRichEdit(&edit);
  faces.AddFacesToRichEdit(nullptr);
  edit.AppendString("/a/bb/zero");
  std::vector<uint32_t> images;
  for (int32_t i = 0; i < edit.GetTextItemCount(); ++i)
    if (const auto* image = dynamic_cast<const RDWnd2DRichEditCL::ImageItem*>(edit.GetItem(i)))
      images.push_back(image->imageId);
  // A face of picture 0 is not taken by the control: "/zero" stays text.
  EXPECT_EQ(images, (std::vector<uint32_t>{11, 22}));
}

} // namespace
