// The preset palette's name and description fields: renaming the current preset in place.
#include "application/materials/material/3dMaterial.h"
#include "application/materials/texture/3dTexture.h"
#include "application/presets/AddPreset.h"
#include "application/presets/ObjMatPresets.h"
#include "application/presets/PresetTableMarks.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"

#include <cstring>
#include <string>

int32_t CObjMatPresets::EndTextEditing()
{
    m_fields.CloseEdits();
    if (m_addDialog)
        m_addDialog->SetName("");
    if (m_chosen == 0 || !m_collection || !m_textEdited)
        return kErrNone;
    // Written once: a later end of editing leaves the record alone.
    m_textEdited = false;
    const std::string name = CPresetTextFields::TextOf(m_nameText);
    const std::string text = CPresetTextFields::TextOf(m_descriptionText);
    if (m_kind == kMaterialPresets && m_material) {
        m_material->SetName(name.c_str());
    } else if (m_kind == kTexturePresets && m_texture) {
        m_texture->SetName(name.c_str());
        m_textureMenuStale = true;
    }
    // A preset without a description gets none.
    static_cast<void>(presets::RewriteDescription(
        m_collection, PresetKind(m_kind).descriptionType, m_chosen, name.c_str(), text.c_str()));
    return kErrNone;
}
