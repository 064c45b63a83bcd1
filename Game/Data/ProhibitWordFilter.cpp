/*
 * Reads two word lists from an XML file into two automatons, then uses one to mask chat text and
 * the other to test names. The two checks look at loaded_ themselves and never start a load, so a
 * caller must go through Load or GetLoadedInstance first. Both convert the text to the encoding of
 * the words before searching.
 */
#include "Game/Data/ProhibitWordFilter.h"

#include <tinyxml.h>

#include <cstring>

#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "GameBaseLib/WorldXmlFile.h"
#include "Platform/Os/TextCodec.h"

namespace {

// Adds the element named `first` and every later sibling element to the
// automaton's words, then builds it.
void ReadWordList(const TiXmlElement* list, const char* first, KeywordAutomaton& automaton) {
  for (const TiXmlElement* e = list->FirstChildElement(first); e != nullptr; e = e->NextSiblingElement()) {
    const char* word = e->GetText();
    if (word != nullptr && *word != '\0')
      automaton.AddWord(word);
  }
  // Built even when the list gave no words, so the automaton matches the word set in either case.
  automaton.Build();
}

} // namespace

ProhibitWordFilter& ProhibitWordFilter::Instance() {
  static ProhibitWordFilter filter;
  return filter;
}

ProhibitWordFilter& ProhibitWordFilter::GetLoadedInstance() {
  ProhibitWordFilter& filter = Instance();
  // There is no waiting time here: while the filter stays unloaded, each call reads the file
  // again.
  if (!filter.loaded_)
    filter.Load();
  return filter;
}

bool ProhibitWordFilter::Load() {
  std::string path = ClientEnvCL::Instance().GetSettingDir() + "\\ProhibitWord.xml";
  // This test alone picks the second path. A first path that passes it but then fails to load is
  // not followed by another try.
  if (!IsArchiveFile(path.c_str()))
    path = GetExePath() + "\\Setting\\" + "\\ProhibitWord.xml";
  TiXmlDocument doc;
  if (!LoadWorldXmlFile(path, doc))
    return false;
  const TiXmlElement* root = doc.RootElement();
  if (root == nullptr || std::strcmp(root->Value(), "ProhibitWord") != 0)
    return false;
  const TiXmlElement* account = root->FirstChildElement("Account");
  if (account == nullptr)
    return false;
  ReadWordList(account, "AccountWord", accountAutomaton_);
  const TiXmlElement* chat = root->FirstChildElement("Chat");
  if (chat == nullptr)
    return false;
  ReadWordList(chat, "ChatWord", chatAutomaton_);
  // Set only once both lists are built. If "Chat" is missing, the account automaton is ready but
  // HasAccountWord still answers false.
  loaded_ = true;
  return true;
}

std::string& ProhibitWordFilter::FilterChat(std::string& text) {
  if (!loaded_ || text.empty())
    return text;
  AnsiToUtf8(text);
  DFAOutCallBack mask;
  chatAutomaton_.Search(text, mask);
  Utf8ToAnsi(text);
  return text;
}

std::string ProhibitWordFilter::MaskChatWords(const std::string& text) {
  std::string copy = text;
  FilterChat(copy);
  return copy;
}

bool ProhibitWordFilter::HasAccountWord(const std::string& text) {
  if (!loaded_)
    return false;
  // The conversion and Search both take a text they may change, so they work on a copy.
  std::string utf8 = text;
  AnsiToUtf8(utf8);
  TestDFACallBack counter;
  accountAutomaton_.Search(utf8, counter);
  return counter.count != 0;
}

void ProhibitWordFilter::AnsiToUtf8(std::string& text) { text = Os::Utf8FromGbk(text); }

void ProhibitWordFilter::Utf8ToAnsi(std::string& text) { text = Os::GbkFromUtf8(text); }

void ProhibitWordFilter::ResetForTest() {
  loaded_ = false;
  chatAutomaton_.Clear();
  accountAutomaton_.Clear();
}
