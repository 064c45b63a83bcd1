#pragma once
// The entries of a module's message table: one encoder and one decoder per
// message record R, each a whole expanded codec (SchemaEncodePass.h,
// SchemaDecodePass.h) run on a copy of the caller's cursor (its plain
// NetCursor part), so the position stays in registers, and handed back when
// it succeeds (after a failure the position does not matter: the message is
// not sent or not handled).
// The codecs are found through the Tag argument where an entry is first
// used, so they may be expanded after this header.
#include "Game/GameToServer/SchemaCodec.h"

namespace SchemaCodec {

template <class R>
int EncodeEntry(const void* record, CNetData& out) {
  NetCursor d = out;
  const bool ok = PutFields(Tag{}, d, *static_cast<const R*>(record));
  if (!ok)
    return -1;
  static_cast<NetCursor&>(out) = d;
  return d.GetPos();
}

template <class R>
int DecodeEntry(void* record, CNetData& in) {
  NetCursor d = in;
  const bool ok = GetFields(Tag{}, d, *static_cast<R*>(record));
  if (!ok)
    return -1;
  static_cast<NetCursor&>(in) = d;
  return d.GetPos();
}

} // namespace SchemaCodec
