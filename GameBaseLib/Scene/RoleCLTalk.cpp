// The talk bubble over a role: the said text without its markup, laid out
// in lines of 100 pixels with emoticons in place of face codes, drawn for
// ten seconds from three pictures.
#include <algorithm>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Font/RDCutString.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/Scene/RoleCL.h"
#include "GameBaseLib/Scene/RoleTalkFaceTable.h"

namespace {

constexpr int32_t kTalkLineWidth = 100;
constexpr uint32_t kTalkShowTime = 10000;
constexpr uint32_t kBubbleBottom = 1900190009;
constexpr uint32_t kBubbleMiddle = 1900190010;
constexpr uint32_t kBubbleTop = 1900190011;
constexpr int32_t kBubbleLeft = 33;     // the pictures' left edge from x
constexpr int32_t kTalkTextLeft = 27;   // the text block's left edge from x
constexpr int32_t kBubbleBase = 35;     // the bottom piece's top above y
constexpr int32_t kBubbleStripStep = 9; // text pixels per middle strip
constexpr uint32_t kTalkColour = 0xFFFFFFFFu;

// Bytes of the character at text[i]: a lead byte takes the next byte with
// it unless the text ends there.
size_t TalkCharLength(const std::string& text, size_t i) {
  return static_cast<unsigned char>(text[i]) > 127 && i + 1 < text.size() ? 2 : 1;
}

} // namespace

// Copies the text into m_strTalk byte by byte, turning copy over at each '#': "ab#red#cd" leaves
// "abcd", and a '#' without a partner drops all that follows it. The show time restarts only if
// something is left.
void RoleCL::SetRoleTalkString(std::string_view text) {
  RD_TRY
  m_strTalk.clear();
  bool copy = true;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '#') {
      copy = !copy; // markup between two '#' goes with its marks
      ++i;
      continue;
    }
    // Both bytes of a two-byte character are taken in one step, so the second is not tested as a
    // mark. A lead byte at the very end is dropped.
    if (copy && c > 127) {
      if (i + 1 < text.size())
        m_strTalk.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    if (copy)
      m_strTalk.push_back(char(c));
    ++i;
  }
  if (!m_strTalk.empty())
    m_dwTalkStamp = GetLogicClock();
  RD_CATCH("RoleCL::SetRoleTalkString")
}

void RoleCL::RenderTalkBubule(int x, int y) {
  RD_TRY
  if (m_strTalk.empty())
    return;
  if (GetLogicClock() - m_dwTalkStamp > kTalkShowTime) {
    m_strTalk.clear();
    m_talkItems.clear();
    return;
  }
  // The layout is kept between draws. Testing for no items matters as well: when the time runs out
  // the items go but m_strParsedTalk stays, so the same words said again would otherwise show no
  // text.
  if (m_strTalk != m_strParsedTalk || m_talkItems.empty())
    ParseTalkItem(m_strTalk);
  m_strParsedTalk = m_strTalk;

  ICanvas* canvas = m_pCanvas;
  const int32_t base = y - kBubbleBase;
  int32_t top = base, centre = base;
  const RDSmartPtr<ITexture> bottom = canvas->GetTexture(kBubbleBottom);
  const RDSmartPtr<ITexture> middle = canvas->GetTexture(kBubbleMiddle);
  const RDSmartPtr<ITexture> topPiece = canvas->GetTexture(kBubbleTop);
  if (bottom && middle && topPiece) {
    centre = base + bottom->GetHeight() / 2;
    canvas->DrawTexture(x - kBubbleLeft, base, bottom, 0xFFFFFFFFu, 0);
    int32_t at = base;
    // Stacks upwards from the bottom piece, one strip per 9 full pixels of text: a height of 38
    // gives 4 strips.
    for (int32_t strip = 0; strip < m_nTalkHeight / kBubbleStripStep; ++strip) {
      at -= middle->GetHeight();
      canvas->DrawTexture(x - kBubbleLeft, at, middle, 0xFFFFFFFFu, 0);
    }
    at -= topPiece->GetHeight();
    canvas->DrawTexture(x - kBubbleLeft, at, topPiece, 0xFFFFFFFFu, 0);
    canvas->SpriteFlush();
    top = at;
  }
  if (m_talkItems.empty())
    return;
  // Centres the text between the bubble's upper edge and the middle of the bottom piece: top 100,
  // centre 150 and height 38 give 100 + (50 - 38) / 2 = 106. If a picture is missing, top and
  // centre both equal base and the text is centred there.
  const int32_t blockTop = top + ((centre - top) - m_nTalkHeight) / 2;
  for (const RoleTalkItem& item : m_talkItems) {
    const int32_t ix = x - kTalkTextLeft + item.x, iy = blockTop + item.y;
    if (item.imageId != 0)
      canvas->DrawImage(ix, iy, item.imageId, 0);
    else if (!item.text.empty())
      canvas->DrawText(ix, iy, item.text.c_str(), kTalkColour);
  }
  canvas->SpriteFlush();
  RD_CATCH("RoleCL::RenderTalkBubule")
}

const RoleTalkFace* RoleCL::FindTalkFace(std::string_view code) { return RoleTalkFaceTable::Instance().Find(code); }

