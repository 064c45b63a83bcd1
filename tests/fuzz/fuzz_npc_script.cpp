// NPC dialogue text (the server's page text) cut into text and link tokens.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "Game/Data/CNPCScript.h"

namespace {

[[noreturn]] void NpcScriptCheckFailed(const char* rule) {
  std::fprintf(stderr, "fuzz check failed: %s\n", rule);
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1u << 16)
    return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CNPCScript script;
  script.Parse(text);
  // Every byte of the text lands in at most one token, and markup only ever
  // drops bytes: the tokens never hold more than the text.
  size_t held = 0;
  for (int32_t i = 0; i < script.GetTokenCount(); ++i) {
    const CNPCScript::Token* token = script.GetToken(i);
    if (!token)
      NpcScriptCheckFailed("every index below the count has a token");
    if (token->kind == CNPCScript::kText && (token->text.empty() || !token->target.empty() || token->number != 0))
      NpcScriptCheckFailed("a text token holds text only");
    held += token->kind == CNPCScript::kText ? token->text.size() : 0;
  }
  if (held > size)
    NpcScriptCheckFailed("text tokens hold no more than the text");
  if (script.GetToken(script.GetTokenCount()) != nullptr)
    NpcScriptCheckFailed("no token past the count");
  script.Clear();
  if (script.GetTokenCount() != 0)
    NpcScriptCheckFailed("clear empties the list");
  return 0;
}
