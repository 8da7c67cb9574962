/*
 * Puts up a preview screen with a document, camera, draw object and host before a test and takes
 * it down afterwards. MakeRecording gives the screen a context that notes its requests and then
 * passes them on to CContextBase, so drawing goes on as usual. Those contexts live in the
 * file-level list `made`, which Recording() reads and TearDown empties. The host holds plain
 * pointers to the fixture's objects, so whoever swaps the document or the draw has to write the
 * new pointers into the host too.
 */
#include "tests/application/views/preview/PreviewFixture.h"

#include "application/scene/document/FamilyTable.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/geometry/ObjectGeometry.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/WindowSystem.h"
#include "platform/sable/OptGeometry.h"
#include "platform/sable/Sable.h"

#include <gtest/gtest.h>
#include <string>

namespace previewtest {

namespace {

std::vector<std::unique_ptr<CRecordingContext>> made;
int32_t recordingKind = 0;

// The list keeps ownership and the caller gets a plain pointer. That pointer stays good when the
// list grows, because only the unique_ptr moves, not the context.
CContextBase* MakeRecording(int32_t kind, intptr_t window)
{
    auto context = std::make_unique<CRecordingContext>(kind, px::WinSurface(px::Window(window)));
    made.push_back(std::move(context));
    static_cast<void>(recordingKind);
    return made.back().get();
}

} // namespace

COptGeometry* CRecordingContext::CreateFixedGeo(
    int32_t type, int32_t tessellation, float sx, float sy, float sz)
{
    // A refused request returns before it is noted, so `geometries` holds only requests passed on
    // to the base. Type 2 at tessellation 16 is noted as 2016.
    if (refuseGeometry)
        return nullptr;
    geometries.push_back(type * 1000 + tessellation);
    return CContextBase::CreateFixedGeo(type, tessellation, sx, sy, sz);
}

uint32_t CRecordingContext::GenLists(int32_t count)
{
    ++listsMade;
    return CContextBase::GenLists(count);
}

void CRecordingContext::CallList(uint32_t id)
{
    listsCalled.push_back(id);
    CContextBase::CallList(id);
}

void CRecordingContext::DrawLine(const CPosition& a, const CPosition& b)
{
    ++lines;
    // One frame and two ends go in per line, so line i has frame i and ends 2i and 2i + 1.
    lineFrames.push_back(StackTop());
    lineEnds.push_back(a);
    lineEnds.push_back(b);
    CContextBase::DrawLine(a, b);
}

void CRecordingContext::DrawTriangles(const CSVertex* vertices, int32_t count)
{
    triangles.insert(triangles.end(), vertices, vertices + count);
    CContextBase::DrawTriangles(vertices, count);
}

void CRecordingContext::DrawStrip(const CSVertex* vertices, int32_t count)
{
    strips.emplace_back(vertices, vertices + count);
    CContextBase::DrawStrip(vertices, count);
}

void CRecordingContext::DrawArray(
    const CVertexArray& array, int32_t type, const int32_t* indices, int32_t count)
{
    // Only strips are resolved through their indices into vertices; other types pass through
    // unrecorded. One state goes in with each strip, so arrayStates[i] belongs to arrayStrips[i].
    if (type == COptGeometry::kTriStrip) {
        std::vector<CSVertex> strip;
        for (int32_t i = 0; i < count; ++i)
            strip.push_back(array[indices[i]]);
        arrayStrips.push_back(std::move(strip));
        arrayStates.push_back(StateSwitch());
    }
    CContextBase::DrawArray(array, type, indices, count);
}

void CRecordingContext::PrepareArray(CVertexArray& array)
{
    // Noted ahead of the base call, so the changed count is the one the screen left. Both strip
    // lists are summed, which places the preparation in the order of drawing.
    prepared.push_back({&array, array.ChangedCount(), strips.size() + arrayStrips.size()});
    CContextBase::PrepareArray(array);
}

void CRecordingContext::SetDrawMode(int32_t mode, int32_t flag)
{
    drawModes.push_back(mode * 10 + flag);
    CContextBase::SetDrawMode(mode, flag);
}

void CRecordingContext::DrawMarker(const CPosition& p)
{
    ++markers;
    CContextBase::DrawMarker(p);
}

CVertexArray* CRecordingContext::NewVertexArray(int32_t count)
{
    // Zero refuses, a positive number counts down and a negative one sets no limit: with 2, two
    // calls pass and the third returns null.
    if (arraysLeft == 0)
        return nullptr;
    if (arraysLeft > 0)
        --arraysLeft;
    return CContextBase::NewVertexArray(count);
}

void PreviewFixture::SetUp()
{
    sdltest::LayerTest::SetUp();
    previousSpool = CApplCore::appl_->SpoolEnv();
    CApplCore::appl_->SetSpoolEnv(&spool);
    const std::string data = std::string(T55_BINARY_DIR) + "/bin/data/";
    resources = std::make_unique<CResourceEnv>(CFileSp((data + "system.dat").c_str()), CFile::kPermRead);
    ASSERT_TRUE(resources->IsValid());
    CApplCore::appl_->SetResEnv(resources.get());
    ASSERT_EQ(CreateObjectGeometry(), kErrNone);
    ASSERT_EQ(BuildObjectGeometry(16, 8, 32), kErrNone);
    CFamilyTable::ResetDefaults();
    doc = std::make_unique<CTelmo3dDocument>();
    doc->Initialize();
    ASSERT_EQ(doc->PrepareLoadedScene({}), kErrNone);
    camera.reset(static_cast<C3dCamera*>(C3dCamera::New()));
    ASSERT_NE(camera, nullptr);
    C34Matrix placed;
    placed.SetTranslation(0, 0, -10);
    camera->SetLinkMatrix(placed);
    draw = std::make_unique<C3dDraw>(doc.get());
    draw->m_pCamera = camera.get();
    host.view = CiRect(0, 0, kHeight, kWidth);
    host.draw = draw.get();
    host.camera = camera.get();
    host.document = doc.get();
    SetPreviewScreenHost(&host);
    ASSERT_EQ(CreatePreviewScreen(), kErrNone);
    ASSERT_EQ(LayoutPreviewScreen(), kErrNone);
}

void PreviewFixture::TearDown()
{
    // As the screen does with the context it makes: its camera and scene go while the contexts
    // live, and they go before the window whose pixels they draw into.
    if (CPreviewScreen* screen = ThePreviewScreen())
        screen->DeleteRenderer();
    made.clear();
    CSable::DestroyDefaultContext();
    static_cast<void>(DeletePreviewScreen());
    // The host, the maker and the playback flag outlive the fixture object, so they are put back
    // here or the next test would inherit them.
    SetPreviewScreenHost(nullptr);
    CPreviewScreen::SetContextMaker(nullptr);
    CPreviewScreen::SetPlayback(false);
    // The draw was built on the document and points to the camera, so it goes before both.
    draw.reset();
    camera.reset();
    doc.reset();
    static_cast<void>(FreeObjectGeometry());
    // The application lets go of the resources before they are destroyed, and gets its earlier
    // spool back before the member `spool` dies.
    CApplCore::appl_->SetResEnv(nullptr);
    resources.reset();
    CApplCore::appl_->SetSpoolEnv(previousSpool);
    sdltest::LayerTest::TearDown();
}

C3dObject* PreviewFixture::Add(C3dBase* (*factory)(), double x, double y, double z)
{
    auto* object = static_cast<C3dObject*>(factory());
    EXPECT_NE(object, nullptr);
    if (object == nullptr)
        return nullptr;
    C34Matrix placed;
    placed.SetTranslation(x, y, z);
    object->SetLinkMatrix(placed);
    EXPECT_EQ(doc->ObjectSystem()->Register(object), kErrNone);
    EXPECT_EQ(doc->RebuildObjectTables(false), kErrNone);
    return object;
}

void PreviewFixture::UseBareDocument()
{
    auto bare = std::make_unique<CTelmo3dDocument>();
    bare->Initialize();
    // Assigning the new draw destroys the old one while its document still lives; only then is
    // that document replaced.
    draw = std::make_unique<C3dDraw>(bare.get());
    draw->m_pCamera = camera.get();
    doc = std::move(bare);
    host.draw = draw.get();
    host.document = doc.get();
    SetPreviewScreenHost(&host);
}

void PreviewFixture::ShowOnRecording(int32_t kind)
{
    // Installed before the renderer is selected, so that the context comes from MakeRecording. A
    // failed ASSERT here leaves only this helper, and the calling test runs on.
    CPreviewScreen::SetContextMaker(&MakeRecording);
    ASSERT_EQ(SelectPreviewRenderer(kind), kErrNone);
    ASSERT_EQ(ShowPreviewScreen(), kErrNone);
}

CRecordingContext* PreviewFixture::Recording() const
{
    return made.empty() ? nullptr : made.back().get();
}

CArgbSurface* PreviewFixture::Surface() const
{
    return px::WinSurface(px::Window(Screen()->DestWindow()));
}

} // namespace previewtest
