/*
 * Lets plug-ins record animation keys, select, group and ungroup objects, clear away the ground
 * plane, and edit the sky and its stars. The callbacks first turn the document handle into a
 * window, and object handles or the sky into objects, and return the check's code when that fails.
 * The key callbacks then meet in AddKeys, and both grouping callbacks finish in Grouped. Nothing
 * is kept here between calls; changes live in the document. Stars need an order of calls: AddStars
 * as often as wanted, then FinishStars to build the grid and set the sky's star bits.
 */
#include "application/plugins/HostSceneCallbacks.h"

#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/animation/engine/z3dCTimelineList.h"
#include "application/objects/lights/3dLight.h"
#include "application/plugins/HostCallbackChecks.h"
#include "application/plugins/HostObjectCallbacks.h"
#include "application/render/sky/3dSky.h"
#include "application/render/sky/3dStarField.h"
#include "application/scene/objects/3dGroup.h"
#include "application/shell/DocWindow.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cstring>
#include <memory>

using namespace hostcb;

namespace {

// Bits that Grouped sets in the third flag word of a group made for a plug-in.
constexpr uint32_t kPluginMade = 0x80 | 0x200;
// Passed as a key's time, this value means the document clock's current time. The comparison is
// exact, so another negative time is used as given.
constexpr float kCurrentTime = -1;
constexpr uint32_t kStarFlag = 0x4;
constexpr uint32_t kCometFlag = 0x2;
// The same two bits as kStarFlag and kCometFlag, but used in the sky's flag word instead of a
// star's kind.
constexpr uint32_t kSkyStarBits = 0x2 | 0x4;
// What a plain sky colour turns off: haze, the colour modes, fog, clouds, the dome colour,
// rainbows, visible air and the sunlight of the atmosphere.
constexpr uint32_t kPlainSkyCleared
    = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x100 | 0x4000 | 0x800000 | 0x1000000;
// The sun light's second-flag-word bit a plain sky colour may clear.
constexpr uint32_t kSunShown = 0x100;
// A star field grows to at most this many entries.
constexpr int64_t kMaxStars = int64_t(1) << 22;

// Which key operation a key slot runs.
enum class EKeys { kTrack, kChanges, kDeep };

// Shared by the object and sky key callbacks. Only kTrack uses which; the other callers pass 0.
int32_t AddKeys(CDocWindow& window, C3dAnimBase& element, EKeys what, int32_t which, float time)
{
    z3dCAnimManager& clock = window.Document().Clock();
    // With automatic keys off the call succeeds without adding a key, so QV_RESULT_OK does not
    // prove that one was made.
    if (!clock.AutoKey())
        return QV_RESULT_OK;
    const double at = time == kCurrentTime ? clock.CurrentTime() : double(time);
    bool changed = false;
    int32_t code = kErrNone;
    switch (what) {
    case EKeys::kTrack:
        code = element.AddKey(at, changed, which);
        break;
    case EKeys::kChanges:
        // The cast holds only because RecordChangedKeys, the one caller with kChanges, passes a
        // C3dObject. The sky must not be sent this way.
        code = static_cast<C3dObject&>(element).KeyChanges(at, changed, {.updateHandles = true});
        break;
    case EKeys::kDeep:
        code = element.AddKeysDeep(at, changed, true);
        break;
    }
    if (code != kErrNone)
        return QV_RESULT_FAILED;
    // A run without error that changed nothing gets its own code, so the plug-in can tell it from
    // a recorded key.
    return changed ? QV_RESULT_OK : QV_RESULT_NOTHING_DONE;
}

int32_t SkyOf(void* document, CDocWindow*& window, C3dSky*& sky)
{
    sky = nullptr;
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    sky = window->Document().Sky();
    // The window is already set when a document without a sky gives QV_RESULT_STATUS.
    return sky != nullptr ? QV_RESULT_OK : QV_RESULT_STATUS;
}

// The handles of a plug-in's array as document objects: 10021 for one that is not.
int32_t ListOf(CDocWindow& window, void* const* handles, int32_t count, CDynTable<C3dObject*>& out)
{
    // A null array is accepted with a count of zero, and a count of zero or less gives an empty
    // list.
    if (handles == nullptr && count > 0)
        return QV_RESULT_NULL_POINTER;
    for (int32_t i = 0; i < count; ++i) {
        C3dObject* object = nullptr;
        // Stops at the first bad handle; objects appended before it stay in out, so callers must
        // not use the list after a failure.
        if (const int32_t code = Object(window, handles[i], object); code != QV_RESULT_OK)
            return code;
        if (!out.Append(&object))
            return QV_RESULT_MEMORY;
    }
    return QV_RESULT_OK;
}

int32_t Grouped(int32_t code, C3dObject* group, void** out)
{
    if (code != kErrNone)
        return QV_RESULT_FAILED;
    // The group is marked whether or not the plug-in asked for its handle. On failure neither the
    // flags nor out are touched.
    if (group != nullptr)
        group->SetFlags3(kPluginMade, true);
    if (out != nullptr)
        *out = group;
    return QV_RESULT_OK;
}

extern "C" {

int32_t GetObjectTimeline(void* document, void* handle, int32_t index, void** out)
{
    CDocWindow* window = nullptr;
    C3dObject* object = nullptr;
    if (const int32_t code = WindowObject(document, handle, window, object); code != QV_RESULT_OK)
        return code;
    if (out == nullptr)
        return QV_RESULT_NULL_POINTER;
    // The index goes to TimelineAt unchecked, and its null answer becomes QV_RESULT_NOT_FOUND. The
    // plug-in receives the address of the timeline itself, not a copy.
    z3dCTimelineBase* timeline = object->Timelines().TimelineAt(index);
    if (timeline == nullptr)
        return QV_RESULT_NOT_FOUND;
    *out = timeline;
    return QV_RESULT_OK;
}

int32_t GetTimelineKey(void* document, void* handle, int32_t track, int32_t key, void** out)
{
    CDocWindow* window = nullptr;
    C3dObject* object = nullptr;
    if (const int32_t code = WindowObject(document, handle, window, object); code != QV_RESULT_OK)
        return code;
    if (out == nullptr)
        return QV_RESULT_NULL_POINTER;
    z3dCTimelineBase* timeline = object->Timelines().TimelineAt(track);
    // Key needs an index below KeyCount, so with three keys only 0 to 2 pass. The sign is tested
    // before the cast to unsigned.
    if (timeline == nullptr || key < 0 || uint32_t(key) >= timeline->KeyCount())
        return QV_RESULT_NOT_FOUND;
    *out = &timeline->Key(uint32_t(key));
    return QV_RESULT_OK;
}

int32_t AddObjectKey(void* document, void* handle, int32_t which, float time)
{
    CDocWindow* window = nullptr;
    C3dObject* object = nullptr;
    if (const int32_t code = WindowObject(document, handle, window, object); code != QV_RESULT_OK)
        return code;
    return AddKeys(*window, *object, EKeys::kTrack, which, time);
}

int32_t AddSkyKey(void* document, int32_t which, float time)
{
    CDocWindow* window = nullptr;
    C3dSky* sky = nullptr;
    if (const int32_t code = SkyOf(document, window, sky); code != QV_RESULT_OK)
        return code;
    return AddKeys(*window, *sky, EKeys::kTrack, which, time);
}

int32_t RecordChangedKeys(void* document, void* handle, float time)
{
    CDocWindow* window = nullptr;
    C3dObject* object = nullptr;
    if (const int32_t code = WindowObject(document, handle, window, object); code != QV_RESULT_OK)
        return code;
    return AddKeys(*window, *object, EKeys::kChanges, 0, time);
}

int32_t AddObjectKeysDeep(void* document, void* handle, float time)
{
    CDocWindow* window = nullptr;
    C3dObject* object = nullptr;
    if (const int32_t code = WindowObject(document, handle, window, object); code != QV_RESULT_OK)
        return code;
    return AddKeys(*window, *object, EKeys::kDeep, 0, time);
}

int32_t AddSkyKeysDeep(void* document, float time)
{
    CDocWindow* window = nullptr;
    C3dSky* sky = nullptr;
    if (const int32_t code = SkyOf(document, window, sky); code != QV_RESULT_OK)
        return code;
    return AddKeys(*window, *sky, EKeys::kDeep, 0, time);
}

int32_t SelectObject(void* document, void* handle)
{
    CDocWindow* window = nullptr;
    C3dObject* object = nullptr;
    if (const int32_t code = WindowObject(document, handle, window, object); code != QV_RESULT_OK)
        return code;
    return window->Document().Selection().Add(object, false) == kErrNone ? QV_RESULT_OK : QV_RESULT_FAILED;
}

int32_t DeselectObject(void* document, void* handle)
{
    CDocWindow* window = nullptr;
    C3dObject* object = nullptr;
    if (const int32_t code = WindowObject(document, handle, window, object); code != QV_RESULT_OK)
        return code;
    // Deselecting an object that is not selected is reported as a failure, not passed over.
    if (!object->IsSelected())
        return QV_RESULT_FAILED;
    return window->Document().Selection().Remove(object) == kErrNone ? QV_RESULT_OK : QV_RESULT_FAILED;
}

int32_t GroupSelectedObjects(void* document, const char* name, void** out)
{
    CDocWindow* window = nullptr;
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    C3dObject* group = nullptr;
    const int32_t code = window->GroupSelection(&group, name, true, false);
    return Grouped(code, group, out);
}

int32_t GroupObjectList(void* document, void* const* objects, int32_t count, const char* name, void** out)
{
    CDocWindow* window = nullptr;
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    CDynTable<C3dObject*> list {CDynParms(0, 32)};
    // The handles are resolved before grouping starts, so one bad handle leaves the document as it
    // was. The exact code from ListOf is replaced by QV_RESULT_FAILED.
    if (ListOf(*window, objects, count, list) != QV_RESULT_OK)
        return QV_RESULT_FAILED;
    C3dObject* group = nullptr;
    const int32_t code = window->GroupObjects(list, &group, name, true, false);
    return Grouped(code, group, out);
}

int32_t UngroupSelectedGroups(void* document)
{
    CDocWindow* window = nullptr;
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    return window->UngroupSelection(false) == kErrNone ? QV_RESULT_OK : QV_RESULT_FAILED;
}

int32_t UngroupGroupList(void* document, void* const* groups, int32_t count)
{
    CDocWindow* window = nullptr;
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    CDynTable<C3dObject*> list {CDynParms(0, 32)};
    if (ListOf(*window, groups, count, list) != QV_RESULT_OK)
        return QV_RESULT_FAILED;
    CDynTable<C3dGroup*> table {CDynParms(0, 32)};
    for (uint32_t i = 0; i < list.Count(); ++i) {
        // The check makes the cast below valid. As the whole list is converted before
        // UngroupObjects runs, a single object that is not a group rejects the call with nothing
        // ungrouped.
        if (!list[i]->IsGroup())
            return QV_RESULT_FAILED;
        auto* group = static_cast<C3dGroup*>(list[i]);
        if (!table.Append(&group))
            return QV_RESULT_FAILED;
    }
    return window->UngroupObjects(table, false) == kErrNone ? QV_RESULT_OK : QV_RESULT_FAILED;
}

// Deletes the plane only if it is the one object besides suns and cameras. Camera, sun and plane
// give suns 1 and others 1, so the plane goes; with a sphere added others is 2 and it stays.
int32_t RemoveDefaultGround(void* document, int32_t* outSuns)
{
    CDocWindow* window = nullptr;
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    C3dObjectSpoolTable& table = window->Document().ObjectTable();
    int32_t suns = 0;
    int32_t others = 0;
    C3dObject* plane = nullptr;
    for (uint32_t i = 0; i < table.Count(); ++i) {
        C3dObject* object = nullptr;
        // An object that cannot be fetched ends the call before outSuns is written or anything is
        // deleted.
        if (TableObject(*window, i, object) != QV_RESULT_OK)
            return QV_RESULT_MEMORY;
        // Both tags must match for a sun; other lights count among the others and so keep the
        // plane in place.
        if (object->ClassTag() == FourCharCode("sunl") && object->FamilyTag() == C3dBase::kFamLight) {
            ++suns;
        } else if (!object->IsCamera()) {
            ++others;
            if (object->ClassTag() == FourCharCode("plne"))
                plane = object;
        }
    }
    // The number of suns is reported whether or not a plane is deleted.
    if (outSuns != nullptr)
        *outSuns = suns;
    // Deletion waits until the loop is over, so the table does not change while it is being
    // walked. With others at 1, a plane that was found must be that one object.
    if (others == 1 && plane != nullptr)
        return DeleteDocumentObject(*window, plane);
    return QV_RESULT_OK;
}

int32_t DeleteStars(void* document)
{
    CDocWindow* window = nullptr;
    C3dSky* sky = nullptr;
    if (const int32_t code = SkyOf(document, window, sky); code != QV_RESULT_OK)
        return code;
    sky->DeleteStarField();
    return QV_RESULT_OK;
}

int32_t AddStars(void* document, const QVStar* stars, int32_t count)
{
    CDocWindow* window = nullptr;
    C3dSky* sky = nullptr;
    if (const int32_t code = SkyOf(document, window, sky); code != QV_RESULT_OK)
        return code;
    if (stars == nullptr)
        return QV_RESULT_NULL_POINTER;
    if (count <= 0)
        return QV_RESULT_NULL_LAST;
    // An existing field is kept and added to, so a plug-in can send its stars in several calls. To
    // start afresh it calls DeleteStars first.
    if (sky->StarField() == nullptr) {
        std::unique_ptr<C3dStarField> field;
        if (PoolCreateOwned(field) != kErrNone || !field->IsValid())
            return QV_RESULT_MEMORY;
        sky->AttachStarField(std::move(field));
    }
    C3dStarField& field = *sky->StarField();
    const uint32_t first = field.Count();
    // The sum is taken in 64 bits so it cannot wrap before the comparison: 4194000 entries plus
    // 400 exceed the limit of 4194304 and are refused. Append only makes room here; the loop below
    // fills the entries.
    if (int64_t(first) + count > kMaxStars || !field.Append(nullptr, uint32_t(count)))
        return QV_RESULT_MEMORY;
    for (int32_t i = 0; i < count; ++i) {
        const QVStar& s = stars[i];
        C3dStar star;
        // The two flags combine: both set give kind 6, neither gives 0.
        star.kind = int32_t((s.flag4 != 0 ? kStarFlag : 0) | (s.flag2 != 0 ? kCometFlag : 0));
        // The direction is stored as given, without normalizing it.
        star.direction = C3dVector {s.first[0], s.first[1], s.first[2]};
        static_assert(sizeof star.color == sizeof s.words);
        // The colour is copied byte for byte without conversion; the assertion stops the build if
        // the two sizes ever differ.
        std::memcpy(&star.color, s.words, sizeof s.words);
        star.brightness = s.last[0];
        star.glowCosine = s.last[1];
        star.discCosine = s.last[2];
        // New stars go behind the existing ones: with 100 in the field, the first lands at index
        // 100.
        field[first + uint32_t(i)] = star;
    }
    return QV_RESULT_OK;
}

// Belongs after the last AddStars, which neither builds the cell grid nor sets the sky's star
// bits.
int32_t FinishStars(void* document)
{
    CDocWindow* window = nullptr;
    C3dSky* sky = nullptr;
    if (const int32_t code = SkyOf(document, window, sky); code != QV_RESULT_OK)
        return code;
    C3dStarField* field = sky->StarField();
    if (field == nullptr)
        return QV_RESULT_STATUS;
    field->SetSizeScale(1.0);
    if (const int32_t code = field->BuildCellGrid(C3dStarField::kCellDegrees, C3dStarField::kCellDegrees);
        code != kErrNone)
        return code == kErrMemory ? QV_RESULT_MEMORY : QV_RESULT_FAILED;
    // Set only once the grid exists; if building it fails, the sky's flags stay unchanged.
    sky->SetFlags(sky->Flags() | kSkyStarBits);
    return QV_RESULT_OK;
}

// The sky's ambient colour and intensity.
int32_t GetSkyColorB(void* document, float* color, float* value)
{
    CDocWindow* window = nullptr;
    C3dSky* sky = nullptr;
    // The window is checked on its own first, so a null argument is reported before a missing sky.
    // SkyOf then looks the window up again.
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    if (color == nullptr)
        return QV_RESULT_NULL_POINTER;
    if (value == nullptr)
        return QV_RESULT_NULL_LAST;
    if (const int32_t code = SkyOf(document, window, sky); code != QV_RESULT_OK)
        return code;
    const C3dColor& c = sky->m_Settings.AmbientC;
    color[0] = c.x;
    color[1] = c.y;
    color[2] = c.z;
    *value = float(sky->m_Settings.AmbientInt);
    return QV_RESULT_OK;
}

int32_t SetSkyColorB(void* document, float red, float green, float blue, float value)
{
    CDocWindow* window = nullptr;
    C3dSky* sky = nullptr;
    if (const int32_t code = SkyOf(document, window, sky); code != QV_RESULT_OK)
        return code;
    // Colour and intensity are stored as given, without limiting their range.
    sky->m_Settings.AmbientC = C3dColor {red, green, blue};
    sky->m_Settings.AmbientInt = value;
    return QV_RESULT_OK;
}

// The sky becomes a plain background of the colour.
int32_t SetSkyColorA(void* document, float red, float green, float blue, uint8_t hideSun)
{
    CDocWindow* window = nullptr;
    C3dSky* sky = nullptr;
    if (const int32_t code = SkyOf(document, window, sky); code != QV_RESULT_OK)
        return code;
    sky->m_Settings.DefaultC = C3dColor {red, green, blue};
    // The cleared bits include the two that FinishStars sets, while the star field itself stays
    // attached. Flags outside the mask are kept.
    sky->SetFlags(sky->Flags() & ~kPlainSkyCleared);
    // A zero hideSun leaves the sun's bit as it is and does not turn it on. A document without a
    // sun still succeeds.
    if (hideSun != 0 && window->Document().Sun() != nullptr)
        window->Document().Sun()->SetFlags2(kSunShown, false);
    return QV_RESULT_OK;
}

} // extern "C"

} // namespace

void FillSceneCallbacks(QVHostCallbacks& block)
{
    // The callbacks are local to this file and reached only through these slots, so each index
    // must keep the signature that plug-ins call it with.
    QVHostCallback* s = block.slot;
    s[250] = Slot(&GetObjectTimeline);
    s[251] = Slot(&GetTimelineKey);
    s[252] = Slot(&AddObjectKey);
    s[253] = Slot(&AddSkyKey);
    s[254] = Slot(&RecordChangedKeys);
    s[255] = Slot(&AddObjectKeysDeep);
    s[256] = Slot(&AddSkyKeysDeep);
    s[277] = Slot(&SelectObject);
    s[278] = Slot(&DeselectObject);
    s[279] = Slot(&GroupSelectedObjects);
    s[280] = Slot(&GroupObjectList);
    s[281] = Slot(&UngroupSelectedGroups);
    s[282] = Slot(&UngroupGroupList);
    s[328] = Slot(&GetSkyColorB);
    s[329] = Slot(&SetSkyColorB);
    s[330] = Slot(&SetSkyColorA);
    s[331] = Slot(&RemoveDefaultGround);
    s[332] = Slot(&DeleteStars);
    s[333] = Slot(&AddStars);
    s[334] = Slot(&FinishStars);
}
