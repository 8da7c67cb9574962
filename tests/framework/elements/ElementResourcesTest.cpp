// Element trees from 'elem' and 'eset' records, host canvases from 'hoca' records, written as
// typed manifests by the resource tool's library.
#include "framework/elements/ConstructR.h"
#include "framework/elements/ElRegistry.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/Element.h"
#include "framework/elements/ElementRecord.h"
#include "framework/elements/HoCanvas.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/PoElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/PlatformData.h"
#include "tests/framework/elements/RenderProbes.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/framework/spool/BuiltResourceFile.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tools/restool/Manifest.h"
#include "tools/restool/ResBuild.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using probes::CSpoolScope;

namespace {

class ElementResources : public testing::Test {
protected:
    // Builds the manifest into a file of the scratch folder and opens it for reading.
    std::unique_ptr<CResourceEnv> Build(const std::string& manifest)
    {
        CManifest parsed;
        std::string error;
        EXPECT_TRUE(parsed.Parse(manifest, "m.manifest", folder.Path(), error)) << error;
        const std::string path = folder.Path() + "/r" + std::to_string(++m_files) + ".dat";
        EXPECT_TRUE(BuildResourceFile(parsed, path, error)) << error;
        return CBuiltResourceFile::Open(path);
    }

    static std::string Names(CElement* parent)
    {
        std::string out;
        CElSystem* system = parent->Descendency();
        for (uint32_t i = 0; system && i < system->Count(); ++i) {
            CElement* child = nullptr;
            if (system->Element(i, child) == 0 && child)
                out += std::string(out.empty() ? "" : " ") + child->Name();
        }
        return out;
    }

    CSpoolScope spool;
    ScratchFolder folder;
    int m_files = 0;
};

const char* const kTree = R"(
elem 1 panel
    location 0 0 100 200
    flags 0x13
    set 1
end
eset 1 kids
    child elem id 2 priority 20 user 5
    child elem name "second" priority 30
end
elem 2 first
    location 10 10 20 20
    flags 0x3
end
elem 3 second
    name "two"
    location 30 30 40 40
    flags 0x2
end
)";

} // namespace

TEST_F(ElementResources, RecordsOfAnotherSizeOrVersionAreRefused)
{
    auto env = Build(R"(
record elem 1 short
    fourcc elem
    fourcc 0100
    zero 463
end
record elem 2 long
    fourcc elem
    fourcc 0100
    zero 465
end
record elem 3 version
    fourcc elem
    fourcc 0101
    zero 464
end
)");
    for (int32_t number : {1, 2, 3}) {
        CElement* element = reinterpret_cast<CElement*>(1);
        EXPECT_EQ(CElement::CreateFromRes(element, env.get(), number), kErrInvalidFormat) << number;
        EXPECT_EQ(element, nullptr);
    }
    CElement* missing = nullptr;
    EXPECT_NE(CElement::CreateFromRes(missing, env.get(), 99), 0);
    EXPECT_EQ(missing, nullptr);
}

TEST_F(ElementResources, SetUpGivesNamesLocationAndVisibility)
{
    auto env = Build(kTree);
    CElement element(CElemCreate(CiRect(), 1, 1, 0));
    ASSERT_TRUE(element.Visible());
    // An empty name takes the resource's own.
    ASSERT_EQ(element.SetupFromRes(env.get(), 2, nullptr), 0);
    EXPECT_STREQ(element.Name(), "first");
    EXPECT_TRUE(element.Visible());
    EXPECT_EQ(element.Location(), CiRect(10, 10, 20, 20));
    EXPECT_EQ(element.RelativePriority(), 16);
    EXPECT_EQ(element.Scaling(), C2Vector(1.0f, 1.0f));
    int32_t id = 0;
    EXPECT_EQ(element.LastSetupId(id), 0);
    EXPECT_EQ(id, 2);
    // Without bit 0 the element ends hidden, though it was shown before.
    ASSERT_EQ(element.SetupFromRes(env.get(), "second"), 0);
    EXPECT_STREQ(element.Name(), "two");
    EXPECT_FALSE(element.Visible());
    EXPECT_EQ(element.LastSetupId(id), 0);
    EXPECT_EQ(id, 3);
}