const RoleTalkFace* RoleCL::MatchTalkFace(const std::string& text, size_t pos) const {
  if (pos >= text.size())
    return nullptr;
  // The shortest code wins; none is longer than the longest stored.
  const size_t longest =
      std::min({RoleTalkFaceTable::kMaxCodeLength, text.size() - pos, RoleTalkFaceTable::Instance().GetLongestCode()});
  const std::string_view rest(text.data() + pos, text.size() - pos);
  for (size_t n = 1; n <= longest; ++n)
    if (const RoleTalkFace* face = FindTalkFace(rest.substr(0, n)))
      return face;
  return nullptr;
}

// Plain bytes gather in run, which is laid out before each face and at the end, so the items stay
// in reading order. cursor is the x at which the next item starts; 0 means that it opens a new
// line. TidyTalkItem must come last, as it needs every item of a line to know the line's height.
void RoleCL::ParseTalkItem(const std::string& text) {
  RD_TRY
  m_talkItems.clear();
  m_lineExtents.clear();
  m_nTalkHeight = 0;
  int32_t cursor = 0;
  std::string run;
  for (size_t p = 0; p < text.size();) {
    if (const RoleTalkFace* face = MatchTalkFace(text, p)) {
      if (!run.empty()) {
        CutTalkStr(run, cursor);
        run.clear();
      }
      AddTalkFaceItem(face->imageId, cursor);
      p += face->code.size();
    } else {
      run.push_back(text[p]);
      ++p;
    }
  }
  if (!run.empty())
    CutTalkStr(run, cursor);
  TidyTalkItem();
  RD_CATCH("RoleCL::ParseTalkItem")
}

void RoleCL::AddTalkFaceItem(uint32_t imageId, int32_t& cursor) {
  RD_TRY
  const RDSmartPtr<ITexture> picture = m_pCanvas->GetTexture(imageId);
  // The face is left out, but ParseTalkItem still steps over its code, so the code does not appear
  // as text.
  if (!picture || picture->GetWidth() > kTalkLineWidth)
    return;
  const int32_t width = picture->GetWidth();
  // A face is never split: at cursor 80 a width of 20 still fits, while 24 moves to x 0 of the
  // next line.
  if (cursor + width > kTalkLineWidth)
    cursor = 0;
  const int32_t line = (m_talkItems.empty() ? 0 : m_talkItems.back().line) + (cursor == 0 ? 1 : 0);
  m_talkItems.push_back({std::string(), imageId, line, cursor, 0, width, picture->GetHeight()});
  cursor += width;
  RD_CATCH("RoleCL::AddTalkFaceItem")
}

// Lays the run out from cursor, one item per line piece. At cursor 40 a run 90 wide is cut to the
// 60 pixels left, and the remainder starts at x 0 of the next line.
void RoleCL::CutTalkStr(const std::string& run, int32_t& cursor) {
  RD_TRY
  IRDFont* font = m_pCanvas->GetCurrentFont();
  if (!font)
    return; // nothing can be measured: no text items
  const int32_t fontHeight = font->GetHeight();
  int32_t line = m_talkItems.empty() ? 0 : m_talkItems.back().line;
  int32_t x = cursor;
  bool placed = false;
  std::string rest = run, fit, remain;
  while (!rest.empty()) {
    fit.clear();
    remain.clear();
    RDCutString(font, rest.c_str(), kTalkLineWidth - x, fit, remain);
    if (!fit.empty()) {
      if (x == 0)
        ++line;
      // A cut piece counts as filling its line; the last one is measured, because its width
      // decides where the next item starts.
      const int32_t width = remain.empty() ? font->GetTextWidth(fit.c_str()) : kTalkLineWidth - x;
      m_talkItems.push_back({fit, 0, line, x, 0, width, fontHeight});
      placed = true;
      if (!remain.empty())
        x = 0;
      rest.swap(remain);
    } else if (x != 0) {
      x = 0; // on on a new line
    } else {
      // Not even on an empty line: a character wider than the whole line
      // would be tried again forever. It is left out.
      rest.erase(0, TalkCharLength(rest, 0));
    }
  }
  cursor = x + (placed ? m_talkItems.back().width : 0);
  RD_CATCH("RoleCL::CutTalkStr")
}

void RoleCL::TidyTalkItem() {
  RD_TRY
  if (m_talkItems.empty())
    return;
  int32_t lines = 0;
  for (const RoleTalkItem& item : m_talkItems)
    lines = std::max(lines, item.line);
  m_lineExtents.assign(size_t(std::max(lines, 0)), 0);
  for (const RoleTalkItem& item : m_talkItems)
    if (item.line >= 1)
      m_lineExtents[size_t(item.line - 1)] = std::max(m_lineExtents[size_t(item.line - 1)], item.height);
  m_nTalkHeight = 0;
  int32_t current = -1;
  for (RoleTalkItem& item : m_talkItems) {
    if (item.line != current) {
      current = item.line;
      m_nTalkHeight += (item.line >= 1 ? m_lineExtents[size_t(item.line - 1)] : 0) + 1;
    }
    // Items of a line share their bottom edge, with one pixel added above the tallest. A 12 pixel
    // text beside a 24 pixel face gives height 25, text y 13 and face y 1. This relies on the
    // items being stored in line order, or a line's height would be added twice.
    item.y = m_nTalkHeight - item.height;
  }
  RD_CATCH("RoleCL::TidyTalkItem")
}
