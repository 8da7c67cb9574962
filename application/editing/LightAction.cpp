/*
 * Swaps the state of lights with owned copies. AddLight collects the copies made before the edit;
 * the first Undo duplicates the edited lights into m_after, and from then on Undo copies m_before
 * and Redo m_after back into the live lights through Restore_. If automatic keys were on when the
 * action was made, restoring also sets keys at m_dTime. The live lights are not owned, while the
 * copies are disposed of with the action.
 */
#include "application/editing/LightAction.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/undo/UndoDocument.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dCylinderLight.h"
#include "application/objects/lights/3dPyramidLight.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ResultCodes.h"

namespace {

void DisposeAll(CDynTable<CLightAction::SUndoLightData>& table)
{
    for (uint32_t i = 0; i < table.Count(); ++i)
        if (table[i].m_pCopy != nullptr)
            DisposeSceneObject(table[i].m_pCopy);
    table.RemoveAll();
}

} // namespace

CLightAction::CLightAction()
{
    if (CUndoDocument* document = CUndoDocument::Current(); document != nullptr)
        m_bAutoKey = document->Clock().AutoKey() ? 1 : 0;
}

CLightAction::~CLightAction()
{
    m_bValid = 0;
    DisposeAll(m_before);
    DisposeAll(m_after);
}

C3dObject* CLightAction::CopyOf(C3dObject& light)
{
    C3dObject* copy = light.Duplicate(nullptr, {});
    if (copy != nullptr)
        copy->SetName(light.Name());
    return copy;
}

int32_t CLightAction::AddLight(C3dObject* light, C3dObject* copy)
{
    const SUndoLightData pair {light, copy};
    // Tested before the count goes down: a limit of 2 takes two lights and refuses the third, and
    // -1 never refuses.
    const bool refused = s_takeLimit == 0;
    if (s_takeLimit > 0)
        --s_takeLimit;
    if (refused || !m_before.Append(&pair)) {
        // The copy belongs to the action even on failure, so the caller must not use or delete it
        // afterwards.
        DisposeSceneObject(copy);
        return kErrMemory;
    }
    StoreTime();
    return kErrNone;
}

int32_t CLightAction::KeyLight_(C3dObject& light, int32_t track)
{
    if (m_bAutoKey == 0)
        return kErrNone;
    bool changed = false;
    return light.AddKey(m_dTime, changed, track);
}

int32_t CLightAction::Restore_(const SUndoLightData& pair)
{
    if (pair.m_pObject == nullptr || pair.m_pCopy == nullptr)
        return kErrNone;
    const uint32_t kind = pair.m_pCopy->ClassTag();
    // The number of tracks to key from kChannelClass on, beyond color and intensity: a cube light
    // gets four keys in all, a cone light three, a sphere light two.
    int32_t extra = 0;
    if (kind == C3dConeLight::kClassTag || kind == C3dCylinderLight::kClassTag)
        extra = 1;
    else if (kind == C3dCubeLight::kClassTag || kind == C3dPyramidLight::kClassTag)
        extra = 2;
    else if (kind != C3dSphereLight::kClassTag)
        return kErrNone;
    C3dObject& light = *pair.m_pObject;
    // The selection is not part of the restored state: the light's present one is read before
    // CopyTo and put back after it.
    const bool selected = light.IsSelected();
    if (const int32_t code = pair.m_pCopy->CopyTo(light); code != kErrNone)
        return code;
    light.SetFlags(C3dObject::kSelected, selected);
    for (int32_t track : {C3dLight::kChannelColor, C3dLight::kChannelIntensity})
        if (const int32_t code = KeyLight_(light, track); code != kErrNone)
            return code;
    for (int32_t i = 0; i < extra; ++i)
        if (const int32_t code = KeyLight_(light, C3dLight::kChannelClass + i); code != kErrNone)
            return code;
    // Sent last, when the values and keys are in place.
    light.Notify(C3dObject::kNoticePlacement);
    return kErrNone;
}

int32_t CLightAction::Undo()
{
    if (m_bUndone != 0)
        return 0;
    if (const int32_t code = RestoreTime(); code != kErrNone)
        return code;
    // Done once only; later undos reuse these copies.
    if (m_bAfterTaken == 0) {
        // Every after state first, so that a failure leaves the lights untouched.
        for (uint32_t i = 0; i < m_before.Count(); ++i) {
            // An entry without a light is kept with a null copy, which Restore_ passes over.
            SUndoLightData pair {m_before[i].m_pObject, nullptr};
            if (pair.m_pObject != nullptr) {
                pair.m_pCopy = CopyOf(*pair.m_pObject);
                if (pair.m_pCopy == nullptr) {
                    // Drops the partial set, so that the next attempt starts from an empty table.
                    DisposeAll(m_after);
                    return kErrMemory;
                }
            }
            if (!m_after.Append(&pair)) {
                DisposeSceneObject(pair.m_pCopy);
                DisposeAll(m_after);
                return kErrMemory;
            }
        }
        m_bAfterTaken = 1;
    }
    for (uint32_t i = 0; i < m_before.Count(); ++i)
        if (const int32_t code = Restore_(m_before[i]); code != kErrNone)
            return code;
    return SwitchTime();
}

int32_t CLightAction::Redo()
{
    // Without the states taken by Undo there is nothing to go back to.
    if (m_bUndone == 0 || m_bAfterTaken == 0)
        return 0;
    if (const int32_t code = RestoreTime(); code != kErrNone)
        return code;
    for (uint32_t i = 0; i < m_after.Count(); ++i)
        if (const int32_t code = Restore_(m_after[i]); code != kErrNone)
            return code;
    return SwitchTime();
}
