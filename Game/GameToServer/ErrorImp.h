#pragma once
// The router's first handler object of the global module (module 7),
// offered each payload before GlobalProtocalImp: the server's result-code
// notice (7:0 ErrorNtf), shown as the client's numbered message of the code
// (Tools::ShowMessage), with these exceptions:
//   3502                 nothing;
//   1000, 1002-1007, 1021, 1025, 1029
//                        the message, then the item windows refresh on the
//                        next frame;
//   1001                 "您的" (the local player's own role id) or "对方",
//                        then the server's text, in place of the table's
//                        text; the item windows refresh;
//   3001, 3002           while boxes of type 6 are wanted, a type-6 box
//                        with the result table's text and "，是否立即充值？";
//                        once the player turned them off, the message;
//   1116, 1117           the flame-slash lines "[烈焰斩准备就绪！]" and
//                        "[烈焰斩消失]", no message.
// Windows and stores are reached through the seams. Game thread only, like
// every handler object.
#include "Game/GameToServer/CGlobal.h"

class ErrorImp : public CGlobal {
public:
  void OnRecv_ErrorNtf(const ErrorNtf* m) override;
};
