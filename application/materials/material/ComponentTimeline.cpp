/*
 * Animates a material's colour and value components, each a set of texture slots with a mode and
 * some numbers. Evaluate maps the time into the timeline's range, picks the key at or before it,
 * copies that key into the target and lets the evaluator move the numbers towards the next key;
 * textures and mode do not blend. Keys hold counted textures through C3dMaterial::SetTexture, so
 * the paths that discard a key also empty its slots. The range itself depends on the textures,
 * since their own timelines can widen it.
 */
#include "application/materials/material/ComponentTimeline.h"

#include "application/materials/texture/BaseTexture.h"
#include "framework/foundation/PoolCreate.h"

#include <algorithm>
#include <cmath>

namespace {

// Within this distance of a key, Evaluate copies the key itself instead of interpolating.
constexpr double kAtKey = 0.0001;

// Goes through SetTexture slot by slot, since a plain assignment of the pointers would bypass the
// texture counts.
void CopySlots(C3dMaterial::SComponentSlots& target, const C3dMaterial::SComponentSlots& source)
{
    for (int32_t s = 0; s < C3dMaterial::kSlots; ++s)
        C3dMaterial::SetTexture(target, source.textures[s], s);
    target.mode = source.mode;
}

// Compares textures by pointer, so two separate textures with equal content make the slots
// different. TexturesDiffer below compares content instead.
bool SameSlots(const C3dMaterial::SComponentSlots& a, const C3dMaterial::SComponentSlots& b)
{
    if (a.mode != b.mode)
        return false;
    for (int32_t s = 0; s < C3dMaterial::kSlots; ++s)
        if (a.textures[s] != b.textures[s])
            return false;
    return true;
}

void DropSlots(C3dMaterial::SComponentSlots& component)
{
    for (int32_t s = 0; s < C3dMaterial::kSlots; ++s)
        C3dMaterial::SetTexture(component, nullptr, s);
}

// True when the keys around a time show different textures or modes; keys without any texture
// never differ.
bool TexturesDiffer(const C3dMaterial::SComponentSlots& a, const C3dMaterial::SComponentSlots& b)
{
    // Without a texture on either side the mode has nothing to act on, so modes 1 and 2 over empty
    // slots do not count as a difference.
    bool any = false;
    for (int32_t s = 0; s < C3dMaterial::kSlots; ++s)
        any = any || a.textures[s] != nullptr || b.textures[s] != nullptr;
    if (!any)
        return false;
    if (a.mode != b.mode)
        return true;
    for (int32_t s = 0; s < C3dMaterial::kSlots; ++s) {
        const CBaseTexture* ta = a.textures[s];
        const CBaseTexture* tb = b.textures[s];
        // Past this test both pointers are null or both are set, which is why tb can be
        // dereferenced when only ta is checked.
        if ((ta == nullptr) != (tb == nullptr))
            return true;
        if (ta != nullptr && !ta->Equals(*tb))
            return true;
    }
    return false;
}

// The earliest and latest key of the texture's own timelines widen start and end.
void WidenByTexture(const CBaseTexture* texture, double& start, double& end)
{
    if (texture == nullptr)
        return;
    const z3dCTimelineList& list = texture->Timelines();
    for (uint32_t i = 0; i < list.Length(); ++i) {
        z3dCTimelineBase* timeline = list.TimelineAt(int32_t(i));
        // A timeline without keys has no times to offer. CComponentTimelineT, for one, answers 0
        // for both ends, which would pull start down to 0.
        if (timeline == nullptr || timeline->KeyCount() == 0)
            continue;
        start = std::min(start, timeline->StartTime());
        end = std::max(end, timeline->EndTime());
    }
}

// Steps in double and rounds to float once at the end: from 2 to 6 with f 0.25 gives 3.
float Step(float a, float b, double f)
{
    return float(double(a) + f * (double(b) - double(a)));
}

// The fraction of the time between the two keys; 0 without a later key or for keys at one time.
template<typename K> double Fraction(const z3dCEvalDataT<K>& data)
{
    if (data.key1 == nullptr)
        return 0;
    const double span = data.key1->time - data.key0->time;
    // Keys at 2 and 6 with time 3 give 1 / 4 = 0.25. Two keys at one time have span 0 and would
    // divide by zero.
    return span == 0 ? 0 : (data.time - data.key0->time) / span;
}

} // namespace

void z3dCValueTraits<C3dMaterial::CColorComponent>::Copy(
    C3dMaterial::CColorComponent& target, const C3dMaterial::CColorComponent& source)
{
    if (&target == &source)
        return;
    CopySlots(target, source);
    for (int i = 0; i < 3; ++i) {
        target.a[i] = source.a[i];
        target.b[i] = source.b[i];
    }
    target.mix = source.mix;
}

// Numbers are compared exactly, without tolerance, so RemoveMatchingKey finds only keys whose
// component is identical, down to the texture pointers.
bool z3dCValueTraits<C3dMaterial::CColorComponent>::Equal(
    const C3dMaterial::CColorComponent& a, const C3dMaterial::CColorComponent& b)
{
    return SameSlots(a, b) && a.a[0] == b.a[0] && a.a[1] == b.a[1] && a.a[2] == b.a[2] && a.b[0] == b.b[0]
        && a.b[1] == b.b[1] && a.b[2] == b.b[2] && a.mix == b.mix;
}

