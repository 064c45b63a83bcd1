#pragma once
// The family requests' fixture: the login road's UI manager and layouts with
// the game windows' seam (real message boxes), its numbered messages and
// system lines recorded, every reported call recorded (the input boxes),
// the real session manager over a recording socket manager (each chat
// centre frame as its text form), the word file, the store emptied.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Data/ProhibitWordFilter.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/GUI/Login/ServerSelect/LoginRoadFixture.h"
#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/MessageText.h"
#include "Game/GameToServer/ProtocolFrame.h"
#include "Game/Seams/SeamCall.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/TextCodec.h"
#include "tests/Game/RecordingNetManager.h"

namespace familyreq {

// The game windows' seam with the numbered messages and system lines kept.
class FamilyRequestSeam : public GameWindowSeam {
public:
  void Tools_ShowMessage(int32_t messageId, const char*) override { messages.push_back(messageId); }
  void Tools_AddTempSystemInfo(const std::string& text, uint32_t colour, uint32_t) override {
    lines.push_back(text);
    colours.push_back(colour);
  }
  // The input boxes stay reported calls: the suite reads what was asked.
  InputBoxCL* InputBoxCL_InputBoxCL(const std::string& layout, RDWndBaseCL* parent, int32_t purpose,
                                    int32_t flag) override {
    return WindowManagerForm::InputBoxCL_InputBoxCL(layout, parent, purpose, flag);
  }
  void InputBoxCL_SetMaxTextLength(InputBoxCL* box, int32_t length) override {
    WindowManagerForm::InputBoxCL_SetMaxTextLength(box, length);
  }
  void InputBoxCL_SetTextM(InputBoxCL* box, const std::string& title) override {
    WindowManagerForm::InputBoxCL_SetTextM(box, title);
  }
  void InputBoxCL_SetText(InputBoxCL* box, const std::string& text) override {
    WindowManagerForm::InputBoxCL_SetText(box, text);
  }
  std::vector<int32_t> messages;
  std::vector<std::string> lines;
  std::vector<uint32_t> colours;
};

class FamilyRequestTest : public loginroad::LoginRoadTest {
protected:
  void SetUp() override {
    LoginRoadTest::SetUp();
    store = CFamilyDataMgr::GetInstance();
    store->ResetData(true);
    store->SetBatchFlag(false);
    ProhibitWordFilter::Instance().ResetForTest();
    Seams::InstallWindowManager(&seam);
    CNetMgr::GetInstance()->SetNetManagerForTest(&net);
    SetSeamCallSink([this](const std::string& line, bool quiet) {
      if (!quiet)
        calls.push_back(Os::GbkFromUtf8(line));
    });
  }
  void TearDown() override {
    SetSeamCallSink(nullptr);
    CNetMgr::GetInstance()->SetNetManagerForTest(nullptr);
    Seams::InstallWindowManager(nullptr);
    GameSence::Instance()->SetPlayerSelf(nullptr);
    store->ResetData(true);
    store->SetBatchFlag(false);
    ProhibitWordFilter::Instance().ResetForTest();
    LoginRoadTest::TearDown();
  }

  // The word file with these account words.
  void WriteAccountWords(const std::vector<std::string>& words) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ProhibitWord>\n<Account>";
    for (const std::string& w : words)
      xml += "<AccountWord>" + w + "</AccountWord>";
    xml += "</Account>\n<Chat><ChatWord>zzz</ChatWord></Chat>\n</ProhibitWord>\n";
    Write(Program("Setting\\ProhibitWord.xml"), Os::Utf8FromGbk(xml));
  }

  // The chat centre's frames sent so far as "2:<id> f1=.. f2=..", in order.
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    auto area = std::make_unique<std::max_align_t[]>(CClientCS::Module().largestRecord / sizeof(std::max_align_t) + 1);
    for (const auto& f : net.frames) {
      if (f.size() < 8 || (f[4] | f[5] << 8) != 2)
        continue;
      if (DecodeModuleMessage(CClientCS::Module(), f.data() + 4, int(f.size() - 4), area.get()) < 0) {
        out.push_back("undecodable");
        continue;
      }
      std::istringstream text(FormatMessage(CClientCS::Module(), area.get()));
      std::string line, first, compact;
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
  void Clear() {
    net.frames.clear();
    calls.clear();
    seam.messages.clear();
    seam.lines.clear();
    seam.colours.clear();
  }

  // The family header: id, name, member count, my title.
  void GiveFamily(uint64_t id, const std::string& name, uint32_t members, uint8_t myTitle) {
    auto r = std::make_unique<CClientCS::FamilyInfoNtf>();
    r->familyId = id;
    CopyTextField(r->familyName, sizeof r->familyName, name);
    r->a = members;
    r->rank = myTitle;
    store->OnFamilyInfo(*r);
  }

  static void ClickOk(::MessageBoxCL* box) { box->OnOkButton(EventDataD()); }
  static void ClickCancel(::MessageBoxCL* box) { box->OnCancelButton(EventDataD()); }

  CFamilyDataMgr* store = nullptr;
  FamilyRequestSeam seam;
  RecordingNetManager net;
  std::vector<std::string> calls;
};

} // namespace familyreq
