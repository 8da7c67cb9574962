// Set-up of elements from their 'elem' records, children from 'eset' sets, the separate resource
// file of the children and the symbol reference table.
#include "framework/elements/ConstructR.h"
#include "framework/elements/ElHider.h"
#include "framework/elements/ElRegistrar.h"
#include "framework/elements/ElRegistry.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/Element.h"
#include "framework/elements/ElementKind.h"
#include "framework/elements/ElementRecord.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/FragmentSys.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/ResourceTypes.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SpoolSys.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"

#include <cstring>
#include <string>
#include <vector>

// Ties the element resource type to RegistryP, so that a set entry of that type makes a plain
// CElement when ConstructFromRes runs it through the registry.
CElRegistrar CElement::sregistrar(intptr_t(kCElementResType), &CElement::RegistryP);

namespace {

// Procedures a symbol reference table names, by index; index 3 is not read.
constexpr uint32_t kSymbolSlots = 7;

using SOwnRef = CElementRecord::SOwnRef;

int32_t ReadElementRecord(
    CResourceEnv& env, int32_t number, const char* name, std::vector<char>& rec, SOwnRef& own)
{
    // Filled in with what was asked for, so that own is still usable if ReadResource finds no
    // entry to take the real number and name from.
    own.number = number;
    own.name = name ? name : "";
    const CResRef ref = name ? CResRef(kCElementResType, name) : CResRef(kCElementResType, number);
    return CElementRecord::ReadResource(env, ref, CElementRecord::kSize, &CElementRecord::StorageP, rec, own);
}

// A child file is a bare name beside the parent's file or a "|" path inside the framework's
// folders; neither may climb with "..".
bool SafeChildFile(const std::string& file)
{
    if (file.empty())
        return false;
    const bool universal = file[0] == '|';
    // Without the leading bar, any separator is refused, which leaves only names in the same
    // folder.
    if (!universal && (file.find('/') != std::string::npos || file.find('\\') != std::string::npos))
        return false;
    size_t at = universal ? 1 : 0;
    // Tests each part between separators as a whole: "|a/../b" gives "a" and then "..", and is
    // refused, while a part such as "a..b" passes. With a separator at the end the last part is
    // empty and at equals the size, which compare still accepts.
    while (at <= file.size()) {
        size_t end = file.find_first_of("|/\\", at);
        if (end == std::string::npos)
            end = file.size();
        if (file.compare(at, end - at, "..") == 0)
            return false;
        at = end + 1;
    }
    return true;
}

// The number and name a flagged reference names: the record's fields, or the element's own
// resource with the own flag. byName null means by number.
struct SRef {
    int32_t number = 0;
    // Borrowed from the strings given to PickRef, which have to outlive the reference.
    const char* name = nullptr;
};

// Callers use the name when it is not null and the number otherwise. An own reference by name
// falls back to the number when the resource has no name: own number 12 with an empty name gives
// 12 and null.
SRef PickRef(const char* rec, uint32_t numberAt, const std::string& fieldName, const SOwnRef& own,
    bool byName, bool ownRef)
{
    SRef ref;
    if (ownRef) {
        ref.number = own.number;
        ref.name = byName && !own.name.empty() ? own.name.c_str() : nullptr;
    } else {
        ref.number = CElementRecord::Word(rec, numberAt);
        ref.name = byName ? fieldName.c_str() : nullptr;
    }
    return ref;
}

bool Bit(uint32_t flags, uint32_t bit)
{
    return (flags & bit) != 0;
}

} // namespace