TEST_F(ElementResources, ATreeFromRecordsEqualsOneBuiltInCode)
{
    auto env = Build(kTree);
    CElement* panel = nullptr;
    ASSERT_EQ(CElement::CreateFromRes(panel, env.get(), 1), 0);
    std::unique_ptr<CElement> owned(panel);
    EXPECT_TRUE(panel->Visible());
    EXPECT_EQ(Names(panel), "first two");

    CElement built(CElemCreate(CiRect(0, 0, 100, 200), 1, 1, 0, "panel"));
    auto* first = new CElement(CElemCreate(CiRect(10, 10, 20, 20), 1, 1, 0, "first"));
    auto* two = new CElement(CElemCreate(CiRect(30, 30, 40, 40), 0, 1, 0, "two"));
    ASSERT_EQ(built.AddDescendent(first, 20, 5), 0);
    ASSERT_EQ(built.AddDescendent(two, 30), 0);
    for (uint32_t i = 0; i < 2; ++i) {
        CElement* a = nullptr;
        CElement* b = nullptr;
        ASSERT_EQ(panel->Descendency()->Element(i, a), 0);
        ASSERT_EQ(built.Descendency()->Element(i, b), 0);
        EXPECT_STREQ(a->Name(), b->Name());
        EXPECT_EQ(a->Location(), b->Location());
        EXPECT_EQ(a->Visible(), b->Visible()) << a->Name();
        EXPECT_EQ(a->Active(), b->Active());
        EXPECT_EQ(a->WantedWord(), b->WantedWord());
        int32_t pa = 0;
        int32_t pb = 0;
        EXPECT_EQ(a->Priority(pa), 0);
        EXPECT_EQ(b->Priority(pb), 0);
        EXPECT_EQ(pa, pb);
    }
    // A second set-up destroys the children of the first before building its own.
    ASSERT_EQ(panel->SetupFromRes(env.get(), 1, nullptr), 0);
    EXPECT_EQ(Names(panel), "first two");
}

TEST_F(ElementResources, DeferredChildrenWaitForConstructDescendents)
{
    auto env = Build(R"(
elem 1 panel
    location 0 0 100 200
    flags 0x408813
    set 1
end
eset 1 kids
    child elem id 2 priority 20
end
elem 2 first
    location 10 10 20 20
    flags 0x3
end
)");
    CElement* panel = nullptr;
    ASSERT_EQ(CElement::CreateFromRes(panel, env.get(), 1), 0);
    std::unique_ptr<CElement> owned(panel);
    EXPECT_EQ(panel->Descendency(), nullptr);
    ASSERT_EQ(panel->ConstructDescendents(0, 1), 0);
    EXPECT_EQ(Names(panel), "first");
    // Bits 11 and 22: resized around the child alone.
    EXPECT_EQ(panel->Location(), CiRect(10, 10, 20, 20));
}

TEST_F(ElementResources, AnUnregisteredKindEndsTheSetKeepingTheChildrenMade)
{
    auto env = Build(R"(
elem 1 panel
    flags 0x13
    set 1
end
eset 1 kids
    child elem id 2 priority 20
    child nokind id 2 priority 30
    child elem id 2 priority 40
end
elem 2 first
    flags 0x3
end
)");
    CElement* panel = nullptr;
    ASSERT_EQ(CElement::CreateFromRes(panel, env.get(), 1), 0);
    std::unique_ptr<CElement> owned(panel);
    EXPECT_EQ(Names(panel), "first");
}

TEST_F(ElementResources, ChildFilesMustStayBesideTheParent)
{
    const std::string longName(64, 'a');
    for (const std::string& file : {longName, std::string("/etc/passwd"), std::string("../up.dat"),
             std::string("sub/child.dat"), std::string("|../../x.dat")}) {
        SCOPED_TRACE(file);
        auto env = Build("record elem 1 panel\n fourcc elem\n fourcc 0100\n zero 164\n hex " + [&file] {
            std::string hex;
            for (size_t i = 0; i < 64; ++i) {
                const unsigned c = i < file.size() ? uint8_t(file[i]) : 0;
                char two[3];
                std::snprintf(two, sizeof two, "%02x", c);
                hex += two;
            }
            return hex;
        }() + "\n zero 236\nend\n");
        CElement element(CElemCreate(CiRect(), 1, 1, 0));
        EXPECT_EQ(element.SetupFromRes(env.get(), 1, nullptr), kErrParam);
        EXPECT_EQ(element.DescendencyRes(), nullptr);
    }
}

TEST_F(ElementResources, ASetWhoseCountDoesNotFitItsSizeIsRefused)
{
    auto env = Build(R"(
elem 1 panel
    flags 0x13
    set 1
end
record eset 1 crafted
    fourcc eset
    fourcc 0100
    zero 64
    u32be 0x03333334
    zero 80
end
)");
    CElement* panel = nullptr;
    EXPECT_EQ(CElement::CreateFromRes(panel, env.get(), 1), kErrInvalidFormat);
    EXPECT_EQ(panel, nullptr);
}

