/*
 * Runs timed changes of an object's position, rotation and scale, and of plain values handed to
 * callbacks. Each public call records a tween with its target values; nothing is written until a
 * later advance finds its delay over. That step then reads the start values once, works out
 * progress from the elapsed game time, eases it and writes the result. Tweens are owned by one
 * list and indexed by object in a second. Stopping marks a tween dead, and a compacting pass frees
 * it later, so callbacks may add and stop tweens while the list is being walked.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_map>

#include "engine/data/log.h"
#include "engine/scene/math.h"
#include "engine/time/clock.h"

namespace engine {
namespace {

// The kind decides which fields of a tween count: begin fills in the start for it, and apply turns
// eased progress into a write or a callback.
enum class Kind { MoveTo, MoveBy, ScaleTo, ScaleBy, RotateTo, RotateBy, PunchPos, PunchRot, PunchScale, Value1, Value2, Value3, Path };

constexpr float kTwoPi = 6.28318530717958647692f;
// The shake of a punch swings with this period (a share of the punch's
// duration), so every punch shows the same three or so swings.
constexpr float kPunchPeriod = 0.3f;

template <class V>
V lerp(const V& a, const V& b, float t) {
  // a(1-t) + bt rather than a + (b-a)t: exact at both ends.
  return a * (1 - t) + b * t;
}

// A smooth curve through the points, walked at an even speed: a Catmull-Rom
// spline with mirrored end points, sampled into an arc-length table.
class PathCurve {
 public:
  // With fewer than two points no samples are made, so at and tangent must check the point count
  // before they use the table.
  void build(std::vector<glm::vec3> pts) {
    pts_ = std::move(pts);
    samples_.clear();
    if (pts_.size() < 2) return;
    const int segs = static_cast<int>(pts_.size()) - 1;
    float len = 0;
    glm::vec3 prev = pts_[0];
    samples_.push_back({0, 0});
    for (int s = 0; s < segs; ++s)
      for (int k = 1; k <= kSamples; ++k) {
        // u counts in segments: s = 1 and k = 12 give 1.5, the middle of the parameter range
        // between the second and third points.
        const float u = static_cast<float>(s) + static_cast<float>(k) / kSamples;
        const glm::vec3 p = eval(u);
        len += glm::length(p - prev);
        prev = p;
        samples_.push_back({u, len});
      }
  }
  // s in 0..1 of the length; the ends are the first and last points exactly.
  glm::vec3 at(float s) const {
    // Needs at least one point, which moveAlongPath ensures by refusing an empty list. A path of
    // one point stays on it.
    if (pts_.size() < 2 || s <= 0) return pts_.front();
    if (s >= 1) return pts_.back();
    return eval(paramAt(s));
  }
  glm::vec3 tangent(float s) const {
    if (pts_.size() < 2) return glm::vec3(0);
    const float u = std::clamp(paramAt(std::clamp(s, 0.0f, 1.0f)), 0.0f, static_cast<float>(pts_.size() - 1));
    return derivative(u);
  }

 private:
  static constexpr int kSamples = 24;
  struct Sample {
    float u, len;
  };
  // The curve needs a neighbour on either side of a segment, so the ends get an imagined one:
  // points at 0 and 2 put the one before the first at -2.
  glm::vec3 point(int i) const {
    const int n = static_cast<int>(pts_.size());
    if (i < 0) return 2.0f * pts_[0] - pts_[1];
    if (i >= n) return 2.0f * pts_[n - 1] - pts_[n - 2];
    return pts_[i];
  }
  void segment(float u, int& i, float& t) const {
    const int segs = static_cast<int>(pts_.size()) - 1;
    // The upper clamp matters at the very end: with three points, u = 2 becomes segment 1 with t =
    // 1, not a segment that doesn't exist.
    i = std::clamp(static_cast<int>(std::floor(u)), 0, segs - 1);
    t = u - static_cast<float>(i);
  }
  glm::vec3 eval(float u) const {
    int i;
    float t;
    segment(u, i, t);
    // The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 just shape the slope there.
    const glm::vec3 p0 = point(i - 1), p1 = point(i), p2 = point(i + 1), p3 = point(i + 2);
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
  }
  // The polynomial in eval differentiated term by term, so the two must change together. The
  // result is not of unit length.
  glm::vec3 derivative(float u) const {
    int i;
    float t;
    segment(u, i, t);
    const glm::vec3 p0 = point(i - 1), p1 = point(i), p2 = point(i + 1), p3 = point(i + 2);
    return 0.5f * ((-p0 + p2) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t +
                   3.0f * (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t * t);
  }
  // Turns a share of the length into a curve parameter by searching the samples and interpolating.
  // A wanted length of 5 between samples at 4 and 6 gives the u halfway between theirs. Without
  // this, speed would vary with the spacing of the points.
  float paramAt(float s) const {
    const float total = samples_.back().len;
    // The length is zero when all points coincide.
    if (total <= 0) return 0;
    const float want = s * total;
    auto it = std::lower_bound(samples_.begin(), samples_.end(), want,
                               [](const Sample& a, float v) { return a.len < v; });
    if (it == samples_.begin()) return 0;
    if (it == samples_.end()) return samples_.back().u;
    const Sample& hi = *it;
    const Sample& lo = *(it - 1);
    const float span = hi.len - lo.len;
    const float f = span > 0 ? (want - lo.len) / span : 0;
    return lo.u + (hi.u - lo.u) * f;
  }

  std::vector<glm::vec3> pts_;
  std::vector<Sample> samples_;
};

}  // namespace

struct TweenSystem::Impl {
  struct Tween {
    TweenId id = 0;
    Kind kind = Kind::MoveTo;
    Ref<GameObject> target;
    // Serves only to find the list in byObject and is never dereferenced, so it still works once
    // the object is gone. As a new object may get the same address, lookups also compare the
    // target.
    const GameObject* key = nullptr;
    TweenParams params;
    EaseFn ease = nullptr;
    // Elapsed time includes the delay; step subtracts it to get the running time.
    int64_t timeNs = 0, delayNs = 0, elapsedNs = 0;
    int64_t seenNs = 0;   // game time up to which elapsedNs has counted
    bool started = false;
    bool paused = false;
    bool dead = false;
    // Start, end, delta or amount, by kind.
    glm::vec3 a{0}, b{0};
    glm::quat qa{1, 0, 0, 0}, qb{1, 0, 0, 0};
    // What this tween wrote last ("by" tweens and punches compare it with the
    // current value to take in movement made by others meanwhile).
    glm::vec3 lastVec{0};
    glm::quat lastQuat{1, 0, 0, 0};
    glm::quat lastDelta{1, 0, 0, 0};
    std::function<void(float)> on1;
    std::function<void(glm::vec2)> on2;
    std::function<void(glm::vec3)> on3;
    std::vector<glm::vec3> points;
    PathCurve curve;
    int errors = 0;
  };

  // Owns the tweens. Each sits in its own allocation, so the pointers in byObject and references
  // held during a step survive growth of this vector.
  std::vector<std::unique_ptr<Tween>> tweens;
  std::unordered_map<const GameObject*, std::vector<Tween*>> byObject;
  TweenId nextId = 1;
  // Set while advance walks the list; it holds off compact and turns a nested advance away.
  bool iterating = false;
  size_t live = 0;
  const Clock* clock = nullptr;
  int64_t ownNs = 0;  // game time when there is no clock: the sum of advances

  // With a clock, the dt passed to advance plays no part. Inside a fixed step the clock gives the
  // step's time, so a tween made there is stamped with that.
  int64_t nowNs() const { return clock ? Clock::toNs(clock->time()) : ownNs; }

  Tween& add(Kind kind, GameObject& obj, TweenParams&& p) {
    auto t = std::make_unique<Tween>();
    t->id = nextId++;
    t->kind = kind;
    t->target = Ref<GameObject>(&obj);
    t->key = &obj;
    t->ease = findEase(p.ease);
    if (!t->ease) {
      Log::error("unknown easing \"" + p.ease + "\" for a tween on " + obj.path() + ", using " + kDefaultEase);
      t->ease = findEase(kDefaultEase);
    }
    // Negative times and delays count as zero.
    t->timeNs = std::max<int64_t>(0, Clock::toNs(p.time));
    t->delayNs = std::max<int64_t>(0, Clock::toNs(p.delay));
    // Counted from the game time of the call: made in an update, it has had
    // no time by this frame's advance, just as an invoke made there.
    t->seenNs = nowNs();
    // The move comes after the lines above because they still read the easing, time and delay from
    // p.
    t->params = std::move(p);
    Tween& ref = *t;
    byObject[&obj].push_back(&ref);
    tweens.push_back(std::move(t));
    ++live;
    return ref;
  }

  // The tween stays in memory, so lists being walked and a step in progress keep valid pointers.
  // The early return keeps the live count right when a tween is stopped twice.
  void kill(Tween& t) {
    if (t.dead) return;
    t.dead = true;
    --live;
  }

  template <class F>
  void forObject(const GameObject& obj, F&& f) {
    auto it = byObject.find(&obj);
    if (it == byObject.end()) return;
    // Copy: f may stop tweens, which must not disturb this walk.
    const std::vector<Tween*> list = it->second;
    for (Tween* t : list)
      if (!t->dead && t->target.get() == &obj) f(*t);
  }

  // Outside advance(), stops leave their dead behind until there are many:
  // a stop per hit must not walk every tween.
  void compactSometimes() {
    // The difference is the number of dead tweens. With 10 live it takes 65 dead to compact, with
    // 500 live it takes 501, so the cost of a pass is spread over many stops.
    if (tweens.size() - live > std::max<size_t>(64, live)) compact();
  }

  void compact() {
    // Removing entries during advance would shift its indexes and could free the very tween whose
    // callback is running.
    if (iterating) return;
    if (live == tweens.size()) return;
    // Unlink the dead from the index while they still exist; erasing them first would leave
    // dangling pointers in byObject.
    for (auto& t : tweens)
      if (t->dead) {
        auto it = byObject.find(t->key);
        if (it != byObject.end()) {
          auto& v = it->second;
          v.erase(std::remove(v.begin(), v.end(), t.get()), v.end());
          if (v.empty()) byObject.erase(it);
        }
      }
    tweens.erase(std::remove_if(tweens.begin(), tweens.end(), [](const auto& t) { return t->dead; }), tweens.end());
  }

  // Keeps a failing callback from ending the walk: an exception leaving advance would leave
  // iterating set, and later advances would return at once.
  template <class F>
  void guarded(Tween& t, const char* what, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      report(t, what, e.what());
    } catch (...) {
      report(t, what, "unknown exception");
    }
  }
  void report(Tween& t, const char* what, const char* msg) {
    // The count is per tween and shared by update and completion errors; the third message is the
    // last one logged.
    const int n = ++t.errors;
    if (n > 3) return;
    GameObject* o = t.target.get();
    const std::string name = t.params.name.empty() ? "#" + std::to_string(t.id) : "\"" + t.params.name + "\"";
    Log::error("error in tween " + name + " " + what + (o ? " on " + o->path() : std::string()) + ": " + msg +
               (n == 3 ? " (further repeats not logged)" : ""));
  }

  // Runs once, when the delay is over, so a delayed tween starts from where the object is by then,
  // not from where it was at the call.
  void begin(Tween& t, GameObject& o) {
    const bool world = t.params.space == Space::World;
    switch (t.kind) {
      case Kind::MoveTo:
        t.a = world ? o.position() : o.localPosition();
        break;
      case Kind::MoveBy:
      case Kind::PunchPos:
        // Self means along the object's own axes as they are now.
        if (!world) t.b = o.rotation() * t.b;
        // From here on b is a world vector, so both kinds read and write the world position
        // whichever space was asked for. Setting lastVec too makes the first comparison in apply
        // start from this value.
        t.a = t.lastVec = o.position();
        break;
      case Kind::ScaleTo:
        t.a = o.localScale();
        break;
      case Kind::ScaleBy:
      case Kind::PunchScale:
        t.a = t.lastVec = o.localScale();
        break;
      case Kind::RotateTo:
        t.qa = world ? o.rotation() : o.localRotation();
        break;
      case Kind::RotateBy:
      case Kind::PunchRot:
        t.qa = t.lastQuat = world ? o.rotation() : o.localRotation();
        t.lastDelta = glm::quat(1, 0, 0, 0);
        break;
      case Kind::Path:
        // The points can be moved out because begin runs only once for a tween.
        t.curve.build(std::move(t.points));
        break;
      // Value tweens got both their ends when they were made.
      default:
        break;
    }
  }

  // The base of a "by" tween or punch, moved by whatever others did to the
  // value since this tween wrote it.
  static void takeIn(glm::vec3& base, const glm::vec3& now, const glm::vec3& last) {
    // If this tween wrote 2 and finds 5, something else moved the value by 3, and the base shifts
    // by 3 so that movement is kept.
    if (now != last) base += now - last;
  }
  static void takeIn(glm::quat& base, const glm::quat& now, const glm::quat& last, const glm::quat& lastDelta,
                     bool world) {
    if (now == last) return;
    // Undoes the last written turn to get the base back. The side on which the inverse goes must
    // match the order of multiplication in writeRotation.
    base = world ? glm::inverse(lastDelta) * now : now * glm::inverse(lastDelta);
  }

  float punchShake(const Tween& t, float p) const {
    if (p <= 0 || p >= 1) return 0;
    // The easing is the envelope of the shake: the default ease-out-expo
    // gives the classic quick decay; whatever the curve, it ends at rest.
    return (1 - t.ease(p)) * std::sin(kTwoPi * p / kPunchPeriod);
  }

  // delta is the whole turn since the start, not the change since the last frame, so rounding does
  // not pile up. Multiplied on the left it turns about the world axes, on the right about the
  // object's own.
  void writeRotation(Tween& t, GameObject& o, const glm::quat& delta) {
    const bool world = t.params.space == Space::World;
    takeIn(t.qa, world ? o.rotation() : o.localRotation(), t.lastQuat, t.lastDelta, world);
    if (world)
      o.setRotation(delta * t.qa);
    else
      o.setLocalRotation(t.qa * delta);
    t.lastQuat = world ? o.rotation() : o.localRotation();
    t.lastDelta = delta;
  }

  // p is plain progress and e the eased one. Curves such as easeOutBack take e past 1: a move from
  // 0 to 10 with e = 1.1 is at 11 for a while.
  void apply(Tween& t, GameObject& o, float p, bool backwards) {
    const bool world = t.params.space == Space::World;
    const float e = t.ease(p);
    switch (t.kind) {
      case Kind::MoveTo: {
        const glm::vec3 v = lerp(t.a, t.b, e);
        world ? o.setPosition(v) : o.setLocalPosition(v);
        break;
      }
      case Kind::MoveBy:
        takeIn(t.a, o.position(), t.lastVec);
        o.setPosition(t.a + t.b * e);
        // The value is read back, not copied from the line above, so that a difference from
        // rounding in the setter is not mistaken for movement by others.
        t.lastVec = o.position();
        break;
      case Kind::PunchPos:
        takeIn(t.a, o.position(), t.lastVec);
        o.setPosition(p >= 1 || p <= 0 ? t.a : t.a + t.b * punchShake(t, p));
        t.lastVec = o.position();
        break;
      case Kind::ScaleTo:
        o.setLocalScale(lerp(t.a, t.b, e));
        break;
      case Kind::ScaleBy:
        takeIn(t.a, o.localScale(), t.lastVec);
        o.setLocalScale(t.a + t.b * e);
        t.lastVec = o.localScale();
        break;
      case Kind::PunchScale:
        takeIn(t.a, o.localScale(), t.lastVec);
        o.setLocalScale(p >= 1 || p <= 0 ? t.a : t.a + t.b * punchShake(t, p));
        t.lastVec = o.localScale();
        break;
      case Kind::RotateTo: {
        // The ends are assigned directly, so the final write is the target itself and not an
        // interpolated neighbour of it.
        const glm::quat q = p >= 1 ? t.qb : p <= 0 ? t.qa : slerpShort(t.qa, t.qb, e);
        world ? o.setRotation(q) : o.setLocalRotation(q);
        break;
      }
      case Kind::RotateBy:
        // The angles are scaled before the conversion, so a turn by 720 degrees really spins
        // twice; a quaternion made from the full 720 would mean no turn at all.
        writeRotation(t, o, eulerToQuat(t.b * e));
        break;
      case Kind::PunchRot: {
        const float s = punchShake(t, p);
        writeRotation(t, o, s == 0 ? glm::quat(1, 0, 0, 0) : eulerToQuat(t.b * s));
        break;
      }
      case Kind::Path: {
        // There is no path beyond its ends, so an easing that overshoots waits at the end point
        // instead.
        const float s = std::clamp(e, 0.0f, 1.0f);
        o.setPosition(t.curve.at(s));
        if (t.params.orientToPath) {
          glm::vec3 dir = t.curve.tangent(s);
          if (backwards) dir = -dir;
          // One point, or points that all coincide, give a zero direction; the rotation is then
          // left as it is. The position is set first because the look target is measured from it.
          if (glm::length(dir) > 1e-6f) o.lookAt(o.position() + dir);
        }
        break;
      }
      case Kind::Value1: {
        const float v = lerp(t.a.x, t.b.x, e);
        // The callback may stop this tween; step checks for that before it completes it.
        if (t.on1) guarded(t, "update", [&] { t.on1(v); });
        break;
      }
      case Kind::Value2: {
        const glm::vec2 v = lerp(glm::vec2(t.a), glm::vec2(t.b), e);
        if (t.on2) guarded(t, "update", [&] { t.on2(v); });
        break;
      }
      case Kind::Value3: {
        const glm::vec3 v = lerp(t.a, t.b, e);
        if (t.on3) guarded(t, "update", [&] { t.on3(v); });
        break;
      }
    }
  }

  void step(Tween& t, int64_t now) {
    GameObject* o = t.target.get();
    // A tween whose object is gone or about to go ends without its completion callback.
    if (!o || o->destroyRequested()) {
      kill(t);
      return;
    }
    const int64_t passed = std::max<int64_t>(0, now - t.seenNs);
    // Updated before the test for pause and inactivity, so time spent in either state is dropped
    // and the tween goes on where it left off.
    t.seenNs = now;
    if (t.paused || !o->activeInHierarchy()) return;
    t.elapsedNs += passed;
    if (t.elapsedNs < t.delayNs) return;
    if (!t.started) {
      t.started = true;
      begin(t, *o);
    }
    // Time beyond the delay is not lost: with a delay of 0.5 s and 0.6 s elapsed, the first write
    // is already 0.1 s into the run.
    const int64_t run = t.elapsedNs - t.delayNs;
    float p = 1;
    bool finished = false, backwards = false;
    // Tested before the loop type, so a tween without duration finishes in one step even if set to
    // loop, and the division and remainder below never see zero.
    if (t.timeNs <= 0) {
      finished = true;
    } else if (t.params.loop == LoopType::None) {
      finished = run >= t.timeNs;
      if (!finished) p = static_cast<float>(static_cast<double>(run) / static_cast<double>(t.timeNs));
    } else {
      // With a time of 2 s, a run of 2.5 s is pass 1 at f = 0.25. Loop uses 0.25 as it is; the
      // alternating form is on its way back and uses 0.75. Neither sets finished, so such a tween
      // runs until stopped or until its object goes.
      const int64_t pass = run / t.timeNs;
      const float f = static_cast<float>(static_cast<double>(run % t.timeNs) / static_cast<double>(t.timeNs));
      if (t.params.loop == LoopType::Loop) {
        p = f;
      } else {
        backwards = pass % 2 == 1;
        p = backwards ? 1 - f : f;
      }
    }
    apply(t, *o, p, backwards);
    if (finished && !t.dead) {
      // Killed before the callback, so code there already sees the tween as no longer running and
      // can start a successor.
      kill(t);
      if (t.params.onComplete) guarded(t, "completion", [&] { t.params.onComplete(); });
    }
  }
};

// The clock is held as a plain pointer and must outlive the system. Without one, time is the sum
// of what advance is given.
TweenSystem::TweenSystem(const Clock* clock) : impl_(std::make_unique<Impl>()) { impl_->clock = clock; }
TweenSystem::~TweenSystem() = default;

// As in the calls below, add registers the tween and the target values are filled in afterwards;
// the object itself is not touched yet.
TweenId TweenSystem::moveTo(GameObject& obj, const glm::vec3& target, TweenParams p) {
  auto& t = impl_->add(Kind::MoveTo, obj, std::move(p));
  t.b = target;
  return t.id;
}

TweenId TweenSystem::moveBy(GameObject& obj, const glm::vec3& delta, TweenParams p) {
  auto& t = impl_->add(Kind::MoveBy, obj, std::move(p));
  t.b = delta;
  return t.id;
}

TweenId TweenSystem::scaleTo(GameObject& obj, const glm::vec3& target, TweenParams p) {
  auto& t = impl_->add(Kind::ScaleTo, obj, std::move(p));
  t.b = target;
  return t.id;
}

TweenId TweenSystem::scaleBy(GameObject& obj, const glm::vec3& delta, TweenParams p) {
  auto& t = impl_->add(Kind::ScaleBy, obj, std::move(p));
  t.b = delta;
  return t.id;
}

TweenId TweenSystem::rotateTo(GameObject& obj, const glm::vec3& eulerDegrees, TweenParams p) {
  auto& t = impl_->add(Kind::RotateTo, obj, std::move(p));
  // The target becomes a single orientation here, so full turns in the angles are lost; rotateBy
  // keeps the angles and can spin more than once.
  t.qb = eulerToQuat(eulerDegrees);
  return t.id;
}

TweenId TweenSystem::rotateBy(GameObject& obj, const glm::vec3& eulerDegrees, TweenParams p) {
  auto& t = impl_->add(Kind::RotateBy, obj, std::move(p));
  t.b = eulerDegrees;
  return t.id;
}

TweenId TweenSystem::punchPosition(GameObject& obj, const glm::vec3& amount, TweenParams p) {
  auto& t = impl_->add(Kind::PunchPos, obj, std::move(p));
  t.b = amount;
  return t.id;
}

TweenId TweenSystem::punchRotation(GameObject& obj, const glm::vec3& amountDegrees, TweenParams p) {
  auto& t = impl_->add(Kind::PunchRot, obj, std::move(p));
  t.b = amountDegrees;
  return t.id;
}

TweenId TweenSystem::punchScale(GameObject& obj, const glm::vec3& amount, TweenParams p) {
  auto& t = impl_->add(Kind::PunchScale, obj, std::move(p));
  t.b = amount;
  return t.id;
}

// The owner ties the tween to an object's life: it ends when the owner is destroyed and stands
// still while the owner is inactive.
TweenId TweenSystem::value(GameObject& owner, float from, float to, std::function<void(float)> onUpdate,
                           TweenParams p) {
  auto& t = impl_->add(Kind::Value1, owner, std::move(p));
  t.a = glm::vec3(from, 0, 0);
  t.b = glm::vec3(to, 0, 0);
  t.on1 = std::move(onUpdate);
  return t.id;
}

TweenId TweenSystem::value(GameObject& owner, glm::vec2 from, glm::vec2 to, std::function<void(glm::vec2)> onUpdate,
                           TweenParams p) {
  auto& t = impl_->add(Kind::Value2, owner, std::move(p));
  t.a = glm::vec3(from, 0);
  t.b = glm::vec3(to, 0);
  t.on2 = std::move(onUpdate);
  return t.id;
}

TweenId TweenSystem::value(GameObject& owner, glm::vec3 from, glm::vec3 to, std::function<void(glm::vec3)> onUpdate,
                           TweenParams p) {
  auto& t = impl_->add(Kind::Value3, owner, std::move(p));
  t.a = from;
  t.b = to;
  t.on3 = std::move(onUpdate);
  return t.id;
}

TweenId TweenSystem::moveAlongPath(GameObject& obj, std::vector<glm::vec3> points, TweenParams p) {
  if (points.empty()) {
    Log::error("a path tween on " + obj.path() + " was given no points");
    // Ids start at 1, so 0 never names a tween handed out here.
    return 0;
  }
  auto& t = impl_->add(Kind::Path, obj, std::move(p));
  t.points = std::move(points);
  return t.id;
}

// Marks the tweens that exist now; one added to the object later is not paused.
void TweenSystem::pause(const GameObject& obj) {
  impl_->forObject(obj, [](Impl::Tween& t) { t.paused = true; });
}

void TweenSystem::resume(const GameObject& obj) {
  impl_->forObject(obj, [](Impl::Tween& t) { t.paused = false; });
}

// The object stays as the last write left it, and completion callbacks are not called.
void TweenSystem::stop(const GameObject& obj) {
  impl_->forObject(obj, [this](Impl::Tween& t) { impl_->kill(t); });
  impl_->compactSometimes();
}

void TweenSystem::stopByName(const GameObject& obj, const std::string& name) {
  impl_->forObject(obj, [&](Impl::Tween& t) {
    if (t.params.name == name) impl_->kill(t);
  });
  impl_->compactSometimes();
}

void TweenSystem::stop(TweenId id) {
  // Looks through all tweens, as there is no index by id, so its cost grows with their number.
  for (auto& t : impl_->tweens)
    if (t->id == id) impl_->kill(*t);
  impl_->compactSometimes();
}

// Tweens that are paused or still in their delay count as well.
bool TweenSystem::isTweening(const GameObject& obj) const {
  if (obj.destroyRequested()) return false;
  auto it = impl_->byObject.find(&obj);
  if (it == impl_->byObject.end()) return false;
  for (auto* t : it->second)
    if (!t->dead && t->target.get() == &obj) return true;
  return false;
}

bool TweenSystem::isRunning(TweenId id) const {
  for (auto& t : impl_->tweens)
    if (t->id == id) {
      GameObject* o = t->target.get();
      return !t->dead && o && !o->destroyRequested();
    }
  // Reached for an id never handed out and for one whose tween has been freed.
  return false;
}

size_t TweenSystem::count() const { return impl_->live; }

void TweenSystem::advance(double dt) {
  Impl& m = *impl_;
  if (m.iterating) return;  // a callback that advances time has no meaning; ignore it
  // A negative dt adds nothing, so the system's own time never runs backwards.
  if (!m.clock) m.ownNs += std::max<int64_t>(0, Clock::toNs(dt));
  const int64_t now = m.nowNs();
  m.iterating = true;
  // By index over the tweens that exist now: callbacks may add tweens (they
  // wait for the next advance) and stop them (they are only marked).
  const size_t n = m.tweens.size();
  for (size_t i = 0; i < n; ++i) {
    // Take the pointer out of the vector first: a callback that adds a tween may reallocate the
    // vector, while the tween itself stays where it is.
    Impl::Tween* t = m.tweens[i].get();
    if (!t->dead) m.step(*t, now);
  }
  m.iterating = false;
  // Must follow the reset of iterating, or compact would return without freeing anything.
  m.compact();
}

// Called from a callback it only marks the tweens, and the advance in progress frees them at its
// end.
void TweenSystem::clear() {
  for (auto& t : impl_->tweens) impl_->kill(*t);
  impl_->compact();
}

}  // namespace engine
