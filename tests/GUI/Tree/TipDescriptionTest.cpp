// The tooltip description reader, as a table of descriptions and the
// elements, bits and report lines they give.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "GUI/src/TipDescriptionReader.h"

namespace {

using Status = TipDescriptionResult::Status;

// First of the two script log lines expected when the text is not a JSON array. The parser's own
// message goes on the second.
const std::string kNotJson = "[错误]:解析json字符串错误，错误信息：";
// The single client log line expected when a value out of range stops the reading part way.
const std::string kAborted = "[异常]:tips解析json字符串有异常产生";

// A compact picture of one element: kind, bits and the fields it gave.
std::string Describe(const TipElement& e) {
  // The flags are printed as one decimal sum of bits, each bit marking a member that was present
  // and usable. This separates a member given as 0 from one that was not given.
  std::string s = std::to_string(e.kind) + "/" + std::to_string(e.flags);
  auto add = [&s](const char* name, const std::string& value) { s += std::string(" ") + name + "=" + value; };
  // Only the fields belonging to the kind are printed, so a row makes no statement about the
  // others.
  switch (e.kind) {
  // Width adds 1 and height 2, so 1/3 means both were given and 1/2 only the height.
  case kTipAll:
    add("w", std::to_string(e.width));
    add("h", std::to_string(e.height));
    break;
  // All four members together give 15; offx alone gives 1.
  case kTipSet:
    add("offx", std::to_string(e.offx));
    add("offy", std::to_string(e.offy));
    add("posx", std::to_string(e.posx));
    add("posy", std::to_string(e.posy));
    break;
  // Five members have bits, 31 in total. The image id has none: an image with only an imgid still
  // reads 4/0.
  case kTipImg:
    add("id", std::to_string(e.imgid));
    add("color", std::to_string(e.color));
    add("gray", std::to_string(e.gray));
    add("w", std::to_string(e.width));
    add("h", std::to_string(e.height));
    add("animate", std::to_string(e.animate));
    break;
  // Seven members have bits, 127 in total. Among them autoline is 1, left is 8, width is 16 and
  // align is 32, so 5/40 means that left and align were given.
  case kTipText:
    add("autoline", std::to_string(e.autoline));
    add("color", std::to_string(e.color));
    add("font", e.font);
    add("left", std::to_string(e.left));
    add("w", std::to_string(e.width));
    add("align", std::to_string(e.align));
    add("info", e.info);
    break;
  default: break;
  }
  return s;
}

// The text is a std::string and not a literal because one row builds 100000 brackets at run time.
struct Case {
  const char* name;
  std::string text;
  Status status;
  std::vector<std::string> elements;
};

// Every row goes through the reader once, and its status, its elements in order and its log lines
// are compared. A member of the wrong type is skipped without its bit and the element is kept. A
// number out of range instead aborts the reading: the elements before it stay, while the one being
// read and all later ones are missing.
TEST(TipDescription, ReadsElementsBitsAndFailuresAsDescribed) {
  // Conversions differ by member. A colour of 3.9 is cut to 3, but a width of 2.5 is refused while
  // a height of 4.0 passes. Align keeps its low eight bits, so 257 becomes 1. Booleans count as 0
  // or 1 for integers, so left:false sets its bit with the value 0, whereas gray refuses the
  // integer 1. Autoline takes both types and turns 2 into 1.
  const Case cases[] = {
      {"empty array", "[]", Status::Read, {}},
      {"no member adds anything",
       R"([{"type":"img"}, 5, "text", {"type":7}, {"kind":"line"}, {"type":"Text"},
                                     {"type":"frame"}])",
       Status::Read,
       {}},
      {"bare kinds carry no bits",
       R"([{"type":"line"},{"type":"text"},{"type":"img","imgid":5},{"type":"all"},{"type":"set"}])",
       Status::Read,
       {"3/0", "5/0 autoline=0 color=0 font= left=0 w=0 align=0 info=", "4/0 id=5 color=0 gray=0 w=0 h=0 animate=0",
        "1/0 w=0 h=0", "2/0 offx=0 offy=0 posx=0 posy=0"}},
      {"every member of every kind",
       R"([{"type":"all","width":200,"height":true},
           {"type":"set","offx":-5,"offy":3,"posx":100,"posy":0},
           {"type":"img","imgid":1900190000,"color":4294967295,"gray":true,"width":60,"height":30,"animate":false},
           {"type":"text","autoline":2,"color":4278190335,"font":"SIMLI18","left":8,"width":120,"align":1,
            "info":"名字\n第二行"}])",
       Status::Read,
       {"1/3 w=200 h=1", "2/15 offx=-5 offy=3 posx=100 posy=0",
        "4/31 id=1900190000 color=4294967295 gray=1 w=60 h=30 animate=0",
        "5/127 autoline=1 color=4278190335 font=SIMLI18 left=8 w=120 align=1 info=名字\n第二行"}},
      {"a string is not an integer", R"([{"type":"all","width":"200","height":12}])", Status::Read, {"1/2 w=0 h=12"}},
      {"gray takes only a boolean, autoline an integer too",
       R"([{"type":"img","imgid":1,"gray":1,"animate":0},{"type":"text","autoline":1},{"type":"text","autoline":true},
           {"type":"text","autoline":0}])",
       Status::Read,
       {"4/0 id=1 color=0 gray=0 w=0 h=0 animate=0", "5/1 autoline=1 color=0 font= left=0 w=0 align=0 info=",
        "5/1 autoline=1 color=0 font= left=0 w=0 align=0 info=",
        "5/1 autoline=0 color=0 font= left=0 w=0 align=0 info="}},
      {"numbers: reals, booleans, low bits",
       R"([{"type":"img","imgid":true,"color":3.9,"width":2.5,"height":4.0},{"type":"text","align":257,"left":false}])",
       Status::Read,
       {"4/9 id=1 color=3 gray=0 w=0 h=4 animate=0", "5/40 autoline=0 color=0 font= left=0 w=0 align=1 info="}},
      {"font and info only as strings",
       R"([{"type":"text","font":5,"info":["x"]}])",
       Status::Read,
       {"5/0 autoline=0 color=0 font= left=0 w=0 align=0 info="}},
      {"every element starts zeroed",
       R"([{"type":"text","font":"a","left":5,"color":7,"info":"x"},{"type":"text","width":9}])",
       Status::Read,
       {"5/78 autoline=0 color=7 font=a left=5 w=0 align=0 info=x",
        "5/16 autoline=0 color=0 font= left=0 w=9 align=0 info="}},
      {"a negative colour ends the reading",
       R"([{"type":"line"},{"type":"img","imgid":3,"color":-1},{"type":"line"}])",
       Status::Aborted,
       {"3/0"}},
      {"a text colour too",
       R"([{"type":"set","offx":1},{"type":"text","color":-1,"info":"x"},{"type":"line"}])",
       Status::Aborted,
       {"2/1 offx=1 offy=0 posx=0 posy=0"}},
      {"a width beyond 32 signed bits ends it", R"([{"type":"all","width":2147483648}])", Status::Aborted, {}},
      {"an image id beyond 32 bits ends it",
       R"([{"type":"line"},{"type":"img","imgid":4294967296}])",
       Status::Aborted,
       {"3/0"}},
      {"comments are allowed", "[ /* a tip */ {\"type\":\"line\"} // end\n]", Status::Read, {"3/0"}},
      {"an object is not a description", "{}", Status::NotJson, {}},
      {"nor a number", "5", Status::NotJson, {}},
      {"text that is not JSON", "not json", Status::NotJson, {}},
      {"empty text", "", Status::NotJson, {}},
      {"cut short", R"([{"type":"line"},{"type":)", Status::NotJson, {}},
      {"nested too deep", std::string(100000, '['), Status::NotJson, {}},
  };
  for (const Case& c : cases) {
    // Names the row in the output of every check below, including the fatal one.
    SCOPED_TRACE(c.name);
    std::list<TipElement> elements{TipElement{}}; // emptied first
    const TipDescriptionResult r = ReadTipDescription(c.text, elements);
    EXPECT_EQ(r.status, c.status);
    std::vector<std::string> got;
    for (const TipElement& e : elements)
      got.push_back(Describe(e));
    // Comparing whole lists also catches elements that are missing, surplus or out of order.
    EXPECT_EQ(got, c.elements);
    // Each outcome reports in its own place: a full reading logs nothing, an aborted one writes
    // only the client line, and text that is not an array writes only script lines.
    switch (c.status) {
    case Status::Read:
      EXPECT_TRUE(r.scriptLogLines.empty());
      EXPECT_EQ(r.clientLogLine, "");
      break;
    case Status::Aborted:
      EXPECT_TRUE(r.scriptLogLines.empty());
      EXPECT_EQ(r.clientLogLine, kAborted);
      break;
    case Status::NotJson:
      // Fatal, because the next check indexes the list and would read out of bounds if it were
      // empty.
      ASSERT_EQ(r.scriptLogLines.size(), 2u);
      EXPECT_EQ(r.scriptLogLines[0], kNotJson);
      EXPECT_EQ(r.clientLogLine, "");
      break;
    }
  }
}

