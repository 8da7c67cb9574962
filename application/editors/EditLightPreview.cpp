// The light editor's preview and time strip: a copy of the first edited light in the lab preview,
// ray-traced a pass per heartbeat into "light preview", its options menu, and the strip's callbacks,
// which key, delete and find the keys of the preview light and the edited lights and follow the
// document's clock.
#include "application/editors/EditLight.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/materials/material/3dMaterial.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dCylinderLight.h"
#include "application/objects/lights/3dLight.h"
#include "application/objects/lights/3dPyramidLight.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/MenuTracking.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Appl.h"

namespace {

// The preview's image is grey while the editor is closed.
constexpr uint32_t kClosedPreviewGrey = 0xFFA8A8A8;

// A choice made in a submenu counts as no choice, because its position would refer to the
// submenu's items and not to those of the menu passed in.
bool TrackLightMenu(CMenu& menu, const C2iVector& at, intptr_t window, int32_t& position)
{
    CMenu* chosen = nullptr;
    return TrackMenuAndSubmenus(menu, nullptr, 0, at, window, chosen, position) && chosen == &menu;
}

// Shared by all editors and never null: SetMenuTracker puts the built-in tracker back when it is
// given a null pointer.
CEditLight::FMenuTracker s_lightMenuTracker = &TrackLightMenu;

// Looked up afresh on each use, since the clock belongs to the document of whichever window is
// current. It is null when no document window is open, and the callers test for that.
z3dCAnimManager* StripClock()
{
    CDocWindow* window = CurrentDocWindow();
    return window != nullptr ? &window->Document().Clock() : nullptr;
}

bool IsRadialLight(const C3dLight& light)
{
    return light.ClassTag() == C3dSphereLight::kClassTag;
}

// Whether the kind keeps its softness in double values (spot and cylinder lights) or in two float
// values (cube and pyramid lights); 0 for any other kind.
int32_t SoftnessKind(uint32_t kind)
{
    // The number is also the count of softness channels: CopySoftnessTimeline copies one channel
    // for 1 and two for 2.
    if (kind == C3dConeLight::kClassTag || kind == C3dCylinderLight::kClassTag)
        return 1;
    if (kind == C3dCubeLight::kClassTag || kind == C3dPyramidLight::kClassTag)
        return 2;
    return 0;
}

} // namespace

void CEditLight::SetMenuTracker(FMenuTracker tracker)
{
    s_lightMenuTracker = tracker != nullptr ? tracker : &TrackLightMenu;
}

C3dLight* CEditLight::PreviewLight() const
{
    // Null when the preview holds no object or one that is not a light. Ask again after
    // SetupPreview, which clears the copy and makes a new one.
    return dynamic_cast<C3dLight*>(m_Preview.m_pObjectCopy);
}

void CEditLight::RestartPreview_()
{
    // The ray tracer starts over only when the shadow cache reports that it was reset.
    if (m_Preview.m_preview.ResetShadowCache())
        m_Preview.m_preview.Restart(1);
}

// ---- Set-up and opening ----

