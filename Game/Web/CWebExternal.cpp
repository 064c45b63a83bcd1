/*
 * Carries out the calls a page's script makes by name. Invoke compares the name, checks the
 * arguments with Typed and passes the values to the matching host function; the two new-box calls
 * are packed into a WebBoxParam, whose options go through PageOptions first. Nothing is remembered
 * from one call to the next.
 */
#include "Game/Web/CWebExternal.h"

#include "Core/Util/StringHelpers.h"
#include "Game/Seams/WebBoxCallbacks.h"

namespace {

using Browser::ScriptValue;
using Browser::ScriptValueType;

constexpr const char* kCloseWindow = "CloseWindow";
constexpr const char* kMoveWindow = "MoveWindow";
constexpr const char* kNewWindow = "NewWindow";
constexpr const char* kOpenUrlUseIE = "OpenUrlUseIE";
constexpr const char* kNewWindowWithRect = "NewWindowWithRect";

// A new box a page asks for: 300 x 300 unless it gives a rectangle.
constexpr int32_t kPageBoxSize = 300;

// The count is compared first, so the loop never reads past args.
bool Typed(const std::vector<ScriptValue>& args, std::initializer_list<ScriptValueType> types) {
  if (args.size() != types.size())
    return false;
  size_t i = 0;
  for (ScriptValueType type : types)
    if (args[i++].type != type)
      return false;
  return true;
}

} // namespace

std::vector<std::string> CWebExternal::Names() {
  return {kCloseWindow, kMoveWindow, kNewWindow, kOpenUrlUseIE, kNewWindowWithRect};
}

// Drops callback words in any letter case and joins the others again:
// "NoPrint|eventcallback=7|NoFind" becomes "NoPrint|NoFind".
std::string CWebExternal::PageOptions(const std::string& options) {
  std::vector<std::string> words;
  SplitString(options, &words, '|', false);
  std::string kept;
  for (const std::string& word : words) {
    if (StartsWithNoCase(word, WebBoxCallbacks::kOptionWord))
      continue;
    if (!kept.empty())
      kept += '|';
    kept += word;
  }
  return kept;
}

// False means an unknown name or arguments of the wrong shape; a method whose host function is
// unset still gives true.
bool CWebExternal::Invoke(const std::string& name, const std::vector<ScriptValue>& args) {
  constexpr auto I = ScriptValueType::Int32;
  constexpr auto S = ScriptValueType::String;
  if (name == kCloseWindow) {
    if (host_.close)
      host_.close();
    return true;
  }
  if (name == kMoveWindow) {
    if (!Typed(args, {I, I, I, I}))
      return false;
    if (host_.move)
      host_.move(args[0].integer, args[1].integer, args[2].integer, args[3].integer);
    return true;
  }
  if (name == kNewWindow || name == kNewWindowWithRect) {
    const bool rect = name == kNewWindowWithRect;
    if (rect ? !Typed(args, {S, I, I, I, I, S}) : !Typed(args, {S, S}))
      return false;
    WebBoxParam param;
    param.name = args[0].text;
    param.url = args[0].text;
    param.x = rect ? args[1].integer : 0;
    param.y = rect ? args[2].integer : 0;
    param.width = rect ? args[3].integer : kPageBoxSize;
    param.height = rect ? args[4].integer : kPageBoxSize;
    // The options text is last in both forms: index 5 after the rectangle, index 1 without it.
    param.options = PageOptions(args[rect ? 5 : 1].text);
    param.owner = owner_;
    if (host_.newBox)
      host_.newBox(std::move(param));
    return true;
  }
  if (name == kOpenUrlUseIE) {
    if (!Typed(args, {S}))
      return false;
    if (host_.openUrl)
      host_.openUrl(args[0].text);
    return true;
  }
  return false;
}