// Makes the element over from its record. The record is read before anything is changed, so a
// failed read leaves the element as it was. A later failure returns at once without undoing the
// steps already taken, and the element stays hidden, since Show comes last.
int32_t CElement::SetupFromRes(CResourceEnv* env, int32_t number, const char* name)
{
    if (!env)
        return kErrParam;
    std::vector<char> bytes;
    SOwnRef own;
    if (const int32_t r = ReadElementRecord(*env, number, name, bytes, own); r != kErrNone)
        return r;
    const char* rec = bytes.data();
    // ConstructDescendents reads the record again from these two, so the environment must still be
    // there when it is called. Only the number is kept, even for a set-up by name; it is the one
    // found in the resource's entry.
    static_cast<void>(SetLastSetupResEnv(env));
    static_cast<void>(SetLastSetupId(own.number));

    // The old children go before the separate resource environment they may have been made from.
    // Clearing that environment also matters for a record without a child file, whose children
    // would otherwise be looked up in the previous file.
    static_cast<void>(DestroyDescendents());
    SetDescendencyRes_(nullptr);
    static_cast<void>(ResetPositioner(1));
    static_cast<void>(Hide(0));

    // Text fields are used up to their ends whatever the file holds.
    const std::string ownName = CElementRecord::Text(rec, CElementRecord::kName, CElementRecord::kNameBytes);
    const std::string cls = CElementRecord::Text(rec, CElementRecord::kClass, CElementRecord::kNameBytes);
    const std::string group = CElementRecord::Text(rec, CElementRecord::kGroup, CElementRecord::kNameBytes);
    // A record with an empty name field takes the name of its resource.
    static_cast<void>(SetName(ownName.empty() ? own.name.c_str() : ownName.c_str()));
    static_cast<void>(SetClass(cls.c_str()));
    static_cast<void>(SetGroup(group.c_str()));
    for (int k = 0; k < 4; ++k)
        SetUserData(EUserData(k), CElementRecord::Word(rec, CElementRecord::kUser + 4 * k));

    const auto word = [rec](uint32_t at) { return CElementRecord::Word(rec, at); };
    const auto real = [rec](uint32_t at) { return CElementRecord::Float(rec, at); };
    const CiRect location(word(CElementRecord::kLocation), word(CElementRecord::kLocation + 4),
        word(CElementRecord::kLocation + 8), word(CElementRecord::kLocation + 12));
    const auto flags = uint32_t(word(CElementRecord::kFlags));
    const auto linkFlags = uint32_t(word(CElementRecord::kLinkFlags));
    static_cast<void>(SetLocation_d(0, location, 0));
    static_cast<void>(SetOptions(uint32_t(word(CElementRecord::kOptions)), 0));
    static_cast<void>(SetPositioning(
        C2Vector(real(CElementRecord::kPositioning), real(CElementRecord::kPositioning + 4)), 0));
    static_cast<void>(
        SetScaling(C2Vector(real(CElementRecord::kScaling), real(CElementRecord::kScaling + 4)), 0));
    static_cast<void>(
        SetOrigin(C2iVector(word(CElementRecord::kOrigin), word(CElementRecord::kOrigin + 4)), 0));
    static_cast<void>(
        SetOriginMap(C2Vector(real(CElementRecord::kOriginMap), real(CElementRecord::kOriginMap + 4)), 0));
    static_cast<void>(
        SetPhDelta(C2iVector(word(CElementRecord::kPhDeltaUpper), word(CElementRecord::kPhDeltaUpper + 4)),
            C2iVector(word(CElementRecord::kPhDeltaLower), word(CElementRecord::kPhDeltaLower + 4)), 0));
    // Set once more now that options, positioning, scaling, origin and deltas hold this record's
    // values, so that nothing is worked out from the earlier ones.
    static_cast<void>(SetLocation(location, 0));
    static_cast<void>(SetRelativePriority(word(CElementRecord::kRelativePriority), 0));
    SetWantedWord(uint32_t(word(CElementRecord::kWanted)));

    static_cast<void>(SetBlitterOpt(Bit(flags, CElementRecord::kBlitterOpt), 0));
    // The record has no bit for this setting, so a set-up always turns it off.
    static_cast<void>(SetBlitterDirect(0, 0));
    if (Bit(flags, CElementRecord::kBlitter))
        static_cast<void>(EnableBlitter(0));
    else
        static_cast<void>(DisableBlitter(0));
    if (Bit(flags, CElementRecord::kActive))
        static_cast<void>(Activate(0));
    else
        static_cast<void>(Deactivate(0));
    SetHitOnButton(Bit(flags, CElementRecord::kHitOnButton));
    SetHitOnKey(Bit(flags, CElementRecord::kHitOnKey));
    SetHitOnPointer(Bit(flags, CElementRecord::kHitOnPointer));
    SetHitOnCustom(Bit(flags, CElementRecord::kHitOnCustom));
    SetInvisibleBeats(Bit(flags, CElementRecord::kInvisibleBeats));
    SetPhysicalHits(Bit(flags, CElementRecord::kPhysicalHits));
    SetContainerMode(Bit(flags, CElementRecord::kContainerMode));

    // A child file field without its NUL reads as 64 characters and is refused before anything
    // opens, as is a path that leaves the parent's folder.
    const std::string childFile
        = CElementRecord::Text(rec, CElementRecord::kChildFile, CElementRecord::kChildFileBytes);
    if (!childFile.empty()) {
        if (childFile.size() > CElementRecord::kChildFileBytes - 1 || !SafeChildFile(childFile))
            return kErrParam;
        // The child file has to be open before the set is read further down, because the set comes
        // from it.
        if (const int32_t r = SetupDescendencyResEnv(env, childFile.c_str()); r != kErrNone)
            return r;
    }
    // Only the child set is looked up here. The link, the positioner and the symbol table stay
    // with env, even when the children have a file of their own.
    CResourceEnv* childEnv = DescendencyRes() ? DescendencyRes() : env;

    if (Bit(linkFlags, CElementRecord::kHasLink)) {
        const std::string list
            = CElementRecord::Text(rec, CElementRecord::kLinkName, CElementRecord::kNameBytes);
        // With the own-reference bit the record's number and name fields are ignored, and the
        // element's own resource number or name is used for the link instead.
        const SRef ref = PickRef(rec, CElementRecord::kLinkNumber, list, own,
            Bit(linkFlags, CElementRecord::kLinkByName), Bit(linkFlags, CElementRecord::kLinkOwnReference));
        const auto index = uint32_t(word(CElementRecord::kLinkIndex));
        const int32_t r = ref.name ? SetLink(env, ref.name, index, 0) : SetLink(env, ref.number, index, 0);
        if (r != kErrNone)
            return r;
    }
    if (Bit(flags, CElementRecord::kHasPositioner)) {
        const std::string field
            = CElementRecord::Text(rec, CElementRecord::kPositionerName, CElementRecord::kNameBytes);
        const SRef ref = PickRef(rec, CElementRecord::kPositionerNumber, field, own,
            Bit(flags, CElementRecord::kPositionerByName),
            Bit(flags, CElementRecord::kPositionerOwnReference));
        const int32_t r = ref.name ? SetPositioner(env, ref.name, 1) : SetPositioner(env, ref.number, 1);
        if (r != kErrNone)
            return r;
        // The location was first set with no positioner in place, so it is applied again now that
        // there is one.
        if (const int32_t l = SetLocation(0); l != kErrNone)
            return l;
    }
    // Deferred children are left for a later call of ConstructDescendents, which does not look at
    // the defer bit and builds them regardless.
    if (Bit(flags, CElementRecord::kHasSet) && !Bit(flags, CElementRecord::kDeferChildren)) {
        const std::string field
            = CElementRecord::Text(rec, CElementRecord::kSetName, CElementRecord::kNameBytes);
        const SRef ref = PickRef(rec, CElementRecord::kSetNumber, field, own,
            Bit(flags, CElementRecord::kSetByName), Bit(flags, CElementRecord::kSetOwnReference));
        if (const int32_t r = CElRegistry::ConstructFromRes(this, childEnv, ref.number, ref.name);
            r != kErrNone)
            return r;
    }
    // The table is linked after the children exist, so the element's own procedures are not yet
    // replaced while the set is being built.
    if (Bit(flags, CElementRecord::kHasSymbols)) {
        const std::string field
            = CElementRecord::Text(rec, CElementRecord::kSymbolsName, CElementRecord::kNameBytes);
        const SRef ref = PickRef(rec, CElementRecord::kSymbolsNumber, field, own,
            Bit(flags, CElementRecord::kSymbolsByName), Bit(flags, CElementRecord::kSymbolsOwnReference));
        if (const int32_t r = LinkSymbolReferenceTable(env, ref.number, ref.name); r != kErrNone)
            return r;
    }
    // Comes after the children, since the element is sized around them. The exclude bit is passed
    // inverted: the call asks whether the element's own area counts, the record whether it is left
    // out.
    if (Bit(flags, CElementRecord::kResize)) {
        const int32_t r = ResizeAroundDe(Bit(flags, CElementRecord::kResizePhysical),
            Bit(flags, CElementRecord::kResizeVisibleOnly), Bit(flags, CElementRecord::kResizeSetDeltas),
            !Bit(flags, CElementRecord::kResizeExcludeOwn), Bit(flags, CElementRecord::kResizeDeltasOnly), 0,
            C2iVector(0, 0), C2iVector(0, 0));
        if (r != kErrNone)
            return r;
    }
    // Four signed bytes rather than one word, which is why the record's flip leaves them alone. A
    // byte of 0xFF becomes the state -1.
    const char* states = rec + CElementRecord::kStates;
    static_cast<void>(SetState0(int8_t(states[0]), 0));
    static_cast<void>(SetState1(int8_t(states[1]), 0));
    static_cast<void>(SetState2(int8_t(states[2]), 0));
    static_cast<void>(SetState3(int8_t(states[3]), 0));
    // The element becomes visible only when everything above has succeeded.
    if (Bit(flags, CElementRecord::kShow))
        static_cast<void>(Show(0));
    return kErrNone;
}