int32_t CEditLight::SetupPreviewElement_()
{
    CElement* element = nullptr;
    if (const int32_t r = FindAndBindElement("light preview", element, {.button = ClickProc}); r != kErrNone)
        return r;
    m_pPreviewElement = CImElement::Cast(element);
    if (m_pPreviewElement == nullptr)
        return kErrNotFound;
    // Turns the element's place into coordinates relative to the root element. With the root at x
    // 100, y 50 on the desktop, an element at left 140, top 90 gives left 40, top 40. The
    // rectangle takes top and left before bottom and right.
    const CiRect at = m_pPreviewElement->LocalToPelixDesktop(m_pPreviewElement->LocalLocation());
    const C2iVector origin = HoElement()->LocalToPelixDesktop(C2iVector(0, 0));
    m_PreviewRect = CiRect(at.top - origin.y, at.left - origin.x, at.bottom - origin.y, at.right - origin.x);
    if (const int32_t r
        = m_Preview.Setup(C2iVector(m_PreviewRect.Width(), m_PreviewRect.Height()), {.groundVisible = true});
        r != kErrNone)
        return r;
    if (m_Preview.IsValid()) {
        m_Preview.m_preview.m_fAntialias = 1;
        m_Preview.m_preview.m_fShowScanLine = 0;
        m_Preview.m_preview.m_nBlockSize = 4;
        m_Preview.m_preview.m_nStartStep = 1;
    }
    m_Preview.SetQuality(m_PreviewQuality);
    // The element shows the preview's own image, so this must come after Setup, which is given the
    // size.
    static_cast<void>(SetElementImage(m_pPreviewElement, m_Preview.m_pImage, 0));
    // The preview's pixel words carry the renderer's marks in their top byte: shown opaque.
    static_cast<void>(m_pPreviewElement->SetImUseAlpha(0, 0));
    m_Preview.m_preview.m_pNotifyFunction = CmdFunction();
    m_Preview.m_preview.m_pszNotifyGroup = kTree;
    if (CAppl* appl = CAppl::Appl()) {
        // Any earlier entry is removed first, so a repeated set-up does not leave this editor with
        // two heartbeats. The editor's address is the identity that LightPreviewHeartbeat turns
        // back into a pointer.
        appl->RemoveFromHCF(intptr_t(this));
        if (!appl->SubscribeToHCF(intptr_t(this), &LightPreviewHeartbeat))
            return kErrCreation;
    }
    return kErrNone;
}

int32_t CEditLight::SetupPreview()
{
    C3dLight* first = nullptr;
    // Stops at the first entry that still has a light. If there is none, the preview is left
    // without an object and the call still succeeds.
    for (uint32_t i = 0; i < m_Restore.Count() && first == nullptr; ++i)
        first = m_Restore[i].light;
    m_Preview.ClearObject();
    int32_t result = kErrNone;
    if (first != nullptr) {
        result = m_Preview.SetupForObject(CPreviewObject::kLight, first);
        // Brings over the timelines from the colour channel to the last one. The range includes
        // both ends, so a light with 12 timelines passes 11 as the end. A failure is remembered in
        // result, but the scene is still built and the preview restarted.
        if (C3dLight* light = PreviewLight(); result == kErrNone && light != nullptr)
            result = first->CopyTimelineRangeTo(*light, C3dLight::kChannelColor, first->TimelineCount() - 1);
    }
    // The document's sky would keep the preview's sun after the preview is gone: it is not taken.
    static_cast<void>(
        m_Current.documentScene != 0 ? m_Preview.UseDocumentScene(false) : m_Preview.BuildScene(true));
    // The document's scene moves with time, so it is set to the clock's current time before the
    // first pass is drawn.
    if (m_Current.documentScene != 0)
        if (z3dCAnimManager* clock = StripClock()) {
            bool moved = false;
            static_cast<void>(m_Preview.SetTime(clock->CurrentScaledTime(), moved, false));
        }
    RestartPreview_();
    return result;
}

void CEditLight::ClosePreview_()
{
    // Puts the built-in scene back, so the closed editor no longer previews the document's scene.
    // This comes before the early returns, which concern only the grey fill.
    static_cast<void>(m_Preview.BuildScene(true));
    CImage* image = m_Preview.m_pImage;
    if (image == nullptr)
        return;
    const CiRect grid = image->ActiveArea();
    CImNavigator pixels(image, &grid, {.changed = true, .write = true});
    if (!pixels.IsValid())
        return;
    for (int32_t y = 0; y < grid.Height(); ++y) {
        // Rows and columns count from 0 within the active area, whatever its position in the
        // image.
        CImVector* row = pixels.Row(uint32_t(y));
        for (int32_t x = 0; x < grid.Width(); ++x)
            row[x] = CImVector(kClosedPreviewGrey);
    }
}

// ---- Drawing ----

