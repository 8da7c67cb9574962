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

int32_t CObjMatPresets::BeginTextEditing(const CUIMessage& message)
{
    if (m_chosen == 0)
        return kErrNone;
    const bool name = message.m_name && std::strcmp(message.m_name, "preset name") == 0;
    CTxElement* field = name ? m_nameText : m_descriptionText;
    if (!field)
        return kErrNotHandled;
    if (!m_fields.Open(field))
        m_textEdited = true;
    return m_fields.Begin(field, message.m_point1, CAppl::Appl() && CAppl::Appl()->ShiftDown());
}

int32_t CObjMatPresets::EndTextEditing()
{
    m_fields.CloseEdits();
    if (m_addDialog)
        static_cast<void>(m_addDialog->SetName(""));
    if (m_chosen == 0 || !m_collection || !m_textEdited)
        return kErrNone;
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

int32_t CObjMatPresets::FocusNextTextField(CElement* parent)
{
    return m_fields.FocusNext(parent, CAppl::Appl() && CAppl::Appl()->ShiftDown());
}

bool CObjMatPresets::Repaint(const CiRect* rect)
{
    if (!Visible())
        return true;
    const bool painted = CUIHostCanvas::Repaint(rect);
    static_cast<void>(m_fields.Redraw(rect));
    return painted;
}
