/*
 * Collects words, turns them into a trie with failure links, and walks a text through it once,
 * telling a callback of each word found. AddWord only files a word, so a Build has to follow
 * before Search can see it. Search reads the trie without changing it, while the callback may edit
 * the text it is searching.
 */
#include "Game/Data/KeywordAutomaton.h"

#include <cstdio>
#include <deque>

void DFAOutCallBack::OnMatch(const std::string& word, unsigned endIndex, std::string& text) {
  // A word longer than the text up to endIndex would make the start index below wrap round. For a
  // word of 3 bytes with endIndex 4 the masked bytes are 4 + 1 - 3 = 2 up to 4.
  if (word.empty() || endIndex >= text.size() || endIndex + 1 < word.size())
    return;
  for (size_t i = endIndex + 1 - word.size(); i <= endIndex; ++i)
    text[i] = '*';
}

void TestDFACallBack::OnMatch(const std::string&, unsigned, std::string&) { ++count; }

KeywordNode* KeywordNode::FindChild(char c) const {
  const auto it = children.find(c);
  return it != children.end() ? it->second.get() : nullptr;
}

KeywordNode* KeywordNode::GetOrAddChild(char c) {
  std::unique_ptr<KeywordNode>& child = children[c];
  if (!child) {
    child = std::make_unique<KeywordNode>();
    child->parent = this;
  }
  return child.get();
}

// The root fails to itself, which gives every walk along failure links a place to end.
KeywordAutomaton::KeywordAutomaton() : root_(std::make_unique<KeywordNode>()) { root_->fail = root_.get(); }

KeywordAutomaton::~KeywordAutomaton() { FreeTrie(); }

void KeywordAutomaton::FreeTrie() {
  if (!root_)
    return;
  // Children move onto this stack before their node is destroyed, so each node dies with no child
  // left to recurse into. root_ is null afterwards, and Build puts a new root in place.
  std::vector<std::unique_ptr<KeywordNode>> pending;
  pending.push_back(std::move(root_));
  while (!pending.empty()) {
    std::unique_ptr<KeywordNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& [c, child] : node->children)
      pending.push_back(std::move(child));
    node->children.clear();
  }
}

void KeywordAutomaton::AddWord(const std::string& word) {
  if (!word.empty())
    words_.emplace(word, 0);
}

void KeywordAutomaton::Build() {
  FreeTrie();
  root_ = std::make_unique<KeywordNode>();
  KeywordNode* root = root_.get();
  root->fail = root;
  for (const auto& [word, unused] : words_) {
    KeywordNode* node = root;
    for (char c : word)
      node = node->GetOrAddChild(c);
    node->outputs.push_back(word);
  }
  // Failure links breadth first: a node's failure node is shallower, so it
  // is complete (outputs included) before the node takes its outputs.
  std::deque<KeywordNode*> queue;
  // First-level nodes are linked by hand: the general step below would look the byte up in the
  // root and find the child itself, linking it to itself.
  for (auto& [c, child] : root->children) {
    child->fail = root;
    queue.push_back(child.get());
  }
  while (!queue.empty()) {
    KeywordNode* node = queue.front();
    queue.pop_front();
    for (auto& [c, child] : node->children) {
      queue.push_back(child.get());
      KeywordNode* h = node->fail;
      // With the words "she" and "he", the node for "sh" fails to "h". Its child 'e' finds an 'e'
      // under "h", so "she" fails to "he" and also takes over the output "he".
      while (h->FindChild(c) == nullptr && h != root)
        h = h->fail;
      if (KeywordNode* target = h->FindChild(c)) {
        child->fail = target;
        child->outputs.insert(child->outputs.end(), target->outputs.begin(), target->outputs.end());
      } else {
        child->fail = root;
      }
    }
  }
}

void KeywordAutomaton::Clear() {
  words_.clear();
  // Building from no words leaves a bare root, so Search still has a node to start from.
  Build();
}

void KeywordAutomaton::ReportMatches(const KeywordNode* node, unsigned endIndex, std::string& text,
                                     DFAOutCallBack& callback) {
  for (const std::string& word : node->outputs)
    callback.OnMatch(word, endIndex, text);
}

void KeywordAutomaton::Search(std::string& text, DFAOutCallBack& callback) const {
  if (text.empty())
    return;
  const KeywordNode* root = root_.get();
  const KeywordNode* node = root;
  for (size_t i = 0; i < text.size(); ++i) {
    // A masking callback only overwrites bytes at or before i, so the bytes still to be read are
    // the original ones.
    const char c = text[i];
    // Falls back to shorter endings of what has been read until one can go on with c. At the root
    // the byte is tried once more below, and is passed over if no word starts with it.
    while (node->FindChild(c) == nullptr) {
      if (node->fail == root) {
        node = root;
        break;
      }
      if (node->fail == node) {
        std::fputs("cant find", stdout);
        break;
      }
      node = node->fail;
    }
    if (const KeywordNode* next = node->FindChild(c)) {
      node = next;
      if (!node->outputs.empty())
        ReportMatches(node, static_cast<unsigned>(i), text, callback);
    }
  }
}