int32_t CElement::CreateFromRes(CElement*& element, CResourceEnv* env, int32_t number)
{
    return elementkind::CreateFromRes(element, env, number);
}

int32_t CElement::CreateFromRes(CElement*& element, CResourceEnv* env, const char* name)
{
    return elementkind::CreateFromRes(element, env, name);
}

// Builds the children again from the record of the last set-up. With destroyFirst the old children
// go before anything else is tested, so an element that was never set up, or whose record names no
// set, ends up without children and still answers kErrNone. Without it the new children join the
// present ones.
int32_t CElement::ConstructDescendents(uint8_t destroyFirst, uint8_t resize)
{
    if (destroyFirst)
        static_cast<void>(DestroyDescendents());
    CResourceEnv* env = nullptr;
    if (LastSetupResEnv(env) != kErrNone || !env)
        return kErrNone;
    // Lives until the method returns, so it spans the building of the children and the resize.
    const CElHider hider(this, 1);
    int32_t number = 0;
    static_cast<void>(LastSetupId(number));
    std::vector<char> bytes;
    SOwnRef own;
    if (const int32_t r = ReadElementRecord(*env, number, nullptr, bytes, own); r != kErrNone)
        return r;
    const char* rec = bytes.data();
    const auto flags = uint32_t(CElementRecord::Word(rec, CElementRecord::kFlags));
    if (!Bit(flags, CElementRecord::kHasSet))
        return kErrNone;
    const std::string field = CElementRecord::Text(rec, CElementRecord::kSetName, CElementRecord::kNameBytes);
    const SRef ref = PickRef(rec, CElementRecord::kSetNumber, field, own,
        Bit(flags, CElementRecord::kSetByName), Bit(flags, CElementRecord::kSetOwnReference));
    // The file opened by the last set-up is used again; it is not reopened from the record's child
    // file field.
    CResourceEnv* childEnv = DescendencyRes() ? DescendencyRes() : env;
    if (const int32_t r = CElRegistry::ConstructFromRes(this, childEnv, ref.number, ref.name); r != kErrNone)
        return r;
    if (resize && Bit(flags, CElementRecord::kResize))
        return ResizeAroundDe(Bit(flags, CElementRecord::kResizePhysical),
            Bit(flags, CElementRecord::kResizeVisibleOnly), Bit(flags, CElementRecord::kResizeSetDeltas),
            !Bit(flags, CElementRecord::kResizeExcludeOwn), Bit(flags, CElementRecord::kResizeDeltasOnly), 1,
            C2iVector(0, 0), C2iVector(0, 0));
    return kErrNone;
}

