/*
 * Copies a batch's loosely typed parameters into the typed fields of EmitterParams, using a table
 * of member pointers that runs parallel to EmitterParamTable.
 */
#include "GameBaseLib/particle/EmitterParams.h"

#include "GameBaseLib/particle/DataBatch.h"
#include "GameBaseLib/particle/ParticleParamTable.h"

namespace {

// Where a row of EmitterParamTable lands in the record.
struct EmitterField {
  // BindEmitterField sets one of the three, chosen by the member's type; the null ones tell the
  // resolver which kinds the field cannot take.
  int32_t EmitterParams::*number = nullptr;
  ParticleCurve EmitterParams::*curve = nullptr;
  std::string EmitterParams::*text = nullptr;
};
constexpr EmitterField BindEmitterField(int32_t EmitterParams::*m) { return {m, nullptr, nullptr}; }
constexpr EmitterField BindEmitterField(ParticleCurve EmitterParams::*m) { return {nullptr, m, nullptr}; }
constexpr EmitterField BindEmitterField(std::string EmitterParams::*m) { return {nullptr, nullptr, m}; }

// One row index reads both this table and EmitterParamTable, so their order has to match. A key
// without a member of that name does not compile.
constexpr EmitterField kEmitterFields[kEmitterRowCount] = {
#define EMITTER_PARAM(key, label, type, flag, hasDefault, value) BindEmitterField(&EmitterParams::key),
#include "GameBaseLib/particle/ParticleParamRows.def"
};

} // namespace

void ResolveEmitterParams(const DataBatch& batch, EmitterParams& out) {
  for (int row = 0; row < kEmitterRowCount; ++row) {
    const ParticleParamDesc& desc = EmitterParamTable[size_t(row)];
    const ParticleData* data = batch.Find(desc.key);
    if (!data)
      continue;
    const EmitterField& field = kEmitterFields[row];
    // Both the field's kind and the parameter's class are checked before GetValue's untyped
    // pointer is cast.
    if (IsConstantParamType(desc.type)) {
      if (field.number && data->DataType() == kParticleDataInt)
        out.*field.number = *static_cast<const int32_t*>(data->GetValue());
      else if (field.text && data->DataType() == kParticleDataString)
        out.*field.text = static_cast<const char*>(data->GetValue());
    } else if (field.curve && data->IsCurve()) {
      out.*field.curve = *static_cast<const ParticleCurve*>(data->GetValue());
    }
  }
}
