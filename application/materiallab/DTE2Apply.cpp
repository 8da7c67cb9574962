// The deep texture editor opened from the menu puts its texture into materials: one new texture per
// material, in the first colour channel and, for a texture whose active components give bump, the
// bump channel; the selection's old materials are kept in one material undo action.
#include "application/materiallab/DTE2.h"

#include "application/materiallab/SelectionMaterials.h"
#include "application/materials/material/3dMaterial.h"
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

C3dTexture* CDTE2::MakeTexture()
{
    return gMaker();
}

int32_t CDTE2::ApplyToSelection()
{
    if (m_docWindow == nullptr)
        return kErrNone;
    // A texture that cannot be made leaves that material as it was and the walk goes on.
    if (const int32_t r = PutIntoSelectedMaterials(*m_docWindow, m_pendingAction,
            [this](C3dMaterial& material, C3dAnimBase*& keyed) {
                C3dTexture* texture = nullptr;
                if (PutIntoMaterial(material, &texture) == kErrNone)
                    keyed = texture;
                return kErrNone;
            });
        r != kErrNone)
        return r;
    C3dMaterial* current = m_docWindow->DefaultMaterial();
    if (current == nullptr)
        return kErrNone;
    current->SetDefaults();
    const int32_t r = PutIntoMaterial(*current, nullptr);
    if (r == kErrNone)
        m_docWindow->PostObjInfoChanged(0xFFFF, true);
    return r;
}

int32_t CDTE2::PutIntoMaterial(C3dMaterial& material, C3dTexture** out)
{
    if (out != nullptr)
        *out = nullptr;
    C3dTexture* texture = MakeTexture();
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
