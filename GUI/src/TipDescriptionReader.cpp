/*
 * Parses the whole text into a JSON tree first, then turns the array's members one by one into
 * zeroed TipElement records and appends those that qualify. ReadElement picks the kind from the
 * member's "type" and calls the small typed readers, which set a field and its flag bit together.
 * A member that does not qualify is skipped without a message, while a conversion that throws
 * travels up through the helpers to ReadTipDescription, which drops the half-filled element and
 * stops.
 */
#include "GUI/src/TipDescriptionReader.h"

#include <json/json.h>

#include <exception>
#include <memory>

namespace {

const char kNotJsonLine[] = "[错误]:解析json字符串错误，错误信息：";
const char kAbortLine[] = "[异常]:tips解析json字符串有异常产生";

// The member when present with one of the accepted types.
const Json::Value* Member(const Json::Value& object, const char* key) {
  // find takes the key as a begin and an end pointer and gives null when the object lacks it.
  return object.find(key, key + std::char_traits<char>::length(key));
}

// A real number with a whole value passes too: 5.0 is read as 5, while 5.5 leaves the field and
// its bit untouched.
bool IsIntegral(const Json::Value& v) { return v.isIntegral() || v.isBool(); }
bool IsNumber(const Json::Value& v) { return v.isNumeric() || v.isBool(); }

// Each reader sets the field and its bit when the member is there with the
// accepted type. The JSON library's conversions throw when the value does not
// fit the field; the caller ends the reading there.
void ReadInt(const Json::Value& object, const char* key, int32_t& field, uint32_t bit, TipElement& e) {
  if (const Json::Value* v = Member(object, key); v != nullptr && IsIntegral(*v)) {
    field = v->asInt();
    e.flags |= bit;
  }
}

void ReadUInt(const Json::Value& object, const char* key, uint32_t& field, uint32_t bit, TipElement& e) {
  if (const Json::Value* v = Member(object, key); v != nullptr && IsNumber(*v)) {
    // A fraction is cut, so 7.9 gives 7, and true gives 1.
    field = v->asUInt();
    e.flags |= bit;
  }
}

void ReadBool(const Json::Value& object, const char* key, bool& field, uint32_t bit, TipElement& e) {
  // Stricter than the integer readers: a 1 in place of true leaves the field false and its bit
  // clear.
  if (const Json::Value* v = Member(object, key); v != nullptr && v->isBool()) {
    field = v->asBool();
    e.flags |= bit;
  }
}

void ReadString(const Json::Value& object, const char* key, std::string& field, uint32_t bit, TipElement& e) {
  if (const Json::Value* v = Member(object, key); v != nullptr && v->isString()) {
    field = v->asString();
    e.flags |= bit;
  }
}

// The element of one array member; false when the member adds nothing.
bool ReadElement(const Json::Value& object, TipElement& e) {
  // Tested before any lookup, because find throws on a number, string or array, and that would
  // abort the reading where the member should just be skipped.
  if (!object.isObject())
    return false;
  const Json::Value* type = Member(object, "type");
  if (type == nullptr || !type->isString())
    return false;
  const std::string name = type->asString();
  // Bit values repeat between kinds (0x1 is the width of "all" but the offx of "set"), so a branch
  // must pass the bits of its own kind.
  if (name == "all") {
    e.kind = kTipAll;
    ReadInt(object, "width", e.width, TipElement::kAllWidth, e);
    ReadInt(object, "height", e.height, TipElement::kAllHeight, e);
  } else if (name == "set") {
    e.kind = kTipSet;
    ReadInt(object, "offx", e.offx, TipElement::kSetOffX, e);
    ReadInt(object, "offy", e.offy, TipElement::kSetOffY, e);
    ReadInt(object, "posx", e.posx, TipElement::kSetPosX, e);
    ReadInt(object, "posy", e.posy, TipElement::kSetPosY, e);
  } else if (name == "line") {
    e.kind = kTipLine;
  } else if (name == "img") {
    // The id is checked first, so an image without one is skipped even when its color would not
    // fit; with a valid id the same color aborts the reading. An imgid of 7 with gray true and
    // width 32 gives flags 0x2 | 0x4 = 0x6.
    const Json::Value* id = Member(object, "imgid");
    if (id == nullptr || !IsNumber(*id))
      return false;
    e.kind = kTipImg;
    e.imgid = id->asUInt();
    ReadUInt(object, "color", e.color, TipElement::kImgColor, e);
    ReadBool(object, "gray", e.gray, TipElement::kImgGray, e);
    ReadInt(object, "width", e.width, TipElement::kImgWidth, e);
    ReadInt(object, "height", e.height, TipElement::kImgHeight, e);
    ReadBool(object, "animate", e.animate, TipElement::kImgAnimate, e);
  } else if (name == "text") {
    e.kind = kTipText;
    // Not read through ReadBool, which would refuse the numbers accepted here.
    if (const Json::Value* v = Member(object, "autoline"); v != nullptr && IsIntegral(*v)) {
      e.autoline = v->asBool();
      e.flags |= TipElement::kTextAutoline;
    }
    ReadUInt(object, "color", e.color, TipElement::kTextColor, e);
    ReadString(object, "font", e.font, TipElement::kTextFont, e);
    ReadInt(object, "left", e.left, TipElement::kTextLeft, e);
    ReadInt(object, "width", e.width, TipElement::kTextWidth, e);
    if (const Json::Value* v = Member(object, "align"); v != nullptr && IsIntegral(*v)) {
      // The cast keeps the low byte, so 257 becomes 1 and -1 becomes 255.
      e.align = static_cast<uint8_t>(v->asInt());
      e.flags |= TipElement::kTextAlign;
    }
    ReadString(object, "info", e.info, TipElement::kTextInfo, e);
  } else {
    return false;
  }
  return true;
}

} // namespace

TipDescriptionResult ReadTipDescription(std::string_view text, std::list<TipElement>& elements) {
  TipDescriptionResult result;
  // Done before parsing, so a failed call leaves no elements of an earlier description.
  elements.clear();

  Json::Value root;
  std::string messages;
  bool parsed = false;
  {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    try {
      parsed = reader->parse(text.data(), text.data() + text.size(), &root, &messages);
    } catch (const std::exception& e) {
      // The reader's nesting limit; too deep to be a description.
      parsed = false;
      messages = e.what();
    }
  }
  // An empty array passes this test and ends as Read with no elements.
  if (!parsed || !root.isArray()) {
    result.status = TipDescriptionResult::Status::NotJson;
    result.scriptLogLines = {kNotJsonLine, messages};
    return result;
  }

  for (const Json::Value& member : root) {
    TipElement e; // every element starts zeroed
    try {
      if (!ReadElement(member, e))
        continue;
    } catch (const std::exception&) {
      result.status = TipDescriptionResult::Status::Aborted;
      result.clientLogLine = kAbortLine;
      return result;
    }
    elements.push_back(std::move(e));
  }
  return result;
}
