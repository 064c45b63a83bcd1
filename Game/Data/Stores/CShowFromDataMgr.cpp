/*
 * Puts a marriage proposal to the player in a message box and sends the answer to the game server
 * as a submitted form. The proposer's name travels in the box as its param string, so the answer
 * callback reads it back from there and the store keeps no state in between.
 */
#include "Game/Data/Stores/CShowFromDataMgr.h"

#include <memory>

#include "Core/Log/BoundedFormat.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/WindowManagerSeam.h"

namespace {

constexpr uint8_t kFormTextKind = 9;
constexpr uint8_t kFormNumberKind = 1;

} // namespace

CShowFromDataMgr* CShowFromDataMgr::GetInstance() {
  static CShowFromDataMgr* const instance = new CShowFromDataMgr();
  return instance;
}

void CShowFromDataMgr::ShowMarriageQuestion(const std::string& proposer) {
  WindowManagerSeam& screens = Seams::WindowManager();
  MessageBoxCL* box = screens.MessageBoxCL_MessageBoxCL("MessageBox", 0, 1);
  // Without a box there is no question, and no answer goes out.
  if (!box)
    return;
  screens.MessageBoxCL_SetAnswer(
      box, [](MessageBoxCL* answered, int32_t answer) { GetInstance()->OnMarriageAnswer(answered, answer); });
  screens.MessageBoxCL_SetMessageText(box, proposer + kMarriageQuestion);
  screens.MessageBoxCL_SetParamString(box, proposer);
}

void CShowFromDataMgr::OnMarriageAnswer(MessageBoxCL* box, int32_t answer) {
  const std::string name = Seams::WindowManager().MessageBoxCL_GetParamString(box);
  if (name.empty())
    return;
  // About 100 KB: made on the heap.
  auto request = std::make_unique<CClientGS::SubmitFormReq>();
  CopyTextField(request->formName, sizeof request->formName, kMarriageForm);
  CopyTextField(request->sectionName, sizeof request->sectionName, "main");
  // Value 0 is the proposer's name as text, value 1 the decision as a number; the count must match
  // the values filled below.
  request->valueCount = 2;
  request->values[0].kind = kFormTextKind;
  // A name longer than the value holds is cut at a whole character.
  CopyTextField(request->values[0].valueText, sizeof request->values[0].valueText, name);
  // A number in the text's first byte: refusing (0) travels as an empty text.
  request->values[1].kind = kFormNumberKind;
  // Any answer other than 0 is sent as 1.
  request->values[1].valueText[0] = char(answer != 0 ? 1 : 0);
  CNetMgr::GetInstance()->SendPkg(request.get());
}
