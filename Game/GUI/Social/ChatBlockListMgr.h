#pragma once
// The names whose chat lines the player does not want to see, in the order
// they were added; kept for the run only (nothing is saved). Names compare
// byte for byte. The chat store asks IsBlocked for the sender of every line
// it files. One instance for the process (GetInstance); a test may make its
// own. Game thread only.
#include <string>
#include <vector>

class ChatBlockListMgr {
public:
  static ChatBlockListMgr* GetInstance();

  // False for an empty name.
  bool IsBlocked(const std::string& name) const;
  // False for an empty name or one already held; else appended.
  bool Add(const std::string& name);
  // False for an index outside the list; else that name is dropped.
  bool RemoveAt(int index);
  const std::vector<std::string>& Names() const { return names_; }
  void Clear() { names_.clear(); }

private:
  std::vector<std::string> names_;
};
