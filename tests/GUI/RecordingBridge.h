#pragma once
// A GUI bridge for tests: it records every call the toolkit makes, in order,
// as one line each, keeps the script events it was handed, and reads
// tooltip descriptions with the toolkit's description reader as the game's
// bridge does (keeping the lines the game would log). Optional hooks let a
// test act inside a call (a script handler that closes its window).
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "Core/Util/StringHelpers.h"
#include "GUI/src/GameGUIDataBridge.h"
#include "GUI/src/RDWndBaseCL.h"
#include "GUI/src/TipDescriptionReader.h"
#include "GUI/src/UIEventStatement.h"

class RecordingBridge : public GameGUIDataBridge {
public:
  struct ScriptCall {
    std::string function;
    EventDataD event;
    uint32_t senderHandle = 0;
  };

  RDWndBaseCL* CreateCustomCtrl(const std::string& name, RDWndBaseCL* parent, uint32_t imageId, uint32_t colour,
                                int32_t x, int32_t y, uint32_t style) override {
    calls.push_back("CreateCustomCtrl " + name);
    return nullptr;
  }
  void PlayUISound(const std::string& path, int32_t kind) override {
    calls.push_back("PlayUISound " + path + " " + IntToString(kind));
  }
  std::string GetLayoutPath() override {
    calls.push_back("GetLayoutPath");
    return layoutPath;
  }
  void CallUIEventLuaFunc(const std::string& function, const EventDataD& event) override {
    const std::string statement = MakeUIEventStatement(function, event);
    calls.push_back("CallUIEventLuaFunc " + statement);
    statements.push_back(statement);
    scriptCalls.push_back({function, event, event.sender != nullptr ? event.sender->GetHandle() : 0u});
    if (onScript)
      onScript(function, event);
  }
  void CallLuaFunc(const std::string& function, uint32_t a, uint32_t b) override {
    calls.push_back("CallLuaFunc " + function);
  }
  void OnLuaEvent(int32_t event, const std::string& text, uint32_t value) override {
    calls.push_back("OnLuaEvent " + IntToString(event));
  }
  void OnLoadLayOut(const std::string& path, RDWndBaseCL* root) override { calls.push_back("OnLoadLayOut " + path); }
  std::string CallTipsLayoutFunc(const std::string& function) override {
    calls.push_back("CallTipsLayoutFunc " + function);
    const auto it = tipDescriptions.find(function);
    return it != tipDescriptions.end() ? it->second : std::string();
  }
  void ParseTipString(const std::string& description, std::list<TipElement>& elements) override {
    calls.push_back("ParseTipString");
    const TipDescriptionResult r = ReadTipDescription(description, elements);
    scriptLog.insert(scriptLog.end(), r.scriptLogLines.begin(), r.scriptLogLines.end());
    if (!r.clientLogLine.empty())
      clientLog.push_back(r.clientLogLine);
  }
  void SetTipParam(const std::map<std::string, std::string>& params) override {
    calls.push_back("SetTipParam");
    tipParams = params;
  }
  void SetCurTipPtr(GUITip* tip) override { calls.push_back("SetCurTipPtr"); }

  std::vector<std::string> calls;
  std::vector<std::string> statements;
  std::vector<ScriptCall> scriptCalls;
  std::function<void(const std::string&, const EventDataD&)> onScript;
  std::string layoutPath = "\\layouts\\";
  std::map<std::string, std::string> tipDescriptions; // tip function -> description
  std::map<std::string, std::string> tipParams;
  std::vector<std::string> scriptLog;
  std::vector<std::string> clientLog;
};
