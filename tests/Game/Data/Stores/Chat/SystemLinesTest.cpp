// The window helpers' chat lines and the stall sale log.
#include "ChatFixture.h"
#include "Game/Data/Tools.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "data/Table/TableHolders.h"
#include "tools/TableCommands.h"

namespace {

// Checks the system lines that the Tools helpers make, then the stall sale log. A helper's text
// goes through the state seam to the chat store, which either only shows it as temporary or also
// keeps it. The prompt table is global, so TearDown destroys it before the base clean-up and no
// later test finds its row.
class SystemLines : public ChatStoreTest {
protected:
  void TearDown() override {
    DestroyTable(TableId::Prompt);
    ChatStoreTest::TearDown();
  }
};

class StallSaleLogTest : public ChatStoreTest {};

} // namespace

TEST_F(SystemLines, TemporaryLinesAreShownAndOthersKept) {
  Tools::AddTempSystemInfo("x", 0xFFFFFFFF, 0xFFD10108);
  ASSERT_EQ(screens.shown.size(), 1u);
  EXPECT_EQ(screens.shown[0].line.kind, 3);
  EXPECT_EQ(screens.shown[0].temporary, 1);
  EXPECT_EQ(screens.shown[0].line.textColor, 0xFFFFFFFFu);
  EXPECT_EQ(screens.shown[0].line.backColor, 0xFFD10108u);
  EXPECT_TRUE(chat->GetLines().empty());

  // A numbered message of Type 1 is a temporary line as well.
  const std::string folder = Os::ToSystemPath(FixtureFolder() + "\\prompt-db");
  std::filesystem::create_directories(folder);
  // The u8 literal keeps the JSON in UTF-8, unlike the program text compared below; the cast is
  // needed because its characters are char8_t.
  GameTools::WriteTableFiles(reinterpret_cast<const char*>(u8R"({"Prompt":[{"Type":1,"Content":"聊天","Code":1505}]})"),
                             folder, "xml");
  // Drops a table left from elsewhere, so the new one holds just the row read here.
  DestroyTable(TableId::Prompt);
  ASSERT_TRUE(CreateTable(TableId::Prompt));
  GameTools::ReadTableFile(folder + "/prompt.xml", *GetPromptTable());
  EXPECT_EQ(Tools::ShowMessage(1505, nullptr), 1);
  ASSERT_EQ(screens.shown.size(), 2u);
  EXPECT_STREQ(screens.shown[1].line.text, "聊天");
  EXPECT_EQ(screens.shown[1].temporary, 1);
  EXPECT_TRUE(chat->GetLines().empty());

  // Kind 1 with the flag clear is kept.
  EXPECT_EQ(Tools::ShowTypeMessage(1, "kept", 0), 1);
  ASSERT_EQ(chat->GetLines().size(), 1u);
  EXPECT_STREQ(chat->GetLines().front().text, "kept");
  EXPECT_EQ(chat->GetLines().front().textColor, 0xFFFFFFFFu);
  EXPECT_EQ(chat->GetLines().front().backColor, 0xFFD10108u);
}

TEST_F(StallSaleLogTest, SalesAreLoggedInOrderAndLeavingEmptiesLinesAndLog) {
  forwarder.StallSaleLog_Add("Bo买走3个药水");
  forwarder.StallSaleLog_Add("Bo买走1个铁剑");
  EXPECT_EQ(GetStallSaleLog(), (std::vector<std::string>{"Bo买走3个药水", "Bo买走1个铁剑"}));
  // Gives the chat store a line to lose, so that its being empty after OnQuiteGame proves
  // something.
  chat->AddLocalMsg("kept", 1, 2, 0);
  RDSmartPtr<CPlayerSelfCL> self(NewPooledRole<CPlayerSelfCL>(static_cast<ICanvas*>(&canvas)));
  self->OnQuiteGame();
  EXPECT_TRUE(GetStallSaleLog().empty());
  EXPECT_TRUE(chat->GetLines().empty());
}
