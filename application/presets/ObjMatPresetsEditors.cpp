// The presets the editors take: the texture preset menu (one submenu per texture collection of the
// current texture folder), a random texture preset, and the answer to an editor that opened the
// palette.
#include "application/presets/ObjMatPresets.h"

#include "application/files/PresetDescription.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/texture/3dTexture.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/scene/storage/ResourceBlock.h"
#include "application/shell/DocWindow.h"
#include "application/ui/Menu.h"
#include "application/ui/MenuItemTable.h"
#include "application/ui/MenuTracking.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/Subscriber.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"

#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kRecordUndo = "record undo";
constexpr const char* kPaletteGroup = "objmatpresets";
constexpr size_t kItemText = 31;

// Shared by all palettes and never null, so PickTextureFromMenu calls it without a check.
CObjMatPresets::FMenuTracker gTracker = &TrackMenuAndSubmenus;

// The kind is textures for the scope.
class CKindScope {
public:
    // Remembers the kind before switching; the destructor puts it back on every way out of the
    // scope, error returns included.
    explicit CKindScope(CObjMatPresets& palette)
        : m_palette(palette)
        , m_saved(palette.Kind())
    {
        m_palette.SetKind(kTexturePresets);
    }
    // A copy would restore the kind a second time, possibly after someone else had changed it.
    CKindScope(const CKindScope&) = delete;
    CKindScope& operator=(const CKindScope&) = delete;
    ~CKindScope() { m_palette.SetKind(m_saved); }

private:
    CObjMatPresets& m_palette;
    int32_t m_saved;
};

// The name a texture preset is listed under: at most 63 characters, the first in upper case, cut to
// what a menu item holds.
std::string ListedName(const std::string& name)
{
    std::string listed = name.substr(0, 63);
    if (!listed.empty())
        listed[0] = char(std::toupper(uint8_t(listed[0])));
    return listed.substr(0, kItemText);
}

// The file's name without its extension, cut to what a menu item holds.
std::string CollectionTitle(const char* path)
{
    std::string name(path ? path : "");
    // The folders are removed before the extension, so that a dot in a folder name is not taken
    // for one: "a.b/Wood" gives "Wood". Only the last dot counts, so "Wood.old.tex" gives
    // "Wood.old".
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name = name.substr(0, dot);
    return name.substr(0, kItemText);
}

// The description name of the identity in env; false when it has none.
bool DescriptionName(CResourceEnv* env, int32_t identity, std::string& name)
{
    CPresetDescription description {CSuCreation(env, 0)};
    // On failure name keeps what it held, since it is written only after a successful read.
    if (ReadResourceBlock(env, &description, CResRef(PresetKind(kTexturePresets).descriptionType, identity))
        != kErrNone)
        return false;
    name = description.Name();
    return true;
}

// Reads the preset of the identity from env into texture, named after its description; reading
// errors are not reported.
void ReadTextureInto(CResourceEnv* env, int32_t identity, C3dTexture& texture)
{
    CSubscriber block(CSuCreation(env, 0));
    if (!block.IsValid())
        return;
    // From here on the texture is changed even if the read fails; only an invalid block above
    // leaves it as it was. The name is set separately from the result of the read.
    texture.SetDefaults();
    if (texture.ReadResource(env, block, identity) == kErrNone)
        texture.UpdateComponents(true);
    std::string name;
    if (DescriptionName(env, identity, name) && !name.empty())
        texture.SetName(name.c_str());
}

} // namespace

// Replaces the tracker for all palettes; null brings back the standard one.
void CObjMatPresets::SetMenuTracker(FMenuTracker tracker)
{
    gTracker = tracker ? tracker : &TrackMenuAndSubmenus;
}

int32_t CObjMatPresets::ClearTextureMenus()
{
    // Set before anything is removed, so a failure here or later in BuildTextureMenus leaves the
    // menus marked stale. Only a build that reaches its end clears the mark.
    m_textureMenuStale = true;
    for (STxtMenu& entry : m_textureSubmenus)
        delete entry.menu;
    m_textureSubmenus.clear();
    // The main menu is emptied but kept, and BuildTextureMenus fills it again.
    if (m_textureMenu && !m_textureMenu->RemoveAllItems())
        return kErrMemory;
    return kErrNone;
}

