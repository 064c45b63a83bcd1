#pragma once
// A keyword automaton: a trie of the words with goto and failure links, so
// that one pass over a text reports every occurrence of every word,
// overlapping ones included, at the occurrence's last byte. Words are
// matched byte for byte (no case folding, no normalisation).
//
// DFAOutCallBack is told of each occurrence; its own OnMatch masks the
// occurrence's bytes with '*'. TestDFACallBack only counts.
//
// Game thread only (not reentrant).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DFAOutCallBack {
public:
  virtual ~DFAOutCallBack() = default;
  // One occurrence of `word` whose last byte is text[endIndex]: overwrites
  // its bytes with '*'.
  virtual void OnMatch(const std::string& word, unsigned endIndex, std::string& text);
};

class TestDFACallBack : public DFAOutCallBack {
public:
  void OnMatch(const std::string& word, unsigned endIndex, std::string& text) override;
  int count = 0;
};

struct KeywordNode {
  // The node owns its children.
  std::map<char, std::unique_ptr<KeywordNode>> children;
  KeywordNode* fail = nullptr;
  KeywordNode* parent = nullptr;
  // The node's own word first, then every word that ends at its failure
  // node.
  std::vector<std::string> outputs;

  KeywordNode* FindChild(char c) const;
  KeywordNode* GetOrAddChild(char c);
};

class KeywordAutomaton {
public:
  KeywordAutomaton();
  ~KeywordAutomaton();
  KeywordAutomaton(const KeywordAutomaton&) = delete;
  KeywordAutomaton& operator=(const KeywordAutomaton&) = delete;

  // Adds a word for the next Build (kept once; an empty word is skipped).
  void AddWord(const std::string& word);
  // Rebuilds the trie from the words and computes the failure links.
  void Build();
  // No words and an empty trie.
  void Clear();
  // Reports every occurrence to the callback, in text order, the words
  // ending at one byte in their node's output order.
  void Search(std::string& text, DFAOutCallBack& callback) const;

  const std::map<std::string, int>& Words() const { return words_; }

private:
  static void ReportMatches(const KeywordNode* node, unsigned endIndex, std::string& text, DFAOutCallBack& callback);
  // Frees the trie iteratively, children before their parent (a long word
  // would otherwise recurse once per byte).
  void FreeTrie();

  std::unique_ptr<KeywordNode> root_;
  std::map<std::string, int> words_;
};
