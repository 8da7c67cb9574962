// The deep texture editor opened from the menu puts its texture into materials: one new texture per
// material, in the first colour channel and, for a texture whose active components give bump, the
// bump channel; the selection's old materials are kept in one material undo action.
#include "application/materiallab/DTE2.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/MaterialAction.h"
#include "application/editing/UndoManager.h"
#include "application/materials/material/3dMaterial.h"
#include "application/scene/document/Telmo3dDocument.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "framework/foundation/ResultCodes.h"

namespace {

CDTE2::FTextureMaker gMaker = &C3dTexture::CreateDefault;

// The texture into slot 0 of a channel, released from the slot's old one, under the mode word.
void PutIntoChannel(C3dMaterial::SComponentSlots& channel, C3dTexture* texture)
{
    channel.mode = CDTE2::kTextureMode;
    if (channel.textures[0] != texture)
        C3dMaterial::SetTexture(channel, texture, 0);
}

} // namespace

void CDTE2::SetTextureMaker(FTextureMaker maker)
{
    gMaker = maker != nullptr ? maker : &C3dTexture::CreateDefault;
}

int32_t CDTE2::ApplyToSelection()
{
    delete m_pendingAction;
    m_pendingAction = new CMaterialAction();
    int32_t result = kErrNone;
    if (m_docWindow != nullptr) {
        C3dObjectSpoolTable& table = m_docWindow->Document().ObjectTable();
        uint32_t index = 0;
        C3dBase* element = nullptr;
        while (result == kErrNone && table.NextSelected(element, index) == kErrNone)
            result = ApplyToObject(dynamic_cast<C3dObject*>(element));
        // What was changed before an error is undone as one step all the same.
        if (const int32_t r
            = CMaterialAction::PushRecorded(m_pendingAction, m_docWindow->Document().UndoRing());
            r != kErrNone && result == kErrNone)
            result = r;
    }
    delete m_pendingAction;
    m_pendingAction = nullptr;
    if (result != kErrNone || m_docWindow == nullptr)
        return result;
    C3dMaterial* current = m_docWindow->DefaultMaterial();
    if (current == nullptr)
        return kErrNone;
    current->SetDefaults();
    const int32_t r = PutIntoMaterial(*current, nullptr);
    if (r == kErrNone)
        m_docWindow->PostObjInfoChanged(0xFFFF, true);
    return r;
}

int32_t CDTE2::ApplyToObject(C3dObject* object)
{
    if (object == nullptr || !object->IsValid())
        return kErrNone;
    if (object->IsGroup()) {
        for (uint32_t i = 0; i < object->ChildCount(); ++i) {
            C3dObject* member = object->ChildAt(i);
            if (member == nullptr || (member->Flags2() & C3dObject::kLinkedChild) != 0)
                continue;
            if (const int32_t r = ApplyToObject(member); r != kErrNone)
                return r;
        }
        return kErrNone;
    }
    C3dMaterial* material = object->Material();
    if (material == nullptr)
        return kErrNone;
    // Every object whose material changes is recorded, so that one undo gives every old material back.
    if (m_pendingAction != nullptr && m_pendingAction->SaveMaterial(object, true) == kErrMemory)
        return kErrMemory;
    C3dTexture* texture = nullptr;
    if (PutIntoMaterial(*material, &texture) != kErrNone || m_docWindow == nullptr)
        return kErrNone;
    // Automatic keys: the material and its new texture keyed at the current time.
    z3dCAnimManager& clock = m_docWindow->Document().Clock();
    if (!clock.AutoKey())
        return kErrNone;
    clock.ExtendDurationToCurrentTime();
    bool changed = false;
    if (const int32_t r = material->AddKey(clock.CurrentTime(), changed, -1); r != kErrNone)
        return r;
    if (const int32_t r = texture->AddKey(clock.CurrentTime(), changed, -1); r != kErrNone)
        return r;
    static_cast<void>(m_docWindow->PostAddedKey());
    return kErrNone;
}

int32_t CDTE2::PutIntoMaterial(C3dMaterial& material, C3dTexture** out)
{
    if (out != nullptr)
        *out = nullptr;
    C3dTexture* texture = gMaker();
    if (texture == nullptr)
        return kErrMemory;
    if (out != nullptr)
        *out = texture;
    static_cast<void>(m_texture.CopyTo(*texture));
    PutIntoChannel(material.Component(C3dMaterial::kDiffuseColor), texture);
    // A bump output counts only on an active component.
    const C3dTexture::SData& d = m_texture.Data();
    bool bump = false;
    for (int32_t i = 0; i < kComponents && i < d.count; ++i)
        bump = bump || (d.components[i].outputMask & CTextureComponent::kOutputVector) != 0;
    if (bump) {
        C3dMaterial::CValueComponent& channel = material.ValueComponent(C3dMaterial::kBump);
        PutIntoChannel(channel, texture);
        channel.a = kBumpStrength;
    }
    material.UpdateTextureFlag();
    material.RebuildTextureCache();
    if (bump)
        material.RefreshTextures();
    return kErrNone;
}
