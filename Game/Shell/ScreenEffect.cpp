/*
 * Runs two kinds of screen particles through one active list: falling ones borrowed from a fixed
 * pool and fixed ones allocated per call. Spawning appends to the list, Update moves the particles
 * and takes out those that ended, and Render draws the rest. DeleteWhenDone decides whether a
 * particle leaving the list is deleted or goes back to the free ring.
 */
#include "Game/Shell/ScreenEffect.h"

#include <cstdlib>

#include "Core/Canvas/CoreGlobal.h"
#include "Core/Canvas/ICanvas.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/GameRandom.h"

ScreenEffect* ScreenEffect::GetInstance() {
  static ScreenEffect effect;
  return &effect;
}

ScreenEffect::ScreenEffect() : pool_(new FlyDownScreenParticle[kPoolSize]) {
  active_.reserve(kPoolSize);
  for (size_t i = 0; i < kPoolSize; ++i)
    GiveBack(&pool_[i]);
}

ScreenEffect::~ScreenEffect() { Clear(); }

FlyDownScreenParticle* ScreenEffect::TakeFree() {
  if (freeCount_ == 0)
    return nullptr;
  FlyDownScreenParticle* p = free_[freeHead_];
  freeHead_ = (freeHead_ + 1) % kPoolSize;
  --freeCount_;
  return p;
}

void ScreenEffect::GiveBack(FlyDownScreenParticle* p) {
  // The tail follows from head and count: with head 295 and count 10 the particle goes to slot 305
  // % 300 = 5. The ring has room for exactly the pool, so a particle may be given back only once
  // per take.
  free_[(freeHead_ + freeCount_) % kPoolSize] = p;
  ++freeCount_;
}

bool ScreenEffect::SpawnFalling(uint32_t imageId) {
  const uint32_t now = GetLogicClock();
  // The unsigned difference stays right when the clock wraps; 500 is still refused, 501 passes.
  if (now - lastSpawn_ <= kSpawnGapMs)
    return true;
  // Fixed particles count too, and the limit is tested once per batch, so a batch started at 99
  // can end above 100. A refused batch also restarts the gap.
  if (active_.size() >= kMaxSpawnedOnScreen) {
    lastSpawn_ = now;
    return true;
  }
  GameRandom& random = GameRandom::Instance();
  ICanvas* canvas = CoreGlobal::Instance().GetCanvas();
  const int32_t half = (canvas ? canvas->GetLogicWidth() : 1024) / 2;
  // The draws keep their order: count, then per particle swing, x, y, the
  // direction inside Reset, vertical and horizontal speed.
  int32_t count = random.Next(3) + 3;
  while (count > 0) {
    FlyDownScreenParticle* p = TakeFree();
    if (!p)
      break;
    p->SetImageID(imageId);
    p->SetDriftRange(random.Next(50) + 100, 0);
    const int32_t x = random.Next(half) + half;
    const int32_t y = random.Next(50) - 100;
    p->Reset({x, y});
    const int32_t vertical = std::abs(random.Next(3)) + 3;
    p->SetSpeed(std::abs(random.Next(3)), vertical);
    active_.push_back(p);
    --count;
  }
  lastSpawn_ = now;
  return true;
}

bool ScreenEffect::AddFixedParticle(uint32_t imageId, uint32_t flags, int32_t x, int32_t y, uint32_t lifeMs,
                                    uint32_t frameMs) {
  auto* p = new NoMoveScreenParticle();
  p->SetFlags(flags);
  p->SetImageID(imageId);
  p->SetLifetime(lifeMs);
  p->SetFrameInterval(frameMs);
  p->Reset({x, y});
  active_.push_back(p);
  return true;
}

void ScreenEffect::Update(ICanvas* canvas) {
  size_t kept = 0;
  for (size_t i = 0; i < active_.size(); ++i) {
    ScreenParticle* p = active_[i];
    if (p->Update(canvas)) {
      // Survivors slide down in place and keep their order; kept never passes i, so no unread
      // entry is overwritten. When B of A, B, C ends, C moves to slot 1 and the list shrinks to
      // two.
      active_[kept++] = p;
      continue;
    }
    if (p->DeleteWhenDone())
      delete p;
    else
      GiveBack(static_cast<FlyDownScreenParticle*>(p));
  }
  active_.resize(kept);
}

void ScreenEffect::Render(ICanvas* canvas) {
  if (!canvas)
    return;
  for (ScreenParticle* p : active_) {
    RDSmartPtr<ITexture> texture = canvas->GetTexture(p->GetImageID());
    if (!texture)
      continue;
    canvas->SetSpriteCenter(float(texture->GetWidth() / 2), float(texture->GetHeight() / 2), 0.0f);
    p->Draw(canvas);
    // The centre is canvas state, so it goes back to zero for whatever is drawn next.
    canvas->SetSpriteCenter(0.0f, 0.0f, 0.0f);
    canvas->SpriteFlush();
  }
}

void ScreenEffect::Clear() {
  for (ScreenParticle* p : active_) {
    if (p->DeleteWhenDone())
      delete p;
    else
      GiveBack(static_cast<FlyDownScreenParticle*>(p));
  }
  active_.clear();
}
