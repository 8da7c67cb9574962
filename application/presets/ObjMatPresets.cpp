/*
 * Turns folders of collection files into a grid of presets. ScanPresetFolders fills the folder and
 * collection tables, the current category indexes the collection table, OpenCollection opens that
 * file and finds its type table, and DrawGrid paints the cells from the table's entries and their
 * thumbnails. The kind in m_kind selects the extension, file type, record type and category
 * variable at these steps, so after a change of kind the tables must be scanned and the collection
 * opened again. m_presetTable points into m_collection and is cleared before the collection is
 * deleted.
 */
#include "application/presets/ObjMatPresets.h"
#include "application/presets/PresetTableMarks.h"

#include "application/dialogs/DialogSupport.h"
#include "application/editing/MaterialAction.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/procedural/TextureEvalContext.h"
#include "application/materials/texture/3dTexture.h"
#include "application/presets/AddPreset.h"
#include "application/presets/DeletePreset.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/LoadImageFromResource.h"
#include "application/ui/Menu.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/text/FoStyle.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"
#include "platform/PosixFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

using presets::EnvCode;

constexpr const char* kGridName = "preset grid";
constexpr const char* kGridImage = "preset grid";
constexpr const char* kScrollParent = "scrollParent";
// All six get the same button procedure in SetupElements; "ok" and "cancel" are also compared by
// name there to receive their key procedures, so those two spellings matter.
constexpr const char* kButtons[] = {"ok", "cancel", "import", "export", "add", "delete"};
constexpr const char* kNameText = "preset name";
constexpr const char* kDescriptionText = "preset description";
constexpr const char* kPreviewImage = "preview image";
constexpr const char* kFolderText = "preset popup";
constexpr const char* kFolderArrow = "preset popup menu";
constexpr const char* kTitleImage = "preset title";
constexpr const char* kScrollItem = "scroll item";
constexpr const char* kPreviewOptions = "preview options";
// The %ld needs a long argument, which is why SetupElements casts its unsigned counter.
constexpr const char* kCategoryFormat = "category text%ld";
// Fill values of the grid image: kEmptyCell where DrawGrid finds no preset for a cell,
// kNoThumbnail where a preset has no usable thumbnail, kPastLast where DrawThumbnail itself is
// asked for a cell past the last preset.
constexpr uint32_t kEmptyCell = 0x00000000u;
constexpr uint32_t kNoThumbnail = 0xFFFFFFFFu;
constexpr uint32_t kPastLast = 0xFF000000u;

// The text at index of the named list of env.
int32_t ListText(CResourceEnv* env, const char* list, uint32_t index, std::string& out)
{
    if (!env)
        return kErrParam;
    // The list and its hold are tested separately, and both must succeed before an entry is read.
    // On failure out keeps its old value, so callers go by the code.
    CIxText texts(*env, list, CIxText::kNoIndex);
    CIxTxHolder hold(&texts, true);
    if (texts.Result() != kErrNone)
        return texts.Result();
    if (hold.Result() != kErrNone)
        return hold.Result();
    if (index >= texts.Entries())
        return kErrNotFound;
    const char* text = texts.Text(index);
    // The text is copied while the list and its hold still exist, as both end with this function.
    // A null entry counts as an empty text, not as an error.
    out = text ? text : "";
    return kErrNone;
}

// The file's own extension, compared without regard to case.
bool HasExtension(const std::string& name, const char* extension)
{
    // The last dot counts, and a leading one does not: "a.b.mat" has the extension ".mat", while a
    // file named just ".mat" has none.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return false;
    const std::string own = name.substr(dot);
    // The lengths are compared first, so that std::equal cannot read past the end of extension.
    // The casts to uint8_t keep bytes above 127 from reaching tolower as negative values, which is
    // undefined.
    return own.size() == std::strlen(extension)
        && std::equal(own.begin(), own.end(), extension,
            [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); });
}