int32_t CEditLight::PreviewPass()
{
    const int32_t r
        = m_Preview.PaintPass(m_pPreviewElement, C2iVector(m_PreviewRect.Width(), m_PreviewRect.Height()), 2);
    // An interrupted pass is not an error, as the next heartbeat carries on with another one.
    return r == kErrCancelled ? kErrNone : r;
}

int32_t CEditLight::RenderPreviewFully()
{
    // Starts from scratch and paints to the end in one call, so the image does not mix passes from
    // an earlier state. The strip uses this for the frames of its movie.
    RestartPreview_();
    return m_Preview.PaintToEnd(m_pPreviewElement, C2iVector(m_PreviewRect.Width(), m_PreviewRect.Height()));
}

int32_t CEditLight::LightPreviewHeartbeat(intptr_t identity, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* editor = reinterpret_cast<CEditLight*>(identity);
    // The identity is compared with the current editor before it is used, so a beat meant for
    // another editor ends here without touching it. A hidden editor does no work either.
    if (editor == nullptr || editor != s_pEditLight || editor->Visible() == 0)
        return kErrNone;
    const CCFEntryParms none;
    if (editor->IsInputBlocked(parms != nullptr ? *parms : none))
        return kErrNone;
    // The result is dropped on purpose of the loop: a failed pass does not end the heartbeat,
    // which always answers kErrNone.
    static_cast<void>(editor->PreviewPass());
    // The elements' roll-over looks follow the pointer.
    CAppl* appl = CAppl::Appl();
    // The pointer position goes from the desktop to the editor and from there to the root element,
    // whose elements expect it in that space.
    if (CHoElement* root = editor->HoElement(); appl != nullptr && root != nullptr)
        static_cast<void>(
            root->Heartbeat(root->ParentToLocal(editor->PelixDesktopToLocal(appl->PointerLoc()))));
    return kErrNone;
}

// ---- The options menu ----

int32_t CEditLight::RunOptionsMenu(const C2iVector& point)
{
    CMenu* menu = nullptr;
    if (const int32_t r = CMenu::CreateMenuFromRes(ResEnv(), kOptionsMenu, menu, DestWindow());
        r != kErrNone) {
        delete menu;
        return r;
    }
    if (menu == nullptr)
        return kErrNone;
    int32_t scene = m_Current.documentScene != 0 ? 1 : 0;
    // Marks two items, the present quality and the present scene. An item missing from the menu
    // gives no position above 0 and is passed over.
    for (const uint32_t command : {m_PreviewQuality, FourCharCode(scene == 1 ? "rscn" : "rntr")})
        if (const int32_t at = menu->ItemPosition(command); at > 0)
            menu->CheckItem(at, true, CMenu::EMarks::kNative);
    // Positions count from 1 but ItemCommand counts from 0, so position 3 asks for item 2. Without
    // a choice the command is 0.
    int32_t position = 0;
    const uint32_t command = s_lightMenuTracker(*menu, point, DestWindow(), position)
        ? menu->ItemCommand(uint32_t(position - 1))
        : 0;
    // The command has already been read out, so the menu is no longer needed.
    delete menu;
    z3dCAnimManager* clock = StripClock();
    // The scene goes in as 0 or 1 and is read back afterwards, which is how a changed choice
    // reaches m_Current.
    const bool changed = m_Preview.TakeOptionChoice(
        command, m_PreviewQuality, scene, clock != nullptr ? clock->CurrentScaledTime() : 0);
    m_Current.documentScene = scene == 1 ? 1 : 0;
    if (changed) {
        // The frames of the movie were made with the old options, so it is marked as out of date
        // before the preview restarts.
        m_Strip.SetMovieValid(false);
        RestartPreview_();
    }
    return kErrNone;
}

// ---- Time ----

