#pragma once
// The prohibited-word filter: the chat words, whose every occurrence in a
// chat line becomes asterisks, and the account words, whose presence makes
// a role, stall or family name invalid. Both lists come from
// "ProhibitWord.xml" in the settings folder (else the program's "\Setting\"
// folder):
//   <ProhibitWord>
//     <Account><AccountWord>word</AccountWord>...</Account>
//     <Chat><ChatWord>word</ChatWord>...</Chat>
//   </ProhibitWord>
// Each list starts at its first "AccountWord" / "ChatWord" element (earlier
// elements are skipped) and takes that element and every later sibling,
// whatever its name; a word element without text is skipped. Words are kept
// in UTF-8 and matched byte for byte against the UTF-8 form of the text
// (the program's text is GB2312 and is converted for the search and back).
//
// One global filter, unloaded until Load succeeds; a missing or incomplete
// file leaves it unloaded, so it is read again at the next use (words read
// by a failed attempt stay). Unloaded, chat passes unmasked and every name
// is accepted. Game thread only.
#include <string>

#include "Game/Data/KeywordAutomaton.h"

class ProhibitWordFilter {
public:
  static ProhibitWordFilter& Instance();
  static ProhibitWordFilter* GetInstance() { return &Instance(); }
  // The global filter after a Load when it is not loaded yet (it may stay
  // unloaded).
  static ProhibitWordFilter& GetLoadedInstance();

  // Reads the file and builds both automata; false when the file cannot
  // be read or parsed or lacks the "ProhibitWord" root, its "Account" or
  // its "Chat" element (the account words are built before "Chat" is
  // looked for).
  bool Load();
  bool IsLoaded() const { return loaded_; }

  // When loaded, masks every byte of every chat-word occurrence in the
  // UTF-8 form of the text; a masked double-byte character comes back as
  // three '*'. Unloaded: unchanged (no load is tried).
  std::string& FilterChat(std::string& text);
  // A copy of the text, filtered.
  std::string MaskChatWords(const std::string& text);
  // True when the loaded filter finds an account word in the text; the
  // text is left as it was.
  bool HasAccountWord(const std::string& text);

  static void AnsiToUtf8(std::string& text);
  static void Utf8ToAnsi(std::string& text);

  // Back to the unloaded filter without words. For tests.
  void ResetForTest();

private:
  bool loaded_ = false;
  KeywordAutomaton chatAutomaton_;
  KeywordAutomaton accountAutomaton_;
};