TEST_F(ElementResources, HostCanvasesReadTheirOptionalHocaPart)
{
    auto env = Build(std::string(kTree) + R"(
canv 5 palette
    location 10 10 110 210
end
hoca 5 palette
    root 1
    pointer 1
    options 0x09
    rootlayers 1
    ready "first"
end
canv 6 plain
    location 10 10 110 210
end
canv 7 damaged
    location 10 10 110 210
end
record hoca 7 damaged
    fourcc hoca
    fourcc 0100
    zero 227
end
canv 8 badpath
    location 10 10 110 210
end
hoca 8 badpath
    ready "nothing|here"
end
)");
    CHoCanvas* canvas = nullptr;
    ASSERT_EQ(CHoCanvas::CreateFromRes(canvas, *env, 5), 0);
    std::unique_ptr<CHoCanvas> owned(canvas);
    EXPECT_EQ(canvas->HoElement()->Layers(), 1u);
    EXPECT_EQ(Names(canvas->HoElement()), "first two");
    ASSERT_NE(canvas->PelixPointerReady(), nullptr);
    EXPECT_STREQ(canvas->PelixPointerReady()->Name(), "first");
    EXPECT_EQ(canvas->PelixPointerBusy(), nullptr);

    // Without 'hoca' the canvas is an image canvas with empty roots.
    CHoCanvas* plain = nullptr;
    ASSERT_EQ(CHoCanvas::CreateFromRes(plain, *env, "plain"), 0);
    std::unique_ptr<CHoCanvas> plainOwned(plain);
    EXPECT_EQ(plain->HoElement()->Descendency(), nullptr);
    EXPECT_EQ(plain->PelixPointerReady(), nullptr);

    // A damaged record or a missing pointer leaves nothing behind.
    for (int32_t number : {7, 8}) {
        CHoCanvas* failed = reinterpret_cast<CHoCanvas*>(1);
        EXPECT_EQ(
            CHoCanvas::CreateFromRes(failed, *env, number), number == 7 ? kErrInvalidFormat : kErrNotFound);
        EXPECT_EQ(failed, nullptr);
    }
}

// A canvas made while memory ran out has no roots: reading its 'hoca' part into it is refused, as
// a host canvas set up in place (not through CreateFromRes) may be.
TEST_F(ElementResources, AHostCanvasWithoutItsRootsRefusesToBeSetUp)
{
    auto env = Build(std::string(kTree) + R"(
canv 5 palette
    location 10 10 110 210
end
hoca 5 palette
    root 1
    pointer 1
    options 0x09
end
)");
    bool built = false;
    for (uint32_t n = 1; n < 100 && !built; ++n) {
        SCOPED_TRACE(n);
        CMemPool::Data()->FailRequests(n, 0);
        CHoCanvas canvas(
            CiRect(0, 0, 100, 200), nullptr, 0, CCanvas::kStylePopup, nullptr, CCanvas::kResPriority);
        CMemPool::Data()->FailRequests(0, 0);
        built = canvas.HoElement() != nullptr && canvas.PoElement() != nullptr;
        if (!built)
            EXPECT_EQ(canvas.SetupFromRes(*env, 5, nullptr), kErrMemory);
        else
            EXPECT_EQ(canvas.SetupFromRes(*env, 5, nullptr), kErrNone);
    }
    EXPECT_TRUE(built);
}

TEST_F(ElementResources, SymbolTablesNeedTheFragmentSystemAndTheBaseKindTakesOnlyElem)
{
    auto env = Build(std::string(kTree) + R"(
ixtx 7 symbols
    0 "lib|button"
    1 "lib|key"
    2 "lib|pointer"
    3 "lib|ignored"
end
elem 8 linked
    symbols 7
    flags 0x10003
end
)");
    ASSERT_EQ(CApplCore::appl_->FragmentSys(), nullptr);
    CElement element(CElemCreate(CiRect(), 1, 1, 0));
    EXPECT_EQ(element.SetupFromRes(env.get(), 8, nullptr), kErrNoFragmentSys);
    EXPECT_EQ(element.LinkSymbolReferenceTable(env.get(), 7, nullptr), kErrNoFragmentSys);

    char entry[80] = "Bnel";
    CConstructR record(env.get(), entry, 2, nullptr, 0, nullptr);
    const CCFEntryParms parms(0, 0, intptr_t(&record));
    EXPECT_EQ(CElement::RegistryP(0, &parms, nullptr), 0);
    std::memcpy(entry, "elem", 5);
    const CCFEntryParms valued(0, 1, intptr_t(&record));
    EXPECT_EQ(CElement::RegistryP(0, &valued, nullptr), 0);
    ASSERT_EQ(CElement::RegistryP(0, &parms, nullptr), 1);
    EXPECT_EQ(record.Result(), 0);
    ASSERT_NE(record.Element(), nullptr);
    EXPECT_STREQ(record.Element()->Name(), "first");
    delete record.Element();
}