int32_t CEditLight::EvaluateAt(double time, bool& changed)
{
    C3dLight* preview = PreviewLight();
    // The preview light is evaluated first, because the settings are read from it below. If that
    // fails, m_Current and the controls stay as they were.
    if (preview != nullptr)
        if (const int32_t r = preview->EvaluateAt(time, changed, -1); r != kErrNone)
            return r;
    // Runs even without a preview light, as the document's scene has a time of its own.
    if (m_Current.documentScene != 0)
        static_cast<void>(m_Preview.SetTime(time, changed, false));
    if (preview == nullptr)
        return kErrNone;
    const bool radial = ReadLight(*preview, m_Current) == 1;
    // A sphere light has no softness, so the value is taken from the edited lights, trying each
    // until one has it. When all are radial the search would find nothing and is skipped.
    if (radial && !m_AllRadial)
        for (uint32_t i = 0; i < m_Restore.Count(); ++i)
            if (m_Restore[i].light != nullptr && ReadSoftness(*m_Restore[i].light, m_Current) != 1)
                break;
    // Made equal once the values are read, so a change that came from the timeline leaves no
    // difference between the two.
    static_cast<void>(m_Previous.Assign(m_Current));
    RefreshControls();
    return kErrNone;
}

int32_t CEditLight::StripTimeChanged(double time, bool restart)
{
    bool changed = false;
    if (const int32_t r = EvaluateAt(time, changed); r != kErrNone)
        return r;
    // While the strip has a valid movie, the preview is not restarted, even if the caller asks for
    // it.
    if (restart && !m_Strip.MovieValid())
        RestartPreview_();
    return kErrNone;
}

template<typename Fn> void CEditLight::ForStripLights_(Fn fn)
{
    // Visits the preview copy first and then the edited lights, leaving out empty entries and
    // suns. The preview therefore gets the same keys as the lights it stands for.
    if (C3dLight* preview = PreviewLight())
        fn(*preview);
    for (uint32_t i = 0; i < m_Restore.Count(); ++i)
        if (C3dLight* light = m_Restore[i].light;
            light != nullptr && light->ClassTag() != C3dSunLight::kClassTag)
            fn(*light);
}

