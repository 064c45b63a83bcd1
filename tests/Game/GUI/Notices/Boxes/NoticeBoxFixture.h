#pragma once
// What the notice and box suite shares: the announcement suite's display
// (fixed font, still clock), a canvas that records the texts drawn on it,
// the session manager over a recording socket manager (each frame as its
// text form), the numbered messages from a written prompt table (1503 and
// 1504 go to the system list), and the reported seam calls.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Canvas/DXCanvas.h"
#include "Game/GUI/Notices/Announce/AnnounceFixture.h"
#include "Game/GUI/Notices/SysMsgWindow.h"
#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/GameToServer/MessageText.h"
#include "Game/GameToServer/ProtocolFrame.h"
#include "Game/Seams/SeamCall.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/VirtualKey.h"
#include "data/Table/TableHolders.h"
#include "tests/Game/RecordingNetManager.h"
#include "tools/TableCommands.h"

namespace noticebox {

// The texts drawn, with their places and colours; fonts are the fixed one.
class TextLog : public DXCanvas {
public:
  struct Text {
    int32_t x, y;
    std::string text;
    uint32_t colour;
  };
  TextLog() : DXCanvas(nullptr, 0, 64, 64, 0, 0) {}
  void DrawText(int32_t x, int32_t y, const char* text, uint32_t colour) override {
    texts.push_back(Text{x, y, text, colour});
  }
  IRDFont* GetCurrentFont() override { return &font; }
  IRDFont* FindFont(const char*) override { return &font; }
  std::vector<Text> texts;
  TestFont font;
};

class NoticeBoxTest : public announce::AnnounceTest {
protected:
  void SetUp() override {
    announce::AnnounceTest::SetUp();
    CNetMgr::GetInstance()->SetNetManagerForTest(&net);
    SetSeamCallSink([this](const std::string& line, bool quiet) {
      if (!quiet)
        calls.push_back(Os::GbkFromUtf8(line));
    });
    const std::string folder = Folder().System("db").string();
    GameTools::WriteTableFiles(
        reinterpret_cast<const char*>(u8R"({"Prompt":[{"Type":2,"Content":"金币不足","Code":1503},)"
                                      u8R"({"Type":2,"Content":"系统提示","Code":1504}]})"),
        folder, "xml");
    DestroyTable(TableId::Prompt);
    ASSERT_TRUE(CreateTable(TableId::Prompt));
    GameTools::ReadTableFile(folder + "/prompt.xml", *GetPromptTable());
  }
  void TearDown() override {
    SetSeamCallSink(nullptr);
    CNetMgr::GetInstance()->SetNetManagerForTest(nullptr);
    DestroyTable(TableId::Prompt);
    announce::AnnounceTest::TearDown();
  }

  // The frames sent so far as "<module>:<id> field=value ...", in order.
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const auto& f : net.frames) {
      if (f.size() < 8)
        continue;
      const int module = f[4] | f[5] << 8;
      const ProtocolModule& m = module == 2 ? CClientCS::Module() : CClientGS::Module();
      auto area = std::make_unique<std::max_align_t[]>(m.largestRecord / sizeof(std::max_align_t) + 1);
      if (DecodeModuleMessage(m, f.data() + 4, int(f.size() - 4), area.get()) < 0) {
        out.push_back("undecodable");
        continue;
      }
      std::istringstream text(FormatMessage(m, area.get()));
      std::string line, compact;
      std::getline(text, line);
      compact = line.substr(0, line.find(' '));
      while (std::getline(text, line))
        if (!line.empty())
          compact += " " + line;
      out.push_back(compact);
    }
    return out;
  }
  std::vector<std::string> CallsStarting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : calls)
      if (l.rfind("call " + prefix, 0) == 0)
        out.push_back(l);
    return out;
  }
  // ESC pressed and let go: the top dialog closing by ESC closes.
  static void PressEsc() {
    RDPostMessageGUI(nullptr, Wnd::kMsgKeyDown, Wnd::kVkEscape, 0);
    RDPostMessageGUI(nullptr, Wnd::kMsgKeyUp, Wnd::kVkEscape, 0);
  }
  static SysMsgWindow* SysList() { return Hud()->GetSysMsgWindow(); }
  static std::vector<std::string> SysTexts() {
    std::vector<std::string> out;
    for (const auto& line : SysList()->GetLines())
      out.push_back(line.text);
    return out;
  }

  RecordingNetManager net;
  std::vector<std::string> calls;
};

} // namespace noticebox
