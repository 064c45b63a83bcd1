#pragma once
// Reads a tooltip description: a JSON array whose objects become TipElement
// records, in order. An object is taken when its member "type" is one of the
// strings "all", "set", "line", "img", "text" (case-sensitive); its other
// members are taken only when present with the accepted JSON type, each
// setting its field and flag bit:
//   integer fields (width, height, offx, offy, posx, posy, left, align,
//     autoline): an integral number or a boolean; align keeps the low 8 bits,
//     autoline is true when not 0;
//   "imgid" and "color": any number or a boolean, read as unsigned 32 bits;
//   "gray", "animate": a boolean only; "font", "info": a string only.
// Anything else (not an object, no string "type", another "type", an "img"
// without a numeric "imgid") adds nothing.
//
// Failures, reported for the caller to log (the reader writes no log):
// - text that is not JSON, or whose root is not an array: nothing is added;
//   scriptLogLines holds "[错误]:解析json字符串错误，错误信息：" and the JSON
//   reader's formatted messages (empty when the text was JSON of another
//   shape), for the script log;
// - a value that does not fit its field (a negative "color", a "width" above
//   2147483647): reading ends there; the elements before that object stay and
//   clientLogLine is "[异常]:tips解析json字符串有异常产生", for the client log.
// Nesting deeper than the JSON reader's limit counts as text that is not
// JSON. The reader never reads outside the text it is given.
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "GUI/src/TipElement.h"

struct TipDescriptionResult {
  enum class Status {
    Read,    // every element read (possibly none)
    NotJson, // not JSON or not an array; nothing added
    Aborted, // a value did not fit; the elements before it were added
  };
  Status status = Status::Read;
  std::vector<std::string> scriptLogLines;
  std::string clientLogLine;
};

// Empties `elements`, then appends the description's elements.
TipDescriptionResult ReadTipDescription(std::string_view text, std::list<TipElement>& elements);