// Looks at the second script line, which carries the JSON parser's message with its position. The
// same list is passed to each call, since the reader empties it first.
TEST(TipDescription, ParseFailuresCarryTheReadersMessage) {
  std::list<TipElement> elements;
  TipDescriptionResult r = ReadTipDescription("not json", elements);
  ASSERT_EQ(r.scriptLogLines.size(), 2u);
  // Searched for as fragments, so the rest of the parser's wording is left open.
  EXPECT_NE(r.scriptLogLines[1].find("Line 1, Column 1"), std::string::npos) << r.scriptLogLines[1];
  EXPECT_NE(r.scriptLogLines[1].find("Syntax error"), std::string::npos) << r.scriptLogLines[1];

  r = ReadTipDescription("{}", elements); // JSON, but not an array: no message of the reader
  ASSERT_EQ(r.scriptLogLines.size(), 2u);
  EXPECT_EQ(r.scriptLogLines[1], "");

  // Bytes after the text are never read: a description cut out of a larger
  // buffer ends where its view ends.
  const std::string buffer = R"([{"type":"line"},{"type":"line"}])";
  // The opening bracket and the first element take 1 + 15 = 16 characters, so the view stops just
  // before the comma. The full buffer is valid JSON, so reading past the view would make this
  // succeed.
  r = ReadTipDescription(std::string_view(buffer).substr(0, 16), elements);
  EXPECT_EQ(r.status, Status::NotJson) << "the array is not closed within the view";
  // The first element is complete within the view and still is not delivered: text that fails to
  // parse yields no elements at all.
  EXPECT_TRUE(elements.empty());
}

} // namespace
