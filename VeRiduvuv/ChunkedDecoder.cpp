/*
 * A resumable state machine drives the framing: Feed loops over the input and switches on state_,
 * so a body may be cut at any byte between two calls. Size and trailer lines gather in line_
 * through TakeLine, and a complete size line goes to GetChunkSize, whose result sets chunkLeft_
 * and picks data or trailer. After a chunk's data and line end the machine returns to the size
 * line; done, malformed and stopped are final.
 */
#include "VeRiduvuv/ChunkedDecoder.h"

#include "VeRiduvuv/HexDigit.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// The size in a complete size line (without its line end).
bool ParseSizeLine(std::string_view line, int64_t* size) {
  size_t i = 0;
  int64_t value = 0;
  for (; i < line.size() && HexDigitValue(line[i]) >= 0; ++i) {
    // The limit is tested after each digit, so value stays below 2^35 and cannot overflow however
    // long the line is: "80000000" fails at its eighth digit, while leading zeros do no harm.
    value = value * 16 + HexDigitValue(line[i]);
    if (value > ChunkedDecoder::kMaxBody)
      return false;
  }
  if (i == 0)
    return false;
  while (i < line.size() && IsSpaceOrTab(line[i]))
    ++i;
  if (i < line.size() && line[i] != ';')
    return false;
  *size = value;
  return true;
}

} // namespace

ChunkLine GetChunkSize(std::string_view buffer, int64_t* size, size_t* lineLength) {
  *size = -1;
  const size_t lf = buffer.find('\n');
  if (lf == std::string_view::npos)
    return buffer.size() >= ChunkedDecoder::kMaxLine ? ChunkLine::kMalformed : ChunkLine::kIncomplete;
  if (lf + 1 > ChunkedDecoder::kMaxLine)
    return ChunkLine::kMalformed;
  std::string_view line = buffer.substr(0, lf);
  if (!line.empty() && line.back() == '\r')
    line.remove_suffix(1);
  int64_t value = 0;
  if (!ParseSizeLine(line, &value))
    return ChunkLine::kMalformed;
  *size = value;
  *lineLength = lf + 1;
  return ChunkLine::kComplete;
}

bool ChunkedDecoder::TakeLine(const char* data, size_t size, size_t& pos) {
  const char* begin = data + pos;
  const char* lf = static_cast<const char*>(std::memchr(begin, '\n', size - pos));
  const size_t take = lf ? static_cast<size_t>(lf - begin) + 1 : size - pos;
  // Tested before the append, so line_ never outgrows kMaxLine even when a line trickles in over
  // many calls.
  if (line_.size() + take > kMaxLine) {
    state_ = State::kMalformed;
    return false;
  }
  line_.append(begin, take);
  pos += take;
  return lf != nullptr;
}

size_t ChunkedDecoder::Feed(const char* data, size_t size) {
  size_t pos = 0;
  while (pos < size) {
    switch (state_) {
    case State::kSizeLine: {
      if (!TakeLine(data, size, pos))
        break;
      int64_t chunk = 0;
      size_t length = 0;
      const ChunkLine got = GetChunkSize(line_, &chunk, &length);
      line_.clear();
      // Compared with the room left: with 0x7FFFFFF0 bytes decoded, a chunk of 0xF still fits and
      // one of 0x10 is refused.
      if (got != ChunkLine::kComplete || chunk > kMaxBody - decoded_) {
        state_ = State::kMalformed;
        return pos;
      }
      chunkLeft_ = chunk;
      state_ = chunk == 0 ? State::kTrailer : State::kData;
      break;
    }
    case State::kData: {
      const size_t n = static_cast<size_t>(std::min<int64_t>(chunkLeft_, static_cast<int64_t>(size - pos)));
      if (!sink_(data + pos, n)) {
        state_ = State::kStopped;
        return pos;
      }
      pos += n;
      chunkLeft_ -= static_cast<int64_t>(n);
      decoded_ += static_cast<int64_t>(n);
      if (chunkLeft_ == 0) {
        state_ = State::kDataEnd;
        sawCr_ = false;
      }
      break;
    }
    case State::kDataEnd: {
      const char c = data[pos];
      // sawCr_ outlives the call, since CR and LF may arrive in separate reads; a second CR is
      // malformed.
      if (c == '\r' && !sawCr_) {
        sawCr_ = true;
        ++pos;
      } else if (c == '\n') {
        ++pos;
        state_ = State::kSizeLine;
      } else {
        state_ = State::kMalformed;
        return pos;
      }
      break;
    }
    case State::kTrailer: {
      const size_t before = pos;
      const bool complete = TakeLine(data, size, pos);
      // Counts line ends too and adds up over all trailer lines, so many short lines also meet the
      // limit.
      trailerBytes_ += pos - before;
      if (trailerBytes_ > kMaxTrailer)
        state_ = State::kMalformed;
      if (!complete || state_ == State::kMalformed)
        break;
      // An empty line ends the body; trailer fields are read past.
      const bool empty = line_ == "\n" || line_ == "\r\n";
      line_.clear();
      if (empty)
        state_ = State::kDone;
      break;
    }
    case State::kDone:
    case State::kMalformed:
    case State::kStopped: return pos;
    }
    // A break above leaves only the switch, so a line refused by TakeLine ends the loop here.
    if (state_ == State::kMalformed)
      return pos;
  }
  return pos;
}