// Rescans the folders, drops the old submenus, and makes one submenu for each collection found.
// The main menu is created only the first time.
int32_t CObjMatPresets::BuildTextureMenus()
{
    const CPointerBusy busy;
    CSpoolSys* spool = CApplCore::appl_ ? CApplCore::appl_->SpoolEnv() : nullptr;
    if (!spool)
        return kErrMemory;
    {
        // The scan has to look for texture presets whatever kind the palette shows. It comes
        // before the clearing, so a failed scan leaves the present menus in place.
        const CKindScope textures(*this);
        if (const int32_t r = ScanPresetFolders(); r != kErrNone)
            return r;
    }
    if (const int32_t r = ClearTextureMenus(); r != kErrNone)
        return r;
    if (!m_textureMenu) {
        if (PoolCreate(m_textureMenu, CMenuCreation(spool, CDynParms(0, 1))) != kErrNone
            || !m_textureMenu->IsValid()) {
            delete m_textureMenu;
            // Null again, so that the next build makes another attempt and no other method meets a
            // dead menu.
            m_textureMenu = nullptr;
            return kErrMemory;
        }
        m_textureMenu->m_tag = kTextureMenu;
        m_textureMenu->m_menuFlags = CMenu::kMenuScrollingOnly;
        if (const int32_t r = m_textureMenu->Build(); r != kErrNone)
            return r;
        if (const int32_t r = m_textureMenu->AttachToMenuBar(DestWindow()); r != kErrNone)
            return r;
    }
    // The collections of the texture folder, copied: opening one rescans nothing, but stays safe.
    std::vector<FSSpec> files;
    for (uint32_t i = 0; i < m_collections.Count(); ++i)
        files.push_back(m_collections[i]);
    for (uint32_t n = 0; n < files.size(); ++n) {
        CMenu* submenu = nullptr;
        if (PoolCreate(submenu, CMenuCreation(spool, CDynParms(0, 1))) != kErrNone || !submenu->IsValid()) {
            delete submenu;
            return kErrMemory;
        }
        // Listed as soon as it is valid, so that ClearTextureMenus deletes it even if a later step
        // fails. The file is kept beside it for PickTextureFromMenu to open.
        m_textureSubmenus.push_back(STxtMenu {submenu, files[n]});
        // Counted from 1 and equal to the command of the main menu's item below: the third file, n
        // = 2, gets 3 in both places.
        submenu->m_tag = int32_t(n + 1);
        submenu->m_menuFlags = CMenu::kMenuScrollingOnly;
        if (const int32_t r = submenu->Build(); r != kErrNone)
            return r;
        if (const int32_t r = submenu->AttachToMenuBar(DestWindow()); r != kErrNone)
            return r;
        // Collected while the collection is open and added to the submenu after it is closed. A
        // collection that cannot be opened yields an empty submenu, not an error.
        std::vector<CMenuItem> items;
        {
            const CKindScope textures(*this);
            if (OpenCollection(&files[n], false, CFile::kPermRead) == kErrNone && m_collection) {
                for (uint32_t i = 0; i < PresetCount(); ++i) {
                    int32_t identity = 0;
                    int32_t mark = 0;
                    std::string name;
                    // Presets without a readable description are left out. The identity serves as
                    // the item's command, so the preset can still be found after the items have
                    // been sorted by text.
                    if (PresetAt(i, identity, mark) && DescriptionName(m_collection, identity, name))
                        items.emplace_back(ListedName(name).c_str(), uint32_t(identity), 0, 0);
                }
            }
            static_cast<void>(CloseCollection());
        }
        for (const CMenuItem& item : items)
            if (!submenu->AppendItem(item))
                return kErrMemory;
        if (!submenu->Sort(&CompareItemTexts))
            return kErrMemory;
        const std::string title = CollectionTitle(files[n].name);
        if (!m_textureMenu->AppendItem(CMenuItem(title.c_str(), n + 1, 0, 0)))
            return kErrMemory;
        m_textureMenu->ScrollingMenu().AttachSubmenu(
            m_textureMenu->ItemPosition(n + 1), &submenu->ScrollingMenu());
    }
    m_textureMenuStale = false;
    return kErrNone;
}

