#pragma once
// The social forms the game server asks the client to show and that need
// more than an input box: the proposal of marriage to answer. The question
// box keeps the proposer's name, so that each of several open questions
// answers for its own proposer (a form request "结婚表单", "main" with the
// name and 1 to accept or 0 to refuse). Holds no data. One instance for the
// process (GetInstance). Game thread only.
#include <cstdint>
#include <string>

#include "Game/Data/T_Singleton.h"

class MessageBoxCL;

class CShowFromDataMgr : public T_Singleton {
public:
  static CShowFromDataMgr* GetInstance();

  static constexpr const char* kMarriageForm = "结婚表单";
  static constexpr const char* kMarriageQuestion = " 向你求婚,你愿意嫁给他吗?";

  // A yes/no question naming the proposer.
  void ShowMarriageQuestion(const std::string& proposer);
  // The question's OK (1) or Cancel (0): the answer for the name it keeps;
  // nothing for a question without a name.
  void OnMarriageAnswer(MessageBoxCL* box, int32_t answer);
};