// Opens the separate resource file for the children, for reading only. A name starting with a bar
// goes through ConstructRel; any other is opened by way of env, the parent's environment. An
// earlier environment is replaced only once the new one has opened, so a failure leaves it in
// place.
int32_t CElement::SetupDescendencyResEnv(CResourceEnv* env, const char* fileName)
{
    if (!env || !fileName)
        return err_ = kErrParam;
    CResourceEnv* opened = nullptr;
    const int32_t r = fileName[0] == '|'
        ? CResourceEnv::ConstructRel(opened, fileName, CFile::kPermRead, CResourceEnv::kDfFormat, nullptr,
            nullptr, nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
            CSpoolSys::kDefaultRecoveryPriority, true)
        : env->ConstructSimilar(opened, fileName, CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr,
            nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
            CSpoolSys::kDefaultRecoveryPriority, true);
    if (r != kErrNone) {
        // The open call may have filled in the pointer before failing. Deleting null does nothing,
        // so both cases are covered.
        delete opened;
        return err_ = r;
    }
    SetDescendencyRes_(opened);
    return kErrNone;
}

// Reads a table of symbol names and installs the procedures they resolve to as the element's
// handlers. The position in the table decides which handler is meant. An error part way leaves the
// handlers already installed in place.
int32_t CElement::LinkSymbolReferenceTable(CResourceEnv* env, int32_t number, const char* name)
{
    CFragmentSys* fragments = CApplCore::appl_ ? CApplCore::appl_->FragmentSys() : nullptr;
    if (!fragments)
        return kErrNoFragmentSys;
    if (!env)
        return kErrParam;
    CIxText table(*env, number, name, CIxText::kNoIndex);
    if (table.Result() != kErrNone)
        return table.Result();
    // Kept for the rest of the method, because the loop reads the table's texts.
    const CIxTxHolder hold(&table, true);
    if (hold.Result() != kErrNone)
        return hold.Result();
    // Indexed like the table. The 0 at index 3 only keeps the later kinds in their places; the
    // loop skips it.
    static constexpr int32_t kinds[kSymbolSlots]
        = {int32_t(FourCharCode("e_bu")), int32_t(FourCharCode("e_ke")), int32_t(FourCharCode("e_po")), 0,
            int32_t(FourCharCode("e_he")), int32_t(FourCharCode("e_cu")), int32_t(FourCharCode("e_rn"))};
    // Entries past the seventh are ignored, and a shorter table leaves the remaining handlers
    // untouched: with two entries only the key and button handlers can change.
    const uint32_t count = std::min(table.Entries(), kSymbolSlots);
    // The decrement sits in the test, so three entries are visited as 2, 1, 0 and an empty table
    // not at all, without the unsigned counter wrapping inside the loop.
    for (uint32_t k = count; k-- > 0;) {
        if (k == 3)
            continue;
        char* symbol = nullptr;
        const int32_t r = CFragmentSys::ResolveFromSRT(symbol, table.Text(k), kinds[k], fragments);
        if (r != kErrNone && r != kErrNotHandled)
            return r;
        // A symbol that resolves to null leaves the present handler alone. After kErrNotHandled
        // the setter still runs, with null unless the call wrote a symbol.
        if (r == kErrNone && !symbol)
            continue;
        switch (k) {
        case 0:
            // The cast is unchecked here and in the cases below: a procedure named in the table
            // must have exactly the signature of its slot.
            SetButton(reinterpret_cast<FButton>(symbol));
            break;
        case 1:
            SetKey(reinterpret_cast<FKey>(symbol));
            break;
        case 2:
            SetPointer(reinterpret_cast<FPointer>(symbol));
            break;
        case 4:
            SetHeartbeat(reinterpret_cast<FHeartbeat>(symbol));
            break;
        case 5:
            SetCustom(reinterpret_cast<FCustom>(symbol));
            break;
        // Only index 6, the render procedure that Render_ calls, can arrive here.
        default:
            SetRender(reinterpret_cast<FRender>(symbol));
            break;
        }
    }
    return kErrNone;
}

