#include "application/shell/PaletteManager.h"
#include "application/plugins/PluginProgress.h"
#include "application/plugins/scenelib/VkAppInTelmo.h"

#include "application/editing/GrabHandleHost.h"
#include "application/palettes/DisplayPalette.h"
#include "application/palettes/TimePalette.h"
#include "application/scene/elements/TimelineDescriptions.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PrefsBlock.h"
#include "application/skyeditor/SkySession.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"

#include <cstdio>

namespace {

constexpr int32_t kInterfaceRecoveryPriority = 0x3FFFFFFF;

CDocWindow* s_docWindow = nullptr;
CTelmo3dDocument* s_document = nullptr;
CPaletteManager* s_paletteManager = nullptr;

} // namespace

CDocWindow* CurrentDocWindow()
{
    return s_docWindow;
}

CTelmo3dDocument* CurrentWindowDocument()
{
    return s_document;
}

CPaletteManager* CurrentPaletteManager()
{
    return s_paletteManager;
}

CPaletteManager::CPaletteManager()
{
    s_paletteManager = this;
}

CPaletteManager::~CPaletteManager()
{
    static_cast<void>(DestroyPalettes());
    if (s_paletteManager == this)
        s_paletteManager = nullptr;
}

int32_t CPaletteManager::OpenInterfaceFile(const char* folder, const char* name, CResourceEnv*& env)
{
    env = nullptr;
    CAppl* appl = CAppl::Appl();
    if (!appl)
        return kErrStatus;
    CFileSp spec;
    if (const int32_t r = appl->ResolveApplRel_(name, folder, spec); r != kErrNone)
        return r;
    env = new CResourceEnv(spec, CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr, nullptr,
        CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(), kInterfaceRecoveryPriority);
    if (!env)
        return kErrMemory;
    return env->IsValid() ? kErrNone : kErrCreation;
}

int32_t CPaletteManager::OpenInterfaceFiles(const char* folder)
{
    std::snprintf(m_dataFolder, sizeof m_dataFolder, "%s", folder ? folder : "");
    if (const int32_t r = OpenInterfaceFile(m_dataFolder, "docwindow.dat", m_pDocWindowEnv); r != kErrNone)
        return r;
    if (const int32_t r = LoadTimelineDescriptions(m_dataFolder); r != kErrNone)
        return r;
    m_timelineDescriptions = true;
    return kErrNone;
}

int32_t CPaletteManager::CreatePalettes(const char* folder)
{
    CAppl* appl = CAppl::Appl();
    if (!appl)
        return kErrStatus;
    // A first run has no stored block: the defaults stay.
    static_cast<void>(LoadPrefsBlock(*appl, true, false));
    m_bPrefsLoaded = true;
    if (const int32_t r = CreateRecentFiles(); r != kErrNone)
        return r;
    appl->FlushQueue();
    if (const int32_t r = OpenInterfaceFiles(folder); r != kErrNone)
        return r;
    CreateSkySession();
    // Without the progress dialog the plug-in operations run without a display.
    static_cast<void>(CreateIOProgress(&m_cmdFunction, appl->ResEnv()));
    if (const int32_t r = NewDocumentWindow(); r != kErrNone)
        return r;
    UpdateDocumentDependants();
    appl->FlushQueue();
    return kErrNone;
}

int32_t CPaletteManager::NewDocumentWindow()
{
    // The last scene-library import belonged to the document that goes.
    if (VkAppInTelmo* bridge = VkAppInTelmo::Current(); bridge != nullptr)
        bridge->Reset();
    m_pDocWindow = new CDocWindow(&m_cmdFunction, m_pDocWindowEnv);
    if (!m_pDocWindow)
        return kErrMemory;
    if (!m_pDocWindow->IsValid())
        return kErrCreation;
    if (const int32_t r = m_pDocWindow->EnsureSetUp(); r != kErrNone)
        return r;
    s_docWindow = m_pDocWindow;
    s_document = &m_pDocWindow->Document();
    SetPreviewScreenHost(m_pDocWindow);
    CGrabHandleHost::SetCurrent(m_pDocWindow);
    // The sizes the document set-up last gave, when the palettes restore their state.
    const CPrefsBlock& prefs = PrefsBlock();
    const bool stored = prefs.restoreState != 0 && prefs.documentSetup[0].x != 0;
    const C2iVector none(0, 0);
    const C2iVector& view = stored ? prefs.documentSetup[0] : none;
    const C2iVector& image = stored ? prefs.documentSetup[1] : none;
    if (const int32_t r = m_pDocWindow->NewDocument(&view, &image, true); r != kErrNone)
        return r;
    // The window's pictures are an addition: a file without them leaves the picture list as it is.
    static_cast<void>(ReadPictureStore(m_pDocWindowEnv));
    return kErrNone;
}

namespace {

void ShowAndRepaint(CUIHostCanvas* palette)
{
    if (palette == nullptr)
        return;
    static_cast<void>(palette->Show(false));
    palette->UpdateNow();
}

} // namespace

void CPaletteManager::ShowTimePalette()
{
    ShowAndRepaint(TimePalettePointer());
}

void CPaletteManager::ShowDisplayPalette()
{
    ShowAndRepaint(DisplayPalettePointer());
}

void CPaletteManager::CreateSkySession()
{
    m_pSkySession = std::make_unique<CSkySession>();
    // Without the moon file the skies keep the picture they loaded themselves, or none.
    static_cast<void>(m_pSkySession->LoadMoonImage(0));
}

void CPaletteManager::UpdateDocumentDependants()
{
    if (!m_pSkySession || !m_pDocWindow)
        return;
    m_pSkySession->Update(&m_pDocWindow->Document());
    m_pSkySession->LoadStoredSkies();
}

int32_t CPaletteManager::ShowStartPalettes()
{
    if (m_pDocWindow) {
        // No palettes stand around the window here: its view takes the whole window.
        m_pDocWindow->SetImageRect(m_pDocWindow->Local());
        static_cast<void>(m_pDocWindow->LayoutImageElement(false));
        m_pDocWindow->Show(true);
    }
    return kErrNone;
}

void CPaletteManager::HideMainPalettes()
{
    if (m_pDocWindow)
        m_pDocWindow->Hide();
}

int32_t CPaletteManager::DestroyPalettes()
{
    if (m_timelineDescriptions) {
        FreeTimelineDescriptions();
        m_timelineDescriptions = false;
    }
    HideMainPalettes();
    static_cast<void>(DeleteIOProgress());
    if (s_docWindow == m_pDocWindow) {
        s_docWindow = nullptr;
        s_document = nullptr;
    }
    delete m_pDocWindow;
    m_pDocWindow = nullptr;
    m_pSkySession.reset();
    delete m_pDocWindowEnv;
    m_pDocWindowEnv = nullptr;
    DeleteRecentFiles();
    // Only a block this run loaded is stored: one never loaded holds the defaults, which must not
    // replace what the user keeps.
    CAppl* appl = CAppl::Appl();
    if (!m_bPrefsLoaded || !appl)
        return kErrNone;
    m_bPrefsLoaded = false;
    return StorePrefsBlock(*appl, false);
}