void z3dCValueTraits<C3dMaterial::CValueComponent>::Copy(
    C3dMaterial::CValueComponent& target, const C3dMaterial::CValueComponent& source)
{
    if (&target == &source)
        return;
    CopySlots(target, source);
    target.a = source.a;
    target.b = source.b;
    target.mix = source.mix;
}

bool z3dCValueTraits<C3dMaterial::CValueComponent>::Equal(
    const C3dMaterial::CValueComponent& a, const C3dMaterial::CValueComponent& b)
{
    return SameSlots(a, b) && a.a == b.a && a.b == b.b && a.mix == b.mix;
}

// Keys still in the table hold counted textures, which are given back here before the table goes.
template<typename K, typename V> CComponentTimelineT<K, V>::~CComponentTimelineT()
{
    for (uint32_t i = 0; i < this->m_keys.Count(); ++i)
        DropSlots(this->m_keys[i].value);
}

// The order matters: the time is held at the start, folded by the cycle mode, held at the end, and
// only then remapped by the curve. With fewer than two keys there is nothing to repeat, and the
// cycle mode is reset for good, not just for this call.
template<typename K, typename V> double CComponentTimelineT<K, V>::LocalTime(double time)
{
    double t = std::max(time, StartTime());
    if (this->m_keys.Count() < 2)
        this->m_cycleMode = z3dCTimelineBase::kCycleNone;
    t = this->CycleTime(t);
    t = std::min(t, EndTime());
    if (this->m_curve != nullptr) {
        double u = this->NormalisedTime_(t);
        this->m_curve->Remap(*this, u);
        // What Remap leaves in u is returned as the time, and Evaluate compares it with key times.
        t = u;
    }
    return t;
}

// Without keys the target stays untouched and changed is 0. Otherwise changed is 1, or
// kComponentTexturesDiffer between two keys whose textures or modes differ.
template<typename K, typename V> int32_t CComponentTimelineT<K, V>::Evaluate(double time, int32_t& changed)
{
    changed = 0;
    const uint32_t n = this->m_keys.Count();
    if (n == 0)
        return 0;
    if (this->m_target == nullptr)
        return kErrParam;
    const double t = LocalTime(time);
    // A negative index from KeyIndexAt is taken as the first key; StartTime can lie before that
    // key when its textures start earlier.
    const uint32_t i = uint32_t(std::max(this->KeyIndexAt(t, false), 0));
    V& target = *this->m_target;
    K& key0 = this->m_keys[i];
    changed = 1;
    if (i + 1 >= n || std::fabs(t - key0.time) < kAtKey) {
        z3dCValueTraits<V>::Copy(target, key0.value);
        return 0;
    }
    K& key1 = this->m_keys[i + 1];
    // Copying the next key here also brings its textures and mode; interpolating would reach its
    // numbers but keep those of key0.
    if (std::fabs(t - key1.time) < kAtKey) {
        z3dCValueTraits<V>::Copy(target, key1.value);
        return 0;
    }
    // The evaluators read their starting values from the target, so key0 has to be copied in
    // first. Without an evaluator the target simply holds key0 until the next key.
    z3dCValueTraits<V>::Copy(target, key0.value);
    if (this->m_evaluator != nullptr) {
        z3dCEvalDataT<K> data;
        data.key0 = &key0;
        data.key1 = &key1;
        data.time = t;
        data.timeline = this;
        data.index0 = int32_t(i);
        data.index1 = int32_t(i) + 1;
        static_cast<void>(this->m_evaluator->Interpolate(&target, data));
    }
    // Between the keys the target shows the textures of key0 alone; this value tells the caller
    // that key1 has others.
    if (TexturesDiffer(key0.value, key1.value))
        changed = kComponentTexturesDiffer;
    return 0;
}

// Only the first key's textures can move the start: a key at 2 with a texture timeline beginning
// at 0.5 gives 0.5. EndTime does the same with the last key.
template<typename K, typename V> double CComponentTimelineT<K, V>::StartTime()
{
    const uint32_t n = this->m_keys.Count();
    if (n == 0)
        return 0;
    double start = this->m_keys[0].time;
    double end = start;
    for (const CBaseTexture* texture : this->m_keys[0].value.textures)
        WidenByTexture(texture, start, end);
    return start;
}

template<typename K, typename V> double CComponentTimelineT<K, V>::EndTime()
{
    const uint32_t n = this->m_keys.Count();
    if (n == 0)
        return 0;
    double end = this->m_keys[n - 1].time;
    double start = end;
    for (const CBaseTexture* texture : this->m_keys[n - 1].value.textures)
        WidenByTexture(texture, start, end);
    return end;
}

// Includes the widening by textures, so a single key can have a duration: a key at 2 whose texture
// runs from 0.5 to 5 gives 4.5.
template<typename K, typename V> double CComponentTimelineT<K, V>::Duration()
{
    return EndTime() - StartTime();
}