// Returns kErrNone when nothing was chosen and kUITaken once a choice was made, even if that
// choice leads to no preset. The two output values are optional and are written only after a
// choice.
int32_t CObjMatPresets::PickTextureFromMenu(
    const C2iVector& at, intptr_t window, CMenu** chosenMenu, int32_t* chosenPosition)
{
    if (!m_textureMenu || !m_texture)
        return kErrNone;
    std::vector<CMenu*> submenus;
    for (const STxtMenu& entry : m_textureSubmenus)
        submenus.push_back(entry.menu);
    CMenu* chosen = nullptr;
    int32_t position = 0;
    if (!gTracker(*m_textureMenu, submenus.data(), uint32_t(submenus.size()), at, window, chosen, position)
        || position <= 0 || !chosen)
        return kErrNone;
    if (chosenMenu)
        *chosenMenu = chosen;
    if (chosenPosition)
        *chosenPosition = position;
    const STxtMenu* entry = nullptr;
    // The tracker reports a menu, not a file, so the menu pointer is what leads back to the
    // collection.
    for (const STxtMenu& candidate : m_textureSubmenus)
        if (candidate.menu == chosen)
            entry = &candidate;
    if (!entry)
        return kUITaken;
    uint32_t identity = 0;
    // Turns the position, which depends on the sorting, into the preset identity that
    // BuildTextureMenus stored as the command.
    if (!chosen->CommandAt(identity, position))
        return kUITaken;
    const CFileSp path(entry->file);
    // The file is opened for reading in an environment of its own, apart from m_collection, and is
    // used only until this method returns.
    CResourceEnv env(
        path, CFile::kPermRead, CResourceEnv::kDfFormat, CResourceEnv::kDfCreator, CResourceEnv::kDfType);
    // An invalid environment may carry no error code; damaged media is reported then, so that the
    // failure does not look like success.
    if (!env.IsValid())
        return env.ResResult() != kErrNone ? env.ResResult() : kErrDamagedMedia;
    ReadTextureInto(&env, int32_t(identity), *m_texture);
    return kUITaken;
}

int32_t CObjMatPresets::LoadRandomTexture(C3dTexture& texture)
{
    // Has to be read before the scope below, which changes m_kind to textures.
    const bool onTextures = m_kind == kTexturePresets;
    const CKindScope textures(*this);
    // The scan is needed when nothing is listed or the listing may be another kind's.
    if (m_collections.Count() == 0 || !onTextures)
        if (const int32_t r = ScanPresetFolders(); r != kErrNone)
            return r;
    if (const int32_t r = OpenCollection(false, CFile::kPermRead); r != kErrNone)
        return r;
    const uint32_t count = PresetCount();
    if (m_collection && count > 0) {
        // Scales a 32-bit random number to 0 up to count - 1 without a division. With 10 presets,
        // 0x80000000 gives 5 and the largest value gives 9. The product needs 64 bits, or its
        // upper part would be lost.
        const uint32_t position
            = uint32_t((uint64_t(CRandom::uint32_(CRandom::globalseed_())) * count) >> 32);
        int32_t identity = 0;
        int32_t mark = 0;
        if (PresetAt(position, identity, mark))
            ReadTextureInto(m_collection, identity, texture);
    }
    // With no presets the texture stays unchanged, and the result is then just that of closing.
    return CloseCollection();
}

// Answers the waiting editor once: an undo request, then the change of its material, then the
// reply. Returns false if no editor is waiting, and true otherwise, even when there was no
// material to copy.
bool CObjMatPresets::ApplyToEditor(bool flag)
{
    if (!m_editorName || !*m_editorName)
        return false;
    CUICmFunction* cf = CmdFunction();
    CUIMessage recordUndo(CUIMessage::kCommand, kRecordUndo, nullptr, m_editorName, CUIMessage::kBroadcast);
    recordUndo.m_data[0] = 1;
    // Must go out before the copy below, while the editor's material still has its old values.
    // Without a command function the messages are dropped, but the material is still copied.
    if (cf)
        static_cast<void>(cf->Broadcast(recordUndo));
    if (m_editorObject && m_material) {
        CTelmo3dDocument* document = m_docWindow ? &m_docWindow->Document() : nullptr;
        if (document && document->Clock().AutoKey()) {
            bool keyed = false;
            if (m_editorObject->CopyFromAtTime(*m_material, document->Clock().CurrentTime(), keyed)
                    == kErrNone
                && keyed)
                m_docWindow->PostAddedKey();
        } else {
            static_cast<void>(m_editorObject->CopyFrom(*m_material));
        }
    }
    if (m_editorResult)
        *m_editorResult = 1;
    CUIMessage answer(CUIMessage::kCommand, m_editorName, nullptr, kPaletteGroup, CUIMessage::kBroadcast);
    answer.m_data[0] = 1;
    answer.m_data[1] = flag ? 1 : 0;
    // Forgotten after the answer has been built from it but before it is sent, so a receiver that
    // calls back into this method finds no editor waiting.
    m_editorName = nullptr;
    if (cf)
        static_cast<void>(cf->Broadcast(answer));
    return true;
}
