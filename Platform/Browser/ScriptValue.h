#pragma once
// One argument a page passed to a method of window.external, typed as the
// host checks it: integers that fit in 32 bits are Int32 (other numbers are
// Double), texts are String (converted to program text, GB2312).
#include <cstdint>
#include <string>

namespace Browser {

enum class ScriptValueType { Int32, Double, String, Bool, Null, Other };

struct ScriptValue {
  ScriptValueType type = ScriptValueType::Other;
  int32_t integer = 0; // Int32
  double number = 0;   // Int32 and Double
  bool flag = false;   // Bool
  std::string text;    // String
};

} // namespace Browser