int32_t CEditLight::StripCommand(int32_t code)
{
    z3dCAnimManager* clock = StripClock();
    if (clock == nullptr)
        return kErrNone;
    // Both times are read once, before the switch. Adding keys may extend the duration afterwards,
    // but that case does not use end.
    const double now = clock->CurrentScaledTime();
    const double end = clock->ScaledDuration();
    // Each light and its material.
    const auto both = [](C3dLight& light, auto&& fn) {
        // Lights and materials are both passed on as C3dAnimBase, so one function serves the two
        // of them.
        fn(static_cast<C3dAnimBase&>(light));
        if (C3dMaterial* material = light.Material())
            fn(static_cast<C3dAnimBase&>(*material));
    };
    switch (code) {
    case CTimeControls::kQueryAddKeys:
        // The duration is extended first, so that the new keys do not lie beyond the end of the
        // animation.
        clock->ExtendDurationToCurrentTime();
        ForStripLights_([&](C3dLight& light) {
            both(light, [now](C3dAnimBase& owner) {
                bool keyed = false;
                static_cast<void>(owner.AddKey(now, keyed, -1));
            });
        });
        return kErrNone;
    case CTimeControls::kQueryDeleteKeys: {
        CAppl* appl = CAppl::Appl();
        // With Shift held the whole animation of each light and material goes, otherwise only the
        // keys at the current time.
        const bool all = appl != nullptr && appl->ShiftDown() != 0;
        ForStripLights_([&](C3dLight& light) {
            both(light, [all, now](C3dAnimBase& owner) {
                static_cast<void>(all ? owner.DeleteAnimation(false) : owner.DeleteKeysAt(now));
            });
        });
        bool changed = false;
        // Without its keys a light may have other values now. They are read back through the
        // preview and sent to the lights only if something changed.
        if (EvaluateAt(now, changed) == kErrNone && changed)
            ApplyToLights(EDotHighlight::kClear);
        return kErrNone;
    }
    case CTimeControls::kQueryNextKey:
    case CTimeControls::kQueryPreviousKey: {
        const bool next = code == CTimeControls::kQueryNextKey;
        // The search for the next key starts from the end and the search for the previous one from
        // 0, so with no key in that direction the clock goes to that end of the strip.
        double found = next ? end : 0;
        ForStripLights_([&](C3dLight& light) {
            both(light, [&](C3dAnimBase& owner) {
                if (next)
                    owner.NextKeyTime(found, now, false);
                else
                    owner.PreviousKeyTime(found, now, false);
            });
        });
        // Keeps the result within the animation: with an end of 4, a found time of 5 becomes 4 and
        // one of -1 becomes 0.
        found = found < 0 ? 0 : (found > end ? end : found);
        clock->SetCurrentScaledTime(&found, false);
        return kErrNone;
    }
    case CTimeControls::kQueryRestartPreview:
        if (!m_Strip.MovieValid()) {
            ClearDotHighlight();
            RestartPreview_();
        }
        return kErrNone;
    case CTimeControls::kQueryKeyAtTime: {
        bool keyed = false;
        ForStripLights_([&](C3dLight& light) {
            // Once one key has been found, the remaining timelines are no longer asked.
            both(light, [&](C3dAnimBase& owner) { keyed = keyed || owner.Timelines().HasKeyAt(now); });
        });
        return keyed ? kUITaken : kErrNone;
    }
    case CTimeControls::kQueryMovieFrame: {
        bool changed = false;
        // The light is brought to the current time before the frame is rendered; if that fails, no
        // frame is made.
        if (const int32_t r = EvaluateAt(now, changed); r != kErrNone)
            return r;
        return RenderPreviewFully();
    }
    case CTimeControls::kQueryKeyAdded:
    case CTimeControls::kQueryKeysDeleted: {
        C3dLight* preview = PreviewLight();
        // Here the preview's timelines are copied to the edited lights, which is left out when
        // auto key is on or there is no preview light.
        if (clock->AutoKey() || preview == nullptr)
            return kErrNone;
        for (uint32_t i = 0; i < m_Restore.Count(); ++i) {
            C3dLight* light = m_Restore[i].light;
            if (light == nullptr || light->ClassTag() == C3dSunLight::kClassTag)
                continue;
            // Colour to shadow colour are copied for every light, whatever its kind; softness
            // follows separately because it depends on the kind. An error ends the loop, and
            // lights already handled keep their new timelines.
            if (const int32_t r = preview->CopyTimelineRangeTo(
                    *light, C3dLight::kChannelColor, C3dLight::kChannelShadowColor);
                r != kErrNone)
                return r;
            if (const int32_t r = CopySoftnessTimeline(*preview, *light); r != kErrNone)
                return r;
        }
        return kErrNone;
    }
    default:
        return kErrNone;
    }
}

int32_t CEditLight::CopySoftnessTimeline(const C3dLight& source, C3dLight& target)
{
    // Nothing to copy is a success, so a mixed selection does not stop the caller's loop.
    if (IsRadialLight(source) || IsRadialLight(target))
        return kErrNone;
    const int32_t kind = SoftnessKind(source.ClassTag());
    // A timeline drives one kind of value: a spot's softness cannot drive a cube's.
    if (kind == 0 || kind != SoftnessKind(target.ClassTag()))
        return kErrNone;
    // The end of the range is included. From a spot to a cylinder, kind 1, only kChannelClass is
    // copied; from a cube to a pyramid, kind 2, that channel and the next.
    return source.CopyTimelineRangeTo(target, C3dLight::kChannelClass, C3dLight::kChannelClass + kind - 1);
}

int32_t CEditLight::StripCommandProc(int32_t code)
{
    // The strip calls plain functions that carry no object, so the current editor is found through
    // s_pEditLight. Without an editor the command is ignored.
    return s_pEditLight != nullptr ? s_pEditLight->StripCommand(code) : kErrNone;
}

int32_t CEditLight::StripTimeChangedProc(const double* scaledTime, uint8_t redraw)
{
    // A missing time is ignored just like a missing editor, as there is nothing to evaluate.
    if (s_pEditLight == nullptr || scaledTime == nullptr)
        return kErrNone;
    return s_pEditLight->StripTimeChanged(*scaledTime, redraw != 0);
}