// Gives spec the other fields of header and path as its name. A path longer than kMaxPath is
// refused before spec is touched; callers then skip the entry instead of working with a shortened
// path.
bool MakeSpec(const std::string& path, const FSSpec& header, FSSpec& spec)
{
    if (path.size() > CFileSp::kMaxPath)
        return false;
    spec = header;
    // Clears the whole name first, so nothing of a longer name in header remains behind the new
    // path.
    std::memset(spec.name, 0, sizeof spec.name);
    std::memcpy(spec.name, path.data(), path.size());
    return true;
}

} // namespace

// The last component of a path, with trailing slashes ignored: "/p/Metals/" and "Metals" both give
// "Metals", and "/" gives an empty text. The path must not be null.
std::string CObjMatPresets::FolderName(const char* path)
{
    std::string folder(path);
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    const size_t slash = folder.rfind('/');
    return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

CObjMatPresets::CObjMatPresets(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CPresetPalette(cmdFunction, resEnv)
    , m_material(C3dMaterial::CreateDefault())
    , m_texture(C3dTexture::CreateDefault())
{
    // The palette holds one reference to the work material; references to the work texture never
    // delete it.
    if (m_material)
        m_material->AddReference();
    if (m_texture)
        m_texture->AddReference();
    // An early return here leaves m_ready false, as does a missing preview, material or texture
    // below.
    if (!IsValid())
        return;
    InitNoiseTables();
    m_ready = m_preview && m_material && m_texture;
    if (m_ready)
        presets::UsePaletteRenderSettings(*m_preview);
}

CObjMatPresets::~CObjMatPresets()
{
    // The heartbeat ends before the objects that its preview steps work on are freed.
    UnsubscribeHeartbeat_();
    static_cast<void>(CloseCollection());
    static_cast<void>(ClearTextureMenus());
    delete m_textureMenu;
    delete m_pendingUndo;
    delete m_imageList;
    // The palette drops its own reference and deletes the material when none is left; an object
    // still referenced elsewhere survives the palette. The texture below follows the same rule.
    if (m_material && m_material->DropReference() <= 0)
        delete m_material;
    if (m_texture && m_texture->DropReference() <= 0)
        delete m_texture;
}

int32_t CObjMatPresets::SetupElements(CResourceEnv* resEnv)
{
    if (!resEnv)
        return kErrParam;
    if (const int32_t r = SetupFromRes(*resEnv, kTree); r != kErrNone)
        return r;
    m_mainElement = HoElement();
    // A repeated set-up keeps the existing list, which the destructor deletes.
    if (!m_imageList) {
        if (const int32_t r = CPictTexture::CImageList::CreateFor(m_imageList); r != kErrNone)
            return r;
    }
    if (const int32_t r = BindGrid_(*resEnv, kGridImage, kGridName); r != kErrNone)
        return r;
    // Emptied first, so a second set-up does not list the cells twice.
    m_cells.clear();
    if (CElSystem* cells = m_grid->Descendency()) {
        for (uint32_t i = 0; i < cells->Count(); ++i) {
            CElement* cell = nullptr;
            if (cells->Element(i, cell) == kErrNone && cell)
                m_cells.push_back(cell);
        }
    }
    // Puts the cells in reading order, by top edge and then by left edge, whatever their order in
    // the tree. DrawGrid depends on this: cell i shows the preset at i + m_firstVisible.
    std::sort(m_cells.begin(), m_cells.end(), [](const CElement* a, const CElement* b) {
        const CiRect ra = a->Location();
        const CiRect rb = b->Location();
        return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
    });
    // The child beyond the cells lies below them.
    if (m_cells.size() > kGridColumns * kGridRows)
        m_cells.resize(kGridColumns * kGridRows);
    for (const char* name : kButtons) {
        CElement* button = nullptr;
        const bool ok = std::strcmp(name, "ok") == 0;
        const bool cancel = std::strcmp(name, "cancel") == 0;
        if (const int32_t r = FindAndBindElement(name, button,
                {.button = OpacityButtonProc,
                    .key
                    = ok ? OpacityButtonReturnKeyProc : (cancel ? OpacityButtonCancelKeyProc : nullptr)});
            r != kErrNone)
            return r;
    }
    if (const int32_t r = BindScrollBar_(kScrollParent); r != kErrNone)
        return r;
    for (CElement* child : {m_scrollUp, m_scrollDown, m_scroller})
        child->SetUserData(CExObject::kUser1, intptr_t(this));
    // Looks up "category text0" to "category text13". A missing one, or one that is not a text
    // element, fails the whole set-up, unlike the optional elements further down.
    for (uint32_t i = 0; i < kCategoryTexts; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, kCategoryFormat, long(i));
        CElement* text = nullptr;
        if (const int32_t r = FindAndBindElement(name, text, {.button = ClickProc}); r != kErrNone)
            return r;
        m_categoryTexts[i] = dynamic_cast<CTxElement*>(text);
        if (!m_categoryTexts[i])
            return kErrNotFound;
    }
    // Optional looks: the title, the item scroll and the preview's menu.
    static_cast<void>(FindAndBindElement(kTitleImage, m_titleImage));
    static_cast<void>(FindAndBindElement(kScrollItem, m_scrollItem, {.button = ClickProc}));
    CElement* options = nullptr;
    static_cast<void>(FindAndBindElement(kPreviewOptions, options, {.button = ClickProc}));
    if (const int32_t r = BindPreviewImage_(kPreviewImage); r != kErrNone)
        return r;
    if (!m_material) {
        m_material = C3dMaterial::CreateDefault();
        if (!m_material)
            return kErrMemory;
        m_material->AddReference();
    }
    if (const int32_t r = BindTextFields_(kNameText, kDescriptionText, {{kFolderText, &m_folderText}});
        r != kErrNone)
        return r;
    // The heartbeat is subscribed last, so a set-up that failed on an element returns without
    // starting it.
    return SubscribeHeartbeat_();
}

int32_t CObjMatPresets::HandleUIMessage(const CUIMessage& message)
{
    // These commands are tested before visibility because they can open a hidden palette. The
    // three opening names count when they come from another tree; messages of the palette's own
    // tree go to HandleOwnMessage_, and those it leaves unhandled continue to the tests below.
    if (message.m_kind == CUIMessage::kCommand && message.m_name && message.m_group) {
        if (std::strcmp(message.m_group, kTree) != 0) {
            for (auto [name, kind] :
                {std::pair {"create plopup", kObjectPresets}, std::pair {"edit plopup", kMaterialPresets},
                    std::pair {"texture presets", kTexturePresets}})
                if (std::strcmp(message.m_name, name) == 0)
                    return OpenFromPalette_(message, kind);
        } else {
            bool handled = false;
            const int32_t result = HandleOwnMessage_(message, handled);
            if (handled)
                return result;
        }
    }
    if (!Visible())
        return kErrNone;
    const bool ok = IsOwnCommand(message, CAddPreset::kTree, "ok");
    if (ok || IsOwnCommand(message, CAddPreset::kTree, "cancel")) {
        const int32_t result = ok ? AddPreset() : kUITaken;
        // The dialog covered the preview, which redraws only while its ray-traced pass runs.
        if (m_previewImage && (!m_preview || !m_preview->m_fRayTraced))
            static_cast<void>(m_previewImage->Invalidated(0));
        return result;
    }
    if (IsOwnCommand(message, CDeletePreset::kTree, "delete"))
        return DeleteSelectedPresets();
    return CUIHostCanvas::HandleUIMessage(message);
}

// The palette's destructor deletes neither dialog, so their ownership stays with the caller.
void CObjMatPresets::SetDialogs(CAddPreset* addDialog, CDeletePreset* deleteDialog)
{
    m_addDialog = addDialog;
    m_deleteDialog = deleteDialog;
}

// Takes effect at the next scan. An empty root makes DirectoryUnder_ ask the application for the
// folder instead.
void CObjMatPresets::SetRoots(const std::string& installed, const std::string& user)
{
    m_installedRoot = installed;
    m_userRoot = user;
}

void CObjMatPresets::SetTarget(C3dObject* target, bool flag)
{
    m_target = target;
    m_targetFlag = flag;
}

// The value is not checked here: OpenCollection limits it to the last collection, and
// FillCategories highlights nothing when it is 14 or more.
void CObjMatPresets::SetCategory(uint32_t category)
{
    CategoryRef_() = category;
}

// Each kind remembers its own category, so the kind must be set before this is written.
// CurrentCategory makes the same choice for reading, and the two must stay in step.
uint32_t& CObjMatPresets::CategoryRef_()
{
    if (m_kind == kObjectPresets)
        return m_objectCategory;
    return m_kind == kTexturePresets ? m_textureCategory : m_materialCategory;
}

uint32_t CObjMatPresets::CurrentCategory() const
{
    if (m_kind == kObjectPresets)
        return m_objectCategory;
    return m_kind == kTexturePresets ? m_textureCategory : m_materialCategory;
}

// ---- Folders and categories ----

int32_t CObjMatPresets::DirectoryUnder_(
    const std::string& root, bool user, const std::string& directory, std::string& folder) const
{
    // The test for ".." covers the whole text, so a name such as "a..b" is refused as well.
    if (directory.empty() || directory.front() == '/' || directory.find("..") != std::string::npos)
        return kErrParam;
    CFileSp spec;
    // This code remains when there is neither a root nor an application to resolve the directory.
    int32_t code = kErrStatus;
    if (!root.empty())
        code = spec.SetRelativeTo(directory.c_str(), root.c_str());
    else if (CAppl::Appl())
        code = user ? CAppl::Appl()->ResolvePersRelative(directory.c_str(), spec)
                    : CAppl::Appl()->ResolveDataRelative(directory.c_str(), spec);
    if (code != kErrNone)
        return code;
    folder = spec.Name();
    if (folder.empty() || folder.back() != '/')
        folder.push_back('/');
    return kErrNone;
}

int32_t CObjMatPresets::ScanPresetFolders()
{
    const SPresetKind& kind = PresetKind(m_kind);
    m_extension = kind.extension;
    // Both tables are emptied before anything can fail. After an error no entries of the previous
    // kind remain, and OpenCollection finds no collection.
    m_collections.RemoveAll();
    m_folders.RemoveAll();
    std::string directory;
    if (const int32_t code = ListText(ResEnv(), kDirectoriesList, uint32_t(m_kind), directory);
        code != kErrNone)
        return code;
    while (!directory.empty() && directory.back() == '/')
        directory.pop_back();
    // The installed folders first, then the user's, each sorted by name.
    for (const bool user : {false, true}) {
        std::string folder;
        FSSpec spec;
        // A root that cannot be resolved, or whose path is too long, is skipped, so the other root
        // can still supply folders.
        if (DirectoryUnder_(user ? m_userRoot : m_installedRoot, user, directory, folder) != kErrNone
            || !MakeSpec(folder, FSSpec(), spec))
            continue;
        // Made before the listing, so that the folder already appears in this scan. The mode 0700
        // gives access to the owner alone. A failure is ignored and the scan goes on with what
        // exists.
        if (user)
            px::MakeFolders((folder + kUserFolder).c_str(), 0700);
        if (const int32_t r = ScanFolder(spec, true); r != kErrNone)
            return r;
    }
    if (m_folders.Count() == 0)
        return kErrNone;
    // The index is -1 until a folder has been chosen for the kind. If no default folder matches,
    // it stays -1 and the range test turns it into 0; an index of 5 kept from a longer list also
    // becomes 0 when three folders are left.
    int32_t& index = FolderIndex(m_kind);
    if (index == -1)
        static_cast<void>(FindDefaultFolder());
    if (index < 0 || uint32_t(index) >= m_folders.Count())
        index = 0;
    const FSSpec folder = m_folders[uint32_t(index)];
    if (const int32_t r = ScanFolder(folder, false); r != kErrNone)
        return r;
    // The second scan enters the new file into the table. If it cannot be created, the folder
    // simply has no categories and the result is still success.
    if (m_collections.Count() == 0 && CreateEmptyCollection_(folder) == kErrNone)
        return ScanFolder(folder, false);
    return kErrNone;
}

int32_t CObjMatPresets::ScanFolder(const FSSpec& folder, bool folders)
{
    std::vector<px::SFolderEntry> entries;
    if (px::ListFolder(folder.name, entries) != 0)
        return kErrNone;
    std::string base(folder.name);
    if (base.empty() || base.back() != '/')
        base.push_back('/');
    for (const px::SFolderEntry& entry : entries) {
        // The extension is tested for files alone, and m_extension must already belong to the
        // current kind. Entries are added to what the table holds, which is how the installed and
        // user folders end up in one list.
        if (entry.folder != folders || (!folders && !HasExtension(entry.name, m_extension)))
            continue;
        FSSpec spec;
        // Folder paths are stored with a closing slash, which CreateEmptyCollection_ needs when it
        // joins folder and file name directly. An entry with too long a path is left out without
        // an error.
        if (!MakeSpec(base + entry.name + (folders ? "/" : ""), folder, spec))
            continue;
        if (!(folders ? m_folders : m_collections).Append(&spec))
            return kErrMemory;
    }
    return kErrNone;
}

int32_t CObjMatPresets::CreateEmptyCollection_(const FSSpec& folder)
{
    const SPresetKind& kind = PresetKind(m_kind);
    // With the extension ".mat", the folder "/p/My Presets/" gives "/p/My Presets/My Presets.mat".
    const std::string path = std::string(folder.name) + FolderName(folder.name) + kind.extension;
    const CFileSp spec(path.c_str());
    if (spec.Result() != kErrNone)
        return spec.Result();
    // The environment lasts for this call alone: opening it makes the file, and its end closes the
    // file again before the folder is rescanned.
    const CResourceEnv env(
        spec, CFile::kPermReadWrite, CResourceEnv::kDfFormat, kPresetCreator, kind.fileType);
    return env.IsValid() ? kErrNone : EnvCode(env);
}

int32_t CObjMatPresets::FindDefaultFolder()
{
    std::string text;
    if (ListText(ResEnv(), kDefaultFoldersList, uint32_t(m_kind), text) != kErrNone)
        text = kDefaultFolder;
    // The text is sought in the whole path, so a match in a parent folder's name counts too. The
    // first match wins, and without one the index keeps its value.
    for (uint32_t i = 0; i < m_folders.Count(); ++i)
        if (std::strstr(m_folders[i].name, text.c_str())) {
            FolderIndex(m_kind) = int32_t(i);
            break;
        }
    return kErrNone;
}

void CObjMatPresets::SetCategoryText_(CTxElement* text, uint32_t colour, bool redraw)
{
    if (text)
        static_cast<void>(text->SetTxColor(CImVector(colour), redraw ? 1 : 0));
}

int32_t CObjMatPresets::FillCategories(bool redraw)
{
    if (const int32_t r = ScanPresetFolders(); r != kErrNone)
        return r;
    const uint8_t update = redraw ? 1 : 0;
    // All texts are hidden first, so that those past the last collection stay hidden after a
    // switch to a shorter list.
    for (CTxElement* text : m_categoryTexts)
        if (text)
            static_cast<void>(text->Hide(update));
    // With 20 collections the first 14 are shown; with 3, texts 0 to 2.
    const uint32_t shown = std::min(m_collections.Count(), kCategoryTexts);
    for (uint32_t i = 0; i < shown; ++i) {
        CTxElement* text = m_categoryTexts[i];
        if (!text)
            continue;
        char name[CFileSp::kMaxDisplayName + 1] = {};
        static_cast<void>(CFileSp(m_collections[i]).FileName(name, true));
        SetCategoryText_(text, kCategoryColour, false);
        static_cast<void>(SetElementLocalText(text, name, update, 1));
        static_cast<void>(text->Show(update));
    }
    if (CurrentCategory() < kCategoryTexts)
        SetCategoryText_(m_categoryTexts[CurrentCategory()], kCurrentCategoryColour, redraw);
    if (!m_folderText)
        return kErrNone;
    // This return also keeps the clamp below valid, since its upper bound would be -1 without
    // folders.
    if (m_folders.Count() == 0) {
        static_cast<void>(m_folderText->Hide(update));
        return kErrNone;
    }
    const int32_t index = std::clamp(FolderIndex(m_kind), 0, int32_t(m_folders.Count()) - 1);
    const std::string folder = FolderName(m_folders[uint32_t(index)].name);
    static_cast<void>(SetElementLocalText(m_folderText, folder.c_str(), update, 0));
    static_cast<void>(m_folderText->Show(update));
    CElement* arrow = FindChildElement(m_folderText, kFolderArrow);
    CFoStyle* style = m_folderText->TxStyle();
    if (arrow && style && style->Font()) {
        // The text is centred: the arrow starts half its width after the text's end.
        const CiRect bounds = style->Bounds(folder.c_str(), C2Vector(0, 0), CIntlSupport::kSystem8Bit);
        const CiRect at = arrow->Location();
        // For a text element 200 wide, a name 80 wide and an arrow 10 wide, the name ends at (200
        // + 80) / 2 = 140 and the arrow is placed at 145.
        const int32_t end = (m_folderText->Location().Width() + bounds.Width()) / 2;
        static_cast<void>(arrow->SetLocation(C2iVector(end + at.Width() / 2, at.top), update));
    }
    return kErrNone;
}

int32_t CObjMatPresets::SelectCategory(const char* name)
{
    for (uint32_t i = 0; i < kCategoryTexts; ++i) {
        CTxElement* text = m_categoryTexts[i];
        if (!text)
            continue;
        // Compares the element's name, such as "category text3", not the file name it displays. A
        // null or unknown name highlights nothing and leaves the category as it was.
        const bool match = name && std::strcmp(text->Name(), name) == 0;
        if (match)
            CategoryRef_() = i;
        SetCategoryText_(text, match ? kCurrentCategoryColour : kCategoryColour, true);
    }
    // The category was stored above because this open reads it. The grid is drawn even after a
    // failed open, so it does not keep showing the previous collection. Having no collection is
    // not reported as an error; other open errors take precedence over the drawing's result.
    const int32_t opened = OpenCollection(true, CFile::kPermReadWrite);
    HideTexts_();
    const int32_t drawn = DrawGrid();
    return opened != kErrNone && opened != kErrNotFound ? opened : drawn;
}

// ---- Collections ----

int32_t CObjMatPresets::OpenCollection(const FSSpec* file, bool resetSelection, int32_t permission)
{
    // The previous collection goes first, whatever happens next, and without the compaction that
    // CloseCollection may do. The table pointer is cleared before the delete because it points
    // into the collection.
    m_firstVisible = 0;
    m_presetTable = nullptr;
    delete m_collection;
    m_collection = nullptr;
    FSSpec spec;
    if (file) {
        spec = *file;
    } else {
        if (m_collections.Count() == 0) {
            static_cast<void>(UpdateScroller());
            return kErrNotFound;
        }
        // A category past the end opens the last collection: category 5 of 3 collections gives
        // index 2.
        spec = m_collections[std::min(CurrentCategory(), m_collections.Count() - 1)];
    }
    const SPresetKind& kind = PresetKind(m_kind);
    const CFileSp path(spec);
    CResourceEnv* env = nullptr;
    if (const int32_t code = PoolCreate(env, path, CFile::EPermission(permission), CResourceEnv::kDfFormat,
            kPresetCreator, kind.fileType);
        code != kErrNone)
        return code;
    // A refused permission shows in the environment's own result, not in the code of PoolCreate.
    // The failed environment is deleted before the file is opened again for reading.
    if (!env->IsValid() && env->ResResult() == kErrPermission) {
        delete env;
        env = nullptr;
        if (const int32_t code = PoolCreate(env, path, CFile::kPermRead, CResourceEnv::kDfFormat,
                kPresetCreator, kind.fileType, nullptr, CSpoolSys::kSortByAccess, true,
                CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority, true);
            code != kErrNone) {
            static_cast<void>(UpdateScroller());
            return code;
        }
    }
    if (!env->IsValid()) {
        const int32_t code = EnvCode(*env);
        delete env;
        static_cast<void>(UpdateScroller());
        return code;
    }
    // Must be set before the table is loaded, because ReloadPresetTable reads it from there.
    m_collection = env;
    // A file whose type tables are damaged shows only here: it is no collection either.
    if (const int32_t r = ReloadPresetTable(); r != kErrNone) {
        delete m_collection;
        m_collection = nullptr;
        static_cast<void>(UpdateScroller());
        return r;
    }
    // Selection marks are kept in the table's entries, so they are cleared along with the chosen
    // preset. The position that ClearMarks_ reports is not needed here.
    if (resetSelection) {
        m_chosen = 0;
        m_textEdited = false;
        uint32_t first = 0;
        ClearMarks_(first);
        if (Visible() && m_grid)
            static_cast<void>(m_grid->Invalidated(0));
    }
    return UpdateScroller();
}

int32_t CObjMatPresets::ReloadPresetTable()
{
    m_presetTable = nullptr;
    if (!m_collection)
        return kErrNone;
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    if (m_collection->GetResTypeTable(PresetKind(m_kind).recordType, table, linkIds)) {
        // The hold confirms that the table can be loaded and ends on return. Code that reads the
        // entries later has to take its own hold, as ClearMarks_ does.
        const CHolder hold(table);
        if (!hold.IsHeld())
            return table->SmResult() != kErrNone ? table->SmResult() : kErrMemory;
        m_presetTable = table;
        return kErrNone;
    }
    // A collection without any record of this kind is a valid empty one: the table stays null and
    // the result is success.
    return m_collection->ResResult() == kErrNotFound ? kErrNone : m_collection->ResResult();
}

bool CObjMatPresets::WantsCompaction(uint32_t freeBytes, bool forced)
{
    // The threshold itself is not enough: 0x80000 is 524288 bytes, so compaction starts at 524289
    // free bytes. When forced, one free byte suffices.
    return forced ? freeBytes > 0 : freeBytes > kCompactionThreshold;
}

int32_t CObjMatPresets::CloseCollection()
{
    m_presetTable = nullptr;
    if (m_collection) {
        bool compact = false;
        CFileSp spec;
        // Free space, write access and the file's location are read while the collection is open,
        // since its storage is not available after the delete.
        if (CCmFile* file = m_collection->Storage()) {
            CCmFile::SInfo info;
            const bool forced = CAppl::Appl() && CAppl::Appl()->CommandDown() && CAppl::Appl()->OptionDown();
            bool readOnly = false;
            static_cast<void>(CollectionReadOnly_(readOnly));
            if (!readOnly && file->GetInfo(info) == kErrNone)
                compact = WantsCompaction(info.freeList.diskBytes, forced);
            spec = file->FileSpec();
        }
        delete m_collection;
        m_collection = nullptr;
        // The file is rebuilt after the collection has been deleted, through a fresh file object
        // made from the saved location. The result is ignored, so closing succeeds even if the
        // rebuild fails.
        if (compact) {
            const CPointerBusy busy;
            CCmFile file(spec);
            static_cast<void>(file.Rebuild(nullptr, 0));
        }
    }
    FreeLoadedObject_();
    return kErrNone;
}

// The root is cleared without a delete because it belongs to the private system. All three
// pointers become null, so a repeated call does nothing.
void CObjMatPresets::FreeLoadedObject_()
{
    delete m_loadedSys;
    m_loadedSys = nullptr;
    delete m_loadedCreation;
    m_loadedCreation = nullptr;
    m_loadedRoot = nullptr;
}

int32_t CObjMatPresets::CollectionReadOnly_(bool& readOnly) const
{
    // Without a collection or its storage the answer is false, with no error.
    readOnly = false;
    CCmFile* file = m_collection ? m_collection->Storage() : nullptr;
    return file ? file->IsReadOnly(readOnly) : kErrNone;
}

// With marks at positions 2 and 5 it reports 2 and clears both. When nothing was marked or the
// table cannot be held, it returns false and firstMarked keeps its value.
bool CObjMatPresets::ClearMarks_(uint32_t& firstMarked)
{
    bool found = false;
    if (!m_presetTable)
        return false;
    const CHolder hold(m_presetTable, true);
    if (!hold.IsHeld())
        return false;
    CResEntry* entries = m_presetTable->Entries();
    for (uint32_t i = 0; i < m_presetTable->Count(); ++i) {
        if (entries[i].User0() != 0 && !found) {
            found = true;
            firstMarked = i;
        }
        entries[i].SetUser0(0);
    }
    return found;
}

// ---- The grid ----

int32_t CObjMatPresets::DrawGrid()
{
    const uint32_t count = PresetCount();
    for (uint32_t i = 0; i < CellCount(); ++i) {
        CElement* cell = m_cells[i];
        // With m_firstVisible at 12, cell 3 shows the preset at position 15.
        const uint32_t position = i + m_firstVisible;
        if (position < count) {
            if (const int32_t r = DrawThumbnail(i); r != kErrNone)
                return r;
            int32_t identity = 0;
            int32_t mark = 0;
            PresetAt(position, identity, mark);
            // The cell's state follows the selection mark of the preset now in it, so it must be
            // set again after each scroll.
            static_cast<void>(cell->SetState0(mark != 0 ? 1 : 0, 0));
            continue;
        }
        if (m_gridImage) {
            CiRect area = cell->Location();
            // The order is top, left, bottom, right: a cell at 10, 20, 60, 70 clears the area 9,
            // 19, 61, 71.
            area = CiRect(area.top - 1, area.left - 1, area.bottom + 1, area.right + 1);
            if (m_gridImage->SetActiveArea(area) || m_gridImage->SetActiveArea(m_gridImage->TotalArea())) {
                m_gridImage->SetIVs(kEmptyCell);
                m_gridImage->ResetActiveArea();
            }
        }
        static_cast<void>(cell->SetState0(0, 0));
    }
    if (Visible() && m_grid)
        static_cast<void>(m_grid->Invalidated(0));
    return kErrNone;
}

// The caller owns the returned image and must delete it. Without an open collection, or when
// loading fails, the result is null.
CImage* CObjMatPresets::LoadThumbnail_(int32_t identity)
{
    if (!m_collection)
        return nullptr;
    CImParms parms(true);
    parms.SetReference(CResRef(PresetKind(m_kind).thumbnailType, identity));
    CImage* image = nullptr;
    const CImCreation creation(
        m_collection, uint32_t(m_previewRect.Width()), uint32_t(m_previewRect.Height()));
    if (LoadImageFromResource(image, creation, parms) != kErrNone)
        return nullptr;
    return image;
}

int32_t CObjMatPresets::DrawThumbnail(uint32_t cell)
{
    CElement* element = Cell(cell);
    if (!element || !m_gridImage)
        return kErrNone;
    const CiRect location = element->Location();
    // Takes the cell's top left corner but the preview's size, the size in which LoadThumbnail_
    // asks for the image.
    const CiRect area(location.top, location.left, location.top + m_previewRect.Height(),
        location.left + m_previewRect.Width());
    if (!m_gridImage->SetActiveArea(area))
        return kErrNone;
    int32_t identity = 0;
    int32_t mark = 0;
    if (!PresetAt(cell + m_firstVisible, identity, mark)) {
        m_gridImage->SetIVs(kPastLast);
    } else if (CImage* thumbnail = LoadThumbnail_(identity)) {
        // A thumbnail that loads but cannot be copied is treated like a missing one.
        if (!m_gridImage->Resample(thumbnail, CImage::kNearest))
            m_gridImage->SetIVs(kNoThumbnail);
        delete thumbnail;
    } else {
        m_gridImage->SetIVs(kNoThumbnail);
    }
    // Every path that set the active area ends here; left in place, it would confine later drawing
    // in the grid image to this cell.
    m_gridImage->ResetActiveArea();
    return kErrNone;
}