int32_t CElement::RegistryP(intptr_t, const CCFEntryParms* parms, CCFEntryData*)
{
    return elementkind::RegistryP<CElement>(parms, kCElementResType);
}

// Makes one child for each entry of a set and adds it to parent. An error ends the loop and is
// returned, but children added before it stay: if the third of five entries fails, the first two
// remain attached.
int32_t CElRegistry::ConstructFromRes(CElement* parent, CResourceEnv* env, int32_t number, const char* name)
{
    if (!env)
        return kErrParam;
    const CResRef ref = name ? CResRef(kCElRegistryResType, name) : CResRef(kCElRegistryResType, number);
    std::vector<char> set;
    SOwnRef own;
    // Size 0 accepts any stored size, as sets vary in length; CElSetRecord::StorageP does the
    // checking.
    if (const int32_t r = CElementRecord::ReadResource(*env, ref, 0, &CElSetRecord::StorageP, set, own);
        r != kErrNone)
        return r;
    if (set.size() < CElSetRecord::kHeaderSize)
        return kErrInvalidFormat;
    uint32_t count = 0;
    // Already in native order, and matched exactly to the block's size by the storage procedure,
    // so every entry below count lies inside set. Entry 2, for example, starts at 76 + 2 x 80 =
    // 236.
    std::memcpy(&count, set.data() + CElSetRecord::kCount, 4);
    CProgress progress(count);
    int32_t result = kErrNone;
    for (uint32_t i = 0; i < count && result == kErrNone; ++i) {
        // The entry's texts end within their fields whatever the file holds.
        char entry[CElSetRecord::kEntrySize];
        // The entry is copied so that the closing NULs can be written without changing set. They
        // leave at most 15 characters for the kind and 31 for the name.
        std::memcpy(entry, set.data() + CElSetRecord::kHeaderSize + size_t(i) * CElSetRecord::kEntrySize,
            sizeof entry);
        entry[CElSetRecord::kKind + CElSetRecord::kKindBytes - 1] = '\0';
        entry[CElSetRecord::kName + CElSetRecord::kNameBytes - 1] = '\0';
        const auto word = [&entry](uint32_t at) { return CElementRecord::Word(entry, at); };
        CConstructR record(env, entry, word(CElSetRecord::kNumber), entry + CElSetRecord::kName,
            (uint32_t(word(CElSetRecord::kEntryFlags)) & CElSetRecord::kByName) ? 1 : 0, parent);
        // RegistryP accepts only a class and value of 0 and takes the address of record from the
        // third argument. The new element and its result come back through record, which therefore
        // has to outlive Execute.
        const CCFEntryParms parms(0, 0, intptr_t(&record));
        if (Registry().Execute(&parms) == 0)
            return kErrNone;
        result = record.Result();
        CElement* made = record.Element();
        // The record also carries parent, so an element may come back already attached; the test
        // on its parent keeps it from being added twice.
        if (result == kErrNone && parent && made && !made->Parent()) {
            CApplCore* appl = CApplCore::appl_;
            result = parent->AddDescendent(made, word(CElSetRecord::kPriority), word(CElSetRecord::kUser),
                nullptr, CExSysCreation(appl ? appl->SpObjectsEnv() : nullptr, CDynParms(0, 32)));
            // A child that cannot be added has no owner: it goes at once.
            if (result != kErrNone)
                delete made;
        }
        static_cast<void>(progress.Advance(nullptr, 1));
    }
    return result;
}
