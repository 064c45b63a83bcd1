#pragma once
// The emoticons a talk bubble shows in place of face codes: face code ->
// {code, picture id}. The chat face data fills it once at start-up (tests
// fill it themselves); the roles' bubbles read it whenever a new text is
// laid out. Codes are GB2312 bytes, compared as they stand; an empty code is
// never stored. Game thread only.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

struct RoleTalkFace {
  std::string code;
  uint32_t imageId = 0;
};

class RoleTalkFaceTable {
public:
  // The bubble's longest face code: a longer one could never be matched.
  static constexpr size_t kMaxCodeLength = 20;

  static RoleTalkFaceTable& Instance();

  // Stores (or replaces) the face of the code; an empty code or one longer
  // than kMaxCodeLength is ignored.
  void Add(std::string_view code, uint32_t imageId);
  void Clear();
  // The face of exactly this code, or null (also for an empty code).
  const RoleTalkFace* Find(std::string_view code) const;
  size_t Size() const { return m_faces.size(); }
  // The length of the longest code stored (0 when empty).
  size_t GetLongestCode() const { return m_longest; }

private:
  std::map<std::string, RoleTalkFace, std::less<>> m_faces;
  size_t m_longest = 0;
};
