#include "GameBaseLib/particle/ParticleEffect.h"

#include <algorithm>
#include <set>
#include <string>

#include "Core/Log/RDLogCL.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/particle/ParticleEffectManager.h"

namespace {

// Particles made up front at most: an ordinary effect emits without
// allocating, and one whose file asks for thousands (every player may wear
// a few) gets the rest made only as they are emitted.
constexpr int64_t kMaxPrefilledParticles = 256;

// Said once per effect: the file lists more emitters than an effect makes.
void ReportEmittersLeftOut(const ParticleEffectDef& def, size_t listed) {
  static std::set<std::string> reported;
  if (reported.insert(def.id).second)
    RDLogCL::Instance()->LogF("particle effect %s: %zu emitters listed; only the first %zu are made", def.id.c_str(),
                              listed, ParticleEffect::kMaxEmitters);
}

} // namespace

ParticleEffect::~ParticleEffect() {
  emitters_.clear(); // before the pool their particles come from
  pool_.reset();
}

int32_t ParticleEffect::Init(const ParticleEffectDef& def) {
  ParticleEffectManager& library = ParticleEffectManager::Instance();
  std::vector<const EmitterParams*> found;
  int64_t particles = 0;
  // The file's entries are taken as they come, up to the cap; an entry the
  // library lacks takes no place.
  size_t listed = 0;
  for (const EmitterRef& ref : def.emitters)
    if (const EmitterParams* params = library.GetEmitterParams(ref.id)) {
      if (++listed > kMaxEmitters)
        continue;
      found.push_back(params);
      particles += std::max(params->PaticleMaxCount, 0);
    }
  if (listed > kMaxEmitters)
    ReportEmittersLeftOut(def, listed);
  startTick_ = GetLogicClock();
  pool_ = std::make_shared<ObjectListPool<ParticleUnit>>(size_t(std::min(particles, kMaxPrefilledParticles)));
  for (const EmitterParams* params : found) {
    auto emitter = std::make_unique<Emitter>();
    if (!emitter->Init(pool_.get(), *params))
      continue;
    emitter->SetPos({x, y});
    emitters_.push_back(std::move(emitter));
  }
  return 1;
}

uint32_t ParticleEffect::EffectTime() const { return GetLogicClock() - startTick_; }

void ParticleEffect::Step(ICanvas* canvas) {
  const uint32_t t = EffectTime();
  for (const std::unique_ptr<Emitter>& emitter : emitters_) {
    emitter->Emit(t);
    emitter->Update(t);
  }
  for (const std::unique_ptr<Emitter>& emitter : emitters_)
    emitter->Render(canvas);
}
