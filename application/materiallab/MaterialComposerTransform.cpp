// The material lab's transform panel: the scale, rotation and offset of one tray's texture, typed
// into its nine fields, stepped by dragging them and chosen by its four tray tabs.
#include "application/materiallab/MaterialComposer.h"

#include "application/materials/texture/BaseTexture.h"
#include "application/math/3dQuaternion.h"
#include "application/math/3dVector.h"
#include "application/math/RotationConversions.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/PanelPlacement.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEditPopup.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/HeldKeys.h"
#include "framework/windowing/application/PointerGuards.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>

namespace {

// The panel's children by index: the nine fields, then the four tray tabs.
constexpr uint32_t kFirstField = 2;
constexpr uint32_t kFirstTab = 14;
constexpr const char* kFieldNames[CMaterialComposer::kTransformFields] = {
    "scale x", "scale y", "scale z", "rotate x", "rotate y", "rotate z", "offset x", "offset y", "offset z"};
// A rotation stops short of half a turn either way.
constexpr double kRotationLimit = 179.9;

double Degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

double& Axis(z3dC3VctL& v, int32_t axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

double Axis(const C3dVector& v, int32_t axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

C3dVector EulerOf(const z3dCQuatL& r)
{
    C3dVector euler;
    QuaternionToEuler(C3dQuaternion(r.x, r.y, r.z, r.w), euler);
    return euler;
}

// A tab other than the selected tray's lights (entry 1 of its images) while the pointer is over it.
int32_t TrayTabRollover(CElement* self, const C2iVector& point)
{
    const CMaterialComposer* lab = CMaterialComposer::Instance();
    if (lab == nullptr || self->Class() == nullptr)
        return kErrNone;
    const bool over = self->LocalLocation().Contains(point);
    ShowImageEntry(CImElement::Cast(self), over && uint8_t(self->Class()[0]) != lab->CurrentTray() ? 1 : 0);
    return kErrNone;
}

// The controls' drag zones (the alpha byte of picture 0) and the fields each steps; a zone's
// pressed look is the picture that many entries after its lit one.
struct STransformZones {
    int32_t pressedAfter;
    int32_t fields[7][3];
};
constexpr int32_t kNoField = -1;
constexpr STransformZones kControlZones[CMaterialComposer::kTransformControls] = {
    // Scale: 1 all three, 2 x, 3 z, 4 y.
    {4, {{kNoField}, {0, 1, 2}, {0, kNoField}, {2, kNoField}, {1, kNoField}, {kNoField}, {kNoField}}},
    // Rotate: 1 x, 2 y, 3 z.
    {3, {{kNoField}, {3, kNoField}, {4, kNoField}, {5, kNoField}, {kNoField}, {kNoField}, {kNoField}}},
    // Offset: 1 and 2 y, 3 and 4 x, 5 and 6 z.
    {6,
        {{kNoField}, {7, kNoField}, {7, kNoField}, {6, kNoField}, {6, kNoField}, {8, kNoField},
            {8, kNoField}}},
};
constexpr const char* kControlNames[CMaterialComposer::kTransformControls]
    = {"scale control", "rotate control", "offset control"};
constexpr int32_t kControlTracks[CMaterialComposer::kTransformControls]
    = {CBaseTexture::kTrackScale, CBaseTexture::kTrackRotation, CBaseTexture::kTrackOffset};

// The alpha byte of the control's picture 0 at a point of its parent's space; false off the picture.
bool ZoneUnder(CImElement* control, const C2iVector& point, uint32_t& zone)
{
    const CiRect place = control->LocalLocation();
    uint32_t argb = 0;
    if (!ImageEntryPixel(control, 0, C2iVector(point.x - place.left, point.y - place.top), argb))
        return false;
    zone = argb >> 24;
    return true;
}

// A control lights the zone under the pointer (the entry of the zone's number) and shows its
// rest picture elsewhere; over a pixel of no zone (alpha 255) it keeps its look.
int32_t TransformControlRollover(CElement* self, const C2iVector& point)
{
    CImElement* control = CImElement::Cast(self);
    uint32_t zone = 0;
    if (!ZoneUnder(control, point, zone))
        ShowImageEntry(control, 0);
    else if (zone != 0xFF)
        ShowImageEntry(control, zone);
    return kErrNone;
}

} // namespace

int32_t CMaterialComposer::TransformField(const char* name)
{
    for (int32_t field = 0; field < kTransformFields; ++field)
        if (name != nullptr && std::strcmp(name, kFieldNames[field]) == 0)
            return field;
    return -1;
}

CTxElement* CMaterialComposer::TransformFieldText(int32_t field) const
{
    CElement* child = nullptr;
    if (m_pTransformPanel != nullptr && m_pTransformPanel->Descendency() != nullptr && field >= 0
        && field < kTransformFields)
        static_cast<void>(m_pTransformPanel->Descendency()->Element(kFirstField + uint32_t(field), child));
    return dynamic_cast<CTxElement*>(child);
}

CBaseTexture* CMaterialComposer::TransformTexture() const
{
    CBaseTexture* texture = TrayTexture(m_currentTray);
    return texture != nullptr ? texture : m_trayTextures[m_currentTray];
}

double CMaterialComposer::TransformValue(int32_t field) const
{
    const CBaseTexture* texture = TransformTexture();
    if (texture == nullptr || field < 0 || field >= kTransformFields)
        return 0;
    const int32_t axis = field % 3;
    z3dC3VctL scale = texture->Scale();
    z3dC3VctL offset = texture->Offset();
    if (field < 3)
        return Axis(scale, axis) * 100.0;
    if (field >= 6)
        return Axis(offset, axis) * 100.0;
    return Degrees(Axis(EulerOf(texture->Rotation()), axis));
}

void CMaterialComposer::ShowTransformField_(int32_t field, bool redraw)
{
    static_cast<void>(SetElementLocalText(
        TransformFieldText(field), FormatLabNumber(TransformValue(field)).c_str(), redraw ? 1 : 0, -1));
}

void CMaterialComposer::SelectTransformTray(int32_t tray, bool redraw)
{
    if (tray < 0 || tray >= kTrays || m_pTransformPanel == nullptr)
        return;
    m_currentTray = tray;
    for (int32_t t = 0; t < kTrays; ++t) {
        CElement* tab = nullptr;
        if (m_pTransformPanel->Descendency() != nullptr)
            static_cast<void>(m_pTransformPanel->Descendency()->Element(kFirstTab + uint32_t(t), tab));
        if (CImElement* image = CImElement::Cast(tab)) {
            const char cls[2] = {char(t), 0};
            static_cast<void>(tab->SetClass(cls));
            tab->SetButton(ClickProc);
            tab->SetHeartbeat(TrayTabRollover);
            static_cast<void>(image->SetImOpacity(t == tray ? 1.0f : 0.4f, redraw ? 1 : 0));
        }
    }
    if (TransformTexture() == nullptr)
        return;
    for (int32_t field = 0; field < kTransformFields; ++field)
        ShowTransformField_(field, redraw);
}

void CMaterialComposer::RefreshTransformPanel_()
{
    if (m_pTransformPanel != nullptr && m_pTransformPanel->Visible() != 0)
        SelectTransformTray(m_currentTray, true);
}

int32_t CMaterialComposer::ShowTransformPanel(int32_t tray, const C2iVector& at)
{
    SelectTransformTray(tray, true);
    if (m_pTransformPanel == nullptr || m_pTransformPanel->Visible() != 0)
        return kUITaken;
    CElement* parent = m_pTransformPanel->Parent();
    C2iVector place = m_transformPanelPos;
    if (place.x == -1 && place.y == -1) {
        // The first time the panel opens beside the lab's controls, as near the press as the screen
        // allows, so that it hides neither the time strip nor the help line.
        const CiRect parentOnDesktop
            = parent != nullptr ? parent->LocalToPelixDesktop(parent->LocalLocation()) : CiRect();
        CAppl* appl = CAppl::Appl();
        CPanelPlacement placement(appl != nullptr ? appl->PelixDesktop() : parentOnDesktop);
        if (m_pContainer != nullptr)
            placement.Avoid(m_pContainer->LocalToPelixDesktop(m_pContainer->LocalLocation()),
                CPanelPlacement::kFrameWeight);
        placement.AvoidChildren(m_pContainer, CPanelPlacement::kControlWeight);
        const CiRect panel = m_pTransformPanel->Location();
        const C2iVector onDesktop = placement.Place(C2iVector(panel.Width(), panel.Height()), at);
        place = C2iVector(onDesktop.x - parentOnDesktop.left, onDesktop.y - parentOnDesktop.top);
    }
    PlaceTransformPanel_(place, 0);
    static_cast<void>(m_pTransformPanel->Show(1));
    return kUITaken;
}

void CMaterialComposer::PlaceTransformPanel_(C2iVector place, uint8_t update)
{
    // The panel stays inside the window.
    const CiRect location = m_pTransformPanel->Location();
    CElement* parent = m_pTransformPanel->Parent();
    const CiRect within = parent != nullptr ? parent->LocalLocation() : location;
    place.x = std::clamp(place.x, 0, std::max(0, within.Width() - location.Width()));
    place.y = std::clamp(place.y, 0, std::max(0, within.Height() - location.Height()));
    m_transformPanelPos = place;
    static_cast<void>(m_pTransformPanel->SetLocation(place, update));
}

int32_t CMaterialComposer::DragTransformPanel(const C2iVector& point)
{
    CAppl* appl = CAppl::Appl();
    if (m_pTransformPanel == nullptr || appl == nullptr)
        return kErrNone;
    const C2iVector start = m_pTransformPanel->Location().TopLeft();
    C2iVector at = point;
    while (appl->TrackMouseDown(at) != 0) {
        const C2iVector place(start.x + at.x - point.x, start.y + at.y - point.y);
        if (place != m_pTransformPanel->Location().TopLeft())
            PlaceTransformPanel_(place, 1);
    }
    return kUITaken;
}

int32_t CMaterialComposer::EditTransformField(int32_t field)
{
    CTxElement* text = TransformFieldText(field);
    if (text == nullptr || TransformTexture() == nullptr)
        return kErrNotFound;
    if (const int32_t r = m_undoMaterial.CopyFrom(m_material); r != kErrNone)
        return r;
    const int32_t r = OpenTextEditPopup(text, TransformValue(field), kFieldNames[field], this);
    return r != kErrNone ? r : kErrCancelled;
}

int32_t CMaterialComposer::TypedTransformValue(const char* name, double typed)
{
    const int32_t field = TransformField(name);
    CBaseTexture* texture = TransformTexture();
    if (field < 0 || texture == nullptr)
        return kErrNone;
    const int32_t axis = field % 3;
    int32_t track = CBaseTexture::kTrackRotation;
    if (field < 3) {
        z3dC3VctL scale = texture->Scale();
        Axis(scale, axis) = typed * 0.01;
        texture->SetScale(scale);
        track = CBaseTexture::kTrackScale;
    } else if (field >= 6) {
        z3dC3VctL offset = texture->Offset();
        Axis(offset, axis) = typed * 0.01;
        texture->SetOffset(offset);
        track = CBaseTexture::kTrackOffset;
    } else {
        SetRotationAxis_(*texture, axis, typed);
    }
    ShowTransformField_(field, true);
    RestartPreview();
    const int32_t r = RecordKey(texture, track);
    return r != kErrNone ? r : kUITaken;
}

void CMaterialComposer::SetRotationAxis_(CBaseTexture& texture, int32_t axis, double degrees)
{
    C3dVector euler = EulerOf(texture.Rotation());
    const double radians = degrees * std::numbers::pi / 180.0;
    (axis == 0 ? euler.x : axis == 1 ? euler.y : euler.z) = radians;
    C3dQuaternion q;
    EulerToQuaternion(euler, q);
    z3dCQuatL rotation = texture.Rotation();
    rotation.x = q.x;
    rotation.y = q.y;
    rotation.z = q.z;
    rotation.w = q.w;
    texture.SetRotation(rotation);
}

int32_t CMaterialComposer::StepTransformField(int32_t field, int32_t step, bool fine)
{
    CBaseTexture* texture = TransformTexture();
    if (field < 0 || field >= kTransformFields || texture == nullptr)
        return kErrNotFound;
    const double s = fine ? 0.001 : 0.01;
    const int32_t axis = field % 3;
    if (field < 3 || field >= 6) {
        z3dC3VctL v = field < 3 ? texture->Scale() : texture->Offset();
        Axis(v, axis) += s * step;
        if (field < 3)
            texture->SetScale(v);
        else
            texture->SetOffset(v);
    } else {
        const double before = TransformValue(field);
        const double after = std::clamp(before + step, -kRotationLimit, kRotationLimit);
        if (after == before)
            return kErrNone;
        SetRotationAxis_(*texture, axis, after);
    }
    m_bChanged = true;
    ShowTransformField_(field, true);
    return kErrNone;
}

int32_t CMaterialComposer::HandleTransformDrag_(const CUIMessage& message)
{
    const int32_t field = TransformField(message.m_name);
    if (field < 0)
        return kErrNone;
    if (message.m_kind == CUIMessage::kDragBegin) {
        // A press without Shift types the value; with Shift the drag steps it finely.
        if (CHeldKeys::Shift())
            return kErrNone;
        return EditTransformField(field);
    }
    if (message.m_kind == CUIMessage::kDragStep) {
        if (message.m_point2.x == 0)
            return kErrNone;
        const int32_t r = StepTransformField(field, message.m_point2.x, CHeldKeys::Shift());
        return r != kErrNone ? r : kUITaken;
    }
    const int32_t track = field < 3 ? CBaseTexture::kTrackScale
        : field < 6                 ? CBaseTexture::kTrackRotation
                                    : CBaseTexture::kTrackOffset;
    const int32_t r = RecordKey(TransformTexture(), track);
    RestartPreview();
    return r != kErrNone ? r : kUITaken;
}

int32_t CMaterialComposer::OpenNextTransformPopup(const char* name)
{
    const int32_t field = TransformField(name);
    if (field < 0 || field + 1 >= kTransformFields)
        return OpenSliderPopup(0);
    return EditTransformField(field + 1) == kErrCancelled ? kUITaken : OpenSliderPopup(0);
}

int32_t CMaterialComposer::TrayTabPressed_(const CUIMessage& message)
{
    const int32_t tray = uint8_t(message.m_class[0]);
    if (tray < 0 || tray >= kTrays)
        return kErrNone;
    if (m_trayTextures[tray] == nullptr)
        if (const int32_t r = SelectTrayTexture(tray); r != kErrNone)
            return r;
    SelectTransformTray(tray, true);
    return kUITaken;
}

int32_t CMaterialComposer::BindTransformControls_()
{
    for (int32_t control = 0; control < kTransformControls; ++control) {
        CElement* element = nullptr;
        if (const int32_t r = FindAndBindChildElement(m_pTransformPanel, kControlNames[control], element,
                {.button = ClickProc, .heartbeat = TransformControlRollover});
            r != kErrNone)
            return r;
        m_transformControls[control] = CImElement::Cast(element);
        if (m_transformControls[control] == nullptr)
            return kErrNotFound;
    }
    return kErrNone;
}

int32_t CMaterialComposer::TransformControlPressed_(const CUIMessage& message)
{
    for (int32_t control = 0; control < kTransformControls; ++control)
        if (std::strcmp(message.m_name, kControlNames[control]) == 0
            && m_transformControls[control] != nullptr)
            return TrackTransformControl(control, message.m_point2,
                m_transformControls[control]->LocalToPelixDesktop(message.m_point2));
    return kErrNone;
}

int32_t CMaterialComposer::TrackTransformControl(
    int32_t control, const C2iVector& local, const C2iVector& desktop)
{
    CAppl* appl = CAppl::Appl();
    CImElement* element
        = control >= 0 && control < kTransformControls ? m_transformControls[control] : nullptr;
    CBaseTexture* texture = TransformTexture();
    if (element == nullptr || appl == nullptr || texture == nullptr)
        return kErrNone;
    const CPointerHider hidden;
    uint32_t alpha = 0;
    if (!ZoneUnder(element, local, alpha))
        return kErrNone;
    // Alpha 0 and 255 are no zone: no drag.
    const auto zone = int32_t(alpha);
    const STransformZones& zones = kControlZones[control];
    if (zone == 0 || zone == 0xFF || zone >= int32_t(std::size(zones.fields))
        || zones.fields[zone][0] == kNoField)
        return kErrNone;
    ShowImageEntry(element, uint32_t(zone + zones.pressedAfter));
    m_bChanged = false;
    C2iVector at = desktop;
    while (appl->TrackMouseDown(at) != 0) {
        const int32_t dx = at.x - desktop.x;
        if (dx == 0)
            continue;
        MovePointerTo(desktop.x, desktop.y);
        at = desktop;
        for (const int32_t field : zones.fields[zone]) {
            if (field == kNoField)
                break;
            static_cast<void>(StepTransformField(field, dx, CHeldKeys::Shift()));
        }
    }
    ShowImageEntry(element, 0);
    if (!m_bChanged)
        return kUITaken;
    RestartPreview();
    const int32_t r = RecordKey(texture, kControlTracks[control]);
    return r != kErrNone ? r : kUITaken;
}