template<typename K, typename V> int32_t CComponentTimelineT<K, V>::NewEmpty(z3dCTimelineBase*& out)
{
    CComponentTimelineT* timeline = nullptr;
    if (PoolCreate(timeline) != kErrNone)
        return kErrMemory;
    // The object can exist while its construction has failed inside; it is deleted then, and out
    // is written only on success.
    if (!timeline->IsValid()) {
        delete timeline;
        return kErrMemory;
    }
    out = timeline;
    return 0;
}

template<typename K, typename V>
[[nodiscard]] int32_t CComponentTimelineT<K, V>::SetCycleMode(int32_t mode, double loopEnd, double gap)
{
    // The closing key takes the first key's component straight from it, counting its textures once.
    return this->ChangeCycleMode_(mode, loopEnd, gap, [this](double closing) {
        bool created = false;
        K* key = this->KeyAtOrNew_(closing, created);
        if (key == nullptr)
            return false;
        // The first key is looked up after KeyAtOrNew_, because adding a key may move the table's
        // storage.
        z3dCValueTraits<V>::Copy(key->value, this->m_keys[0].value);
        return true;
    });
}

// Removes the run of keys at the given time whose component equals the given one, and returns
// kErrNotFound when none did. The key passed in must be a K, as the cast is unchecked.
template<typename K, typename V>
int32_t CComponentTimelineT<K, V>::RemoveMatchingKey(const z3dCKeyframeBase& key)
{
    const K& match = static_cast<const K&>(key);
    if (this->m_keys.Count() == 0)
        return kErrNotFound;
    uint32_t i = uint32_t(std::max(this->KeyIndexAt(match.time, false), 0));
    bool removed = false;
    while (i < this->m_keys.Count()
        && std::fabs(this->m_keys[i].time - match.time) < z3dCTimelineBase::kSameTime) {
        if (z3dCValueTraits<V>::Equal(this->m_keys[i].value, match.value)) {
            // The index stays put after a removal, because the following key moves into this
            // place; stepping on would skip it.
            static_cast<void>(RemoveKey(i));
            removed = true;
        } else
            ++i;
    }
    return removed ? 0 : kErrNotFound;
}

template<typename K, typename V> int32_t CComponentTimelineT<K, V>::RemoveKey(uint32_t index)
{
    if (index >= this->m_keys.Count())
        return kErrMemory;
    // The key leaves the table before its textures go, so a texture deleted here is no longer in it.
    K key = this->m_keys[index];
    const int32_t code = Base::RemoveKey(index);
    DropSlots(key.value);
    return code;
}

template<typename K, typename V> int32_t CComponentTimelineT<K, V>::RemoveAllKeys()
{
    for (uint32_t i = 0; i < this->m_keys.Count(); ++i)
        DropSlots(this->m_keys[i].value);
    return Base::RemoveAllKeys();
}

// Empties the slots before the delete so the key's texture counts are given back. A null key is
// accepted, and a key of a type other than K must not be passed.
template<typename K, typename V> void CComponentTimelineT<K, V>::DeleteKeyframe(z3dCKeyframeBase* key)
{
    if (key != nullptr)
        DropSlots(static_cast<K*>(key)->value);
    delete static_cast<K*>(key);
}

// Gives back the textures of a key copy but leaves the copy itself to its holder.
template<typename K, typename V> void CComponentTimelineT<K, V>::DropCopy_(K& copy)
{
    DropSlots(copy.value);
}

// The member templates are defined in this source file, so a further component type needs its own
// instantiation here or its users will not link.
template class CComponentTimelineT<CColorComponentKF, C3dMaterial::CColorComponent>;
template class CComponentTimelineT<CValueComponentKF, C3dMaterial::CValueComponent>;

CColorComponentEval& CColorComponentEval::Shared()
{
    static CColorComponentEval instance;
    return instance;
}

int32_t CColorComponentEval::InterpolateValue(
    C3dMaterial::CColorComponent& out, const z3dCEvalDataT<CColorComponentKF>& data)
{
    if (data.key1 == nullptr)
        return 0;
    const double f = Fraction(data);
    const C3dMaterial::CColorComponent& to = data.key1->value;
    for (int i = 0; i < 3; ++i) {
        out.a[i] = Step(out.a[i], to.a[i], f);
        out.b[i] = Step(out.b[i], to.b[i], f);
    }
    out.mix = Step(out.mix, to.mix, f);
    return 0;
}

CValueComponentEval& CValueComponentEval::Shared()
{
    static CValueComponentEval instance;
    return instance;
}

int32_t CValueComponentEval::InterpolateValue(
    C3dMaterial::CValueComponent& out, const z3dCEvalDataT<CValueComponentKF>& data)
{
    // Without a later key out keeps its values; the test must come before key1 is dereferenced for
    // its value.
    if (data.key1 == nullptr)
        return 0;
    const double f = Fraction(data);
    const C3dMaterial::CValueComponent& to = data.key1->value;
    out.a = Step(out.a, to.a, f);
    out.b = Step(out.b, to.b, f);
    out.mix = Step(out.mix, to.mix, f);
    return 0;
}