namespace {

// The protected start-up and teardown of the application's code fragments.
struct FragmentHooks : CApplCore {
    static void Setup() { (CApplCore::appl_->*(&FragmentHooks::SetupCodeFragments))(nullptr); }
    static void Release() { (CApplCore::appl_->*(&FragmentHooks::ReleaseCodeFragments))(); }
};

} // namespace

TEST_F(ElementResources, SymbolTablesInstallTheProceduresOfACodeFragment)
{
    auto env = Build(std::string(kTree) + "ixtx 9 fragments_\n    0 \"" + T55_ELEMENT_FRAGMENT_DIR + R"("
end
ixtx 7 symbols
    0 "fragelem|button"
    1 "fragelem|key"
    2 "fragelem|pointer"
    3 "fragelem|unused"
end
ixtx 10 wrong
    0 "fragelem|absent"
end
elem 8 linked
    symbols 7
    flags 0x10003
end
)");
    const CApplResEnv scope(env.get());
    FragmentHooks::Setup();
    ASSERT_NE(CApplCore::appl_->FragmentSys(), nullptr);
    {
        // Set-up links the table: the first three texts name the button, key and pointer procedures,
        // the fourth is not looked up.
        CElement element(CElemCreate(CiRect(), 1, 1, 0));
        ASSERT_EQ(element.SetupFromRes(env.get(), 8, nullptr), 0);
        ASSERT_NE(element.TButton(), nullptr);
        ASSERT_NE(element.TKey(), nullptr);
        ASSERT_NE(element.TPointer(), nullptr);
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kMouseMove, 0, 0);
        CElement* hit = nullptr;
        EXPECT_EQ(element.TButton()(&element, hit, C2iVector(1, 2), data), 41);
        EXPECT_EQ(hit, &element);
        hit = nullptr;
        EXPECT_EQ(element.TKey()(&element, hit, data), 42);
        EXPECT_EQ(hit, &element);
        EXPECT_EQ(element.TPointer()(&element, hit, C2iVector(1, 2), data), 43);
        EXPECT_EQ(element.THeartbeat(), nullptr);

        // A symbol the fragment lacks is an error and installs nothing.
        CElement other(CElemCreate(CiRect(), 1, 1, 0));
        EXPECT_NE(other.LinkSymbolReferenceTable(env.get(), 10, nullptr), 0);
        EXPECT_EQ(other.TButton(), nullptr);
    }
    FragmentHooks::Release();
    EXPECT_EQ(CApplCore::appl_->FragmentSys(), nullptr);
}

namespace {

// An element that refuses every parent, and the kind "nope" that makes one.
class CRefusingElement : public CElement {
public:
    using CElement::CElement;
    ~CRefusingElement() override { ++destroyed; }
    int32_t SetParent(CElement* parent, uint8_t update) override
    {
        return parent ? kErrStatus : CElement::SetParent(parent, update);
    }
    static inline int destroyed = 0;
};

int32_t MakeRefusing(intptr_t, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* record = reinterpret_cast<CConstructR*>(parms->Par0());
    if (std::memcmp(record->Entry(), "nope", 5) != 0)
        return 0;
    record->Element() = new CRefusingElement(CElemCreate(CiRect(), 1, 1, 0, "refusing"));
    record->SetResult(kErrNone);
    return 1;
}

} // namespace

TEST_F(ElementResources, AChildThatCannotBeAddedIsDeleted)
{
    auto env = Build(R"(
elem 1 panel
    flags 0x13
    set 1
end
eset 1 kids
    child elem id 2 priority 20
    child nope id 2 priority 30
    child elem id 2 priority 40
end
elem 2 first
    flags 0x3
end
)");
    CElRegistry& registry = CElRegistry::Registry();
    const auto id = intptr_t(&MakeRefusing);
    ASSERT_TRUE(registry.SubscribeToERCF(id, MakeRefusing));
    CRefusingElement::destroyed = 0;
    CElement* panel = nullptr;
    EXPECT_EQ(CElement::CreateFromRes(panel, env.get(), 1), kErrStatus);
    EXPECT_EQ(panel, nullptr);
    EXPECT_EQ(CRefusingElement::destroyed, 1);
    while (registry.RemoveFromERCF(id)) { }
}
