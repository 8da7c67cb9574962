// The document window's Edit menu, window commands that reset placements, the deletion of the
// selection, the help documents, the information lines and the smallest view.
#include "application/editing/undo/UndoManager.h"
#include "application/editing/undo/UndoableAction.h"
#include "application/materials/material/3dMaterial.h"
#include "application/render/3dRaytraceParm.h"
#include "application/scene/document/DocSettings.h"
#include "application/shell/ShellOpen.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "tests/application/shell/NewDocumentFixture.h"
#include "tools/restool/ResBuild.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint32_t Code(const char (&text)[5])
{
    return FourCharCode(text);
}

// An action that only counts what it is asked.
class CCountingAction : public CUndoableAction {
public:
    int32_t Undo() override
    {
        ++undos;
        return 0;
    }
    int32_t Redo() override { return 0; }
    int32_t undos = 0;
};

class DocWindowEditTest : public NewDocumentTest {
protected:
    C3dObject* Ball(const C3dVector& at, double size, const char* material = "plain")
    {
        C3dObject* ball = AddSphere(at, size);
        C3dMaterial* made = C3dMaterial::CreateDefault();
        EXPECT_NE(made, nullptr);
        made->SetName(material);
        ball->SetMaterial(made);
        return ball;
    }
    int32_t WindowCommand(const char* name, uint32_t code)
    {
        CUIMessage message(CUIMessage::kCommand, name, "", "doc window", 0);
        message.m_data[0] = int32_t(code);
        return window->HandleWindowCommand(message);
    }
    static C3dVector Centre(C3dObject* object) { return object->WorldBounds().Centre(); }
};

// 'pama' puts each selected object's bounds centre on the copied one, with the copied size, as one
// undo step.
TEST_F(DocWindowEditTest, PastingAPlacementMovesEveryObjectOntoTheCopiedCentre)
{
    C3dObject* source = Ball({0, 5, 5}, 1);
    C3dObject* a = Ball({3, 1, 0}, 1);
    C3dObject* b = Ball({-2, 2, 1}, 2);
    EXPECT_EQ(window->EditCommand(Code("pama")), 0) << "nothing copied: nothing done";
    Select({source});
    ASSERT_EQ(window->EditCommand(Code("cpma")), 0);
    ASSERT_TRUE(window->PlacementCopied());
    Select({a, b});
    const C3dVector whereA = Centre(a);
    const C3dVector whereB = Centre(b);
    ASSERT_EQ(window->EditCommand(Code("pama")), 0);
    ExpectNear(Centre(a), Centre(source));
    ExpectNear(Centre(b), Centre(source));
    C3dVector size;
    b->Size(size);
    ExpectNear(size, C3dVector(1, 1, 1));
    ASSERT_EQ(window->EditCommand(Code("undo")), 0);
    ExpectNear(Centre(a), whereA);
    ExpectNear(Centre(b), whereB);
}

// 'cpmt' on a group copies its first member's material; 'pamt' gives it to the selection as one
// undo step.
TEST_F(DocWindowEditTest, CopyingTheMaterialOfAGroupTakesItsFirstMember)
{
    C3dObject* first = Ball({-2, 1, 0}, 1, "first");
    C3dObject* second = Ball({2, 1, 0}, 1, "second");
    C3dObject* other = Ball({0, 1, 4}, 1, "own");
    CDynTable<C3dObject*> members(CDynParms(0, 4));
    ASSERT_TRUE(members.Append(&first));
    ASSERT_TRUE(members.Append(&second));
    C3dObject* group = nullptr;
    ASSERT_EQ(window->GroupObjects(members, {.outGroup = &group, .name = "pair"}), 0);
    ASSERT_NE(group, nullptr);
    Select({group});
    EXPECT_EQ(window->EditCommand(Code("cpmt")), kUITaken);
    ASSERT_NE(window->MaterialClipboard(), nullptr);
    EXPECT_STREQ(window->MaterialClipboard()->Name(), "first");
    Select({other});
    EXPECT_EQ(window->EditCommand(Code("pamt")), kUITaken);
    EXPECT_STREQ(other->Material()->Name(), "first");
    ASSERT_EQ(window->EditCommand(Code("undo")), 0);
    EXPECT_STREQ(other->Material()->Name(), "own");
}

// 'sela' selects every visible object but cameras, 'invs' swaps the selected and the unselected
// ones, 'desa' selects none; each sends the information lines again and marks the scene for
// drawing. In the rendered display 'sela' makes the whole image the render area instead.
TEST_F(DocWindowEditTest, TheSelectionCommandsSelectAllTheRestOrNothing)
{
    C3dObject* a = Ball({-3, 1, 0}, 1);
    C3dObject* b = Ball({0, 1, 0}, 1);
    C3dObject* c = Ball({3, 1, 0}, 1);
    C3dObject* hidden = Ball({0, 1, 4}, 1);
    hidden->SetFlags(0x10, true);
    ASSERT_FALSE(hidden->IsVisible());
    window->SetViewState(CDocWindow::kViewShown);
    const auto run = [this](const char(&code)[5]) {
        ASSERT_EQ(window->ShowSceneInfo(), 0);
        ASSERT_TRUE(window->ImageInfoShown());
        window->SetRedrawFlags(0);
        EXPECT_EQ(window->EditCommand(Code(code)), 0) << code;
        EXPECT_FALSE(window->ImageInfoShown()) << code;
        EXPECT_NE(window->RedrawFlags() & CDocWindow::kRedrawScene, 0u) << code;
    };
    const auto noCamera = [this] {
        for (C3dObject* object : Selected())
            EXPECT_FALSE(object->IsCamera());
    };

    Select({a});
    run("invs");
    std::set<C3dObject*> now = AsSet(Selected());
    EXPECT_EQ(now.count(a), 0u);
    EXPECT_EQ(now.count(b), 1u);
    EXPECT_EQ(now.count(c), 1u);
    EXPECT_EQ(now.count(hidden), 0u);
    noCamera();
    const size_t rest = now.size();

    Select({a});
    run("sela");
    now = AsSet(Selected());
    EXPECT_EQ(now.size(), rest + 1) << "the inverted selection and a";
    EXPECT_EQ(now.count(a), 1u);
    EXPECT_EQ(now.count(hidden), 0u);
    noCamera();
    run("invs");
    EXPECT_TRUE(Selected().empty()) << "everything was selected";
    run("sela");
    run("desa");
    EXPECT_TRUE(Selected().empty());
    for (C3dObject* object : {a, b, c})
        EXPECT_FALSE(object->IsSelected());

    // The rendered image shown: the render area becomes the whole image, the selection stays and
    // the next render starts afresh.
    Select({b});
    SDocSettingsData& settings = Doc().DocSettings()->Data();
    settings.renderRegion[0] = 5;
    settings.renderRegion[1] = 6;
    settings.renderRegion[2] = 20;
    settings.renderRegion[3] = 30;
    Doc().RaytraceParms()->MarkFinished();
    window->SetViewState(CDocWindow::kViewImage);
    EXPECT_EQ(window->EditCommand(Code("sela")), 0);
    EXPECT_EQ(settings.renderRegion[0], 0);
    EXPECT_EQ(settings.renderRegion[1], 0);
    EXPECT_EQ(settings.renderRegion[2], settings.renderSize[1]);
    EXPECT_EQ(settings.renderRegion[3], settings.renderSize[0]);
    EXPECT_EQ(Doc().RaytraceParms()->m_nRenderState, C3dRaytraceParm::kStateRestart);
    EXPECT_EQ(Selected(), std::vector<C3dObject*> {b});
}

// 'undo' with an undone action at the ring's current place does nothing but the common ending,
// which rebuilds the selection from the objects' flags.
TEST_F(DocWindowEditTest, UndoOfAnUndoneActionOnlyEndsCommonly)
{
    C3dObject* ball = Ball({0, 1, 0}, 1);
    auto* action = new CCountingAction;
    ASSERT_EQ(Doc().UndoRing().Push(action), 0);
    action->SetUndone(true);
    ball->SetFlags(C3dObject::kSelected, true);
    ASSERT_TRUE(Selected().empty());
    heard.clear();
    EXPECT_EQ(window->EditCommand(Code("undo")), 0);
    EXPECT_EQ(action->undos, 0);
    EXPECT_EQ(Selected(), std::vector<C3dObject*> {ball});
    EXPECT_NE(std::find(heard.begin(), heard.end(), "objinfochanged"), heard.end());
    action->SetUndone(false);
    EXPECT_EQ(window->EditCommand(Code("undo")), 0);
    EXPECT_EQ(action->undos, 1);
}

// Deleting one of three objects that share a mark number deletes all three as one undo step; an
// object of another mark stays.
TEST_F(DocWindowEditTest, DeletingAMarkedObjectTakesItsCompanions)
{
    std::vector<C3dObject*> marked;
    for (int32_t i = 0; i < 3; ++i) {
        C3dObject* ball = Ball({double(i) * 2, 1, 0}, 1);
        ball->SetFlags3(C3dObject::kDuplicateMark, true);
        ball->SetMarkNumber(7);
        marked.push_back(ball);
    }
    C3dObject* stranger = Ball({0, 1, 5}, 1);
    stranger->SetFlags3(C3dObject::kDuplicateMark, true);
    stranger->SetMarkNumber(8);
    Select({marked[1]});
    const CUndoableAction* top = Doc().UndoRing().TopAction();
    EXPECT_EQ(window->EditCommand(Code("cler")), kUITaken);
    for (C3dObject* ball : marked)
        EXPECT_FALSE(InScene(ball));
    EXPECT_TRUE(InScene(stranger));
    EXPECT_TRUE(Selected().empty());
    ASSERT_NE(Doc().UndoRing().TopAction(), top);
    ASSERT_EQ(window->EditCommand(Code("undo")), 0);
    for (C3dObject* ball : marked)
        EXPECT_TRUE(InScene(ball));
}

// 'urep' resets both selected objects as one undo step; with nothing selected it pushes nothing.
TEST_F(DocWindowEditTest, ResettingPositionsIsOneUndoStep)
{
    C3dObject* a = Ball({3, 4, 0}, 1);
    C3dObject* b = Ball({-2, 2, 6}, 1);
    const CUndoableAction* top = Doc().UndoRing().TopAction();
    ASSERT_EQ(Doc().Selection().Clear(), 0);
    EXPECT_EQ(WindowCommand("reposition options", Code("urep")), kUITaken);
    EXPECT_EQ(Doc().UndoRing().TopAction(), top);
    Select({a, b});
    const C3dVector whereA = World(a);
    const C3dVector whereB = World(b);
    EXPECT_EQ(WindowCommand("reposition options", Code("urep")), kUITaken);
    ExpectNear(World(a), C3dVector(0, 1, 0));
    ExpectNear(World(b), C3dVector(0, 1, 0));
    ASSERT_EQ(window->EditCommand(Code("undo")), 0);
    ExpectNear(World(a), whereA);
    ExpectNear(World(b), whereB);
    // Other codes of the three reset commands change nothing.
    EXPECT_EQ(WindowCommand("reposition options", Code("xxxx")), kUITaken);
    EXPECT_EQ(WindowCommand("resize options", Code("xxxx")), kUITaken);
    EXPECT_EQ(WindowCommand("rotate options", Code("xxxx")), 0);
    ExpectNear(World(a), whereA);
}

std::vector<std::string> g_launched;
int32_t RecordLaunch(const char* target)
{
    g_launched.emplace_back(target);
    return 0;
}

// The guides lie in "Help/" with forward slashes; the resources command opens a web address.
TEST_F(DocWindowEditTest, HelpOpensTheGuidesInsideTheHelpFolder)
{
    const std::string users = CDocWindow::HelpTarget(Code("help"));
    const std::string integration = CDocWindow::HelpTarget(CDocWindow::kHelpIntegration);
    for (const std::string& path : {users, integration}) {
        EXPECT_EQ(path.find('\\'), std::string::npos) << path;
        EXPECT_NE(path.find("Help/"), std::string::npos) << path;
        EXPECT_EQ(path.substr(path.size() - 4), ".pdf") << path;
    }
    EXPECT_NE(users, integration);
    // The build writes both guides there.
    for (const std::string& path : {users, integration}) {
        std::ifstream in(path, std::ios::binary);
        char head[5] = {};
        ASSERT_TRUE(in.read(head, 5)) << path;
        EXPECT_EQ(std::string(head, 5), "%PDF-") << path;
    }
    EXPECT_EQ(CDocWindow::HelpTarget(CDocWindow::kHelpResources).rfind("https://", 0), 0u);
    g_launched.clear();
    const ShellLauncher previous = SetShellLauncher(&RecordLaunch);
    EXPECT_EQ(window->OpenHelp(CDocWindow::kHelpResources), 0);
    SetShellLauncher(previous);
    EXPECT_EQ(g_launched, std::vector<std::string> {CDocWindow::HelpTarget(CDocWindow::kHelpResources)});
}

// The guides and the resources page are named by the application's "help documents"; a name that
// would leave the help folder, or a page that is no web address, gives way to the built-in one.
TEST_F(DocWindowEditTest, TheHelpDocumentsAreNamedByTheApplicationsTexts)
{
    const std::string users = CDocWindow::HelpTarget(Code("help"));
    const std::string integration = CDocWindow::HelpTarget(CDocWindow::kHelpIntegration);
    const std::string page = CDocWindow::HelpTarget(CDocWindow::kHelpResources);
    const std::string folderPath = users.substr(0, users.rfind('/') + 1);
    EXPECT_EQ(users, folderPath + "UsersGuide.pdf");
    EXPECT_EQ(integration, folderPath + "IntegrationGuide.pdf");
    EXPECT_EQ(page, "https://telmo55.example.org/resources");

    struct Case {
        const char* users;
        const char* integration;
        const char* page;
        std::string wantUsers, wantIntegration, wantPage;
    };
    const Case cases[] = {
        {"Guide One.pdf", "Integration 2.pdf", "http://example.net/help", folderPath + "Guide One.pdf",
            folderPath + "Integration 2.pdf", "http://example.net/help"},
        {"../outside.pdf", "sub/inner.pdf", "file:///etc/passwd", users, integration, page},
        {"..", "", "javascript:x", users, integration, page},
    };
    for (const Case& c : cases) {
        const std::string manifest = folder.Path() + "/help.manifest";
        std::ofstream(manifest) << "ixtx 718 \"help documents\"\n0 \"" << c.users << "\"\n1 \""
                                << c.integration << "\"\n2 \"" << c.page << "\"\nend\n";
        const std::string file = folder.Path() + "/help.dat";
        std::string error;
        ASSERT_TRUE(BuildFromManifest(manifest, file, error)) << error;
        {
            CResourceEnv own(CFileSp(file.c_str()), CFile::kPermRead);
            ASSERT_TRUE(own.IsValid());
            const CApplResEnv texts(&own);
            EXPECT_EQ(CDocWindow::HelpTarget(Code("help")), c.wantUsers) << c.users;
            EXPECT_EQ(CDocWindow::HelpTarget(CDocWindow::kHelpIntegration), c.wantIntegration)
                << c.integration;
            EXPECT_EQ(CDocWindow::HelpTarget(CDocWindow::kHelpResources), c.wantPage) << c.page;
        }
        std::filesystem::remove(file);
    }
    // A resource file without the list: the built-in names.
    const CApplResEnv none(interface);
    EXPECT_EQ(CDocWindow::HelpTarget(Code("help")), users);
    EXPECT_EQ(CDocWindow::HelpTarget(CDocWindow::kHelpResources), page);
}

// The information lines count neither hidden objects nor the sun; a single selected object is
// named.
TEST_F(DocWindowEditTest, TheSceneInformationSkipsHiddenObjectsAndTheSun)
{
    struct Heard {
        std::string name, cls;
    } lines;
    const auto listen = [](intptr_t self, const CCFEntryParms* parms, CCFEntryData*) -> int32_t {
        const auto& m = static_cast<const CUIMessage&>(*parms);
        if (m.m_kind == CUIMessage::kStatusText)
            *reinterpret_cast<Heard*>(self) = {m.m_name, m.m_class};
        return 0;
    };
    ASSERT_TRUE(cf.AddTarget(intptr_t(&lines), listen));
    ASSERT_EQ(Doc().Selection().Clear(), 0);
    // The new document's ground plane and scene camera; the sun is left out.
    ASSERT_EQ(window->ShowSceneInfo(), 0);
    EXPECT_EQ(lines.name, "122 objects");
    lines = {};
    EXPECT_EQ(window->ShowSceneInfo(), 0);
    EXPECT_EQ(lines.name, "") << "shown already";

    C3dObject* ball = Ball({0, 1, 0}, 1);
    C3dObject* hidden = Ball({3, 1, 0}, 1);
    hidden->SetFlags(0x10, true);
    ASSERT_EQ(window->EditCommand(Code("desa")), 0);
    ASSERT_EQ(window->ShowSceneInfo(), 0);
    EXPECT_EQ(lines.name, "123 objects") << "the hidden ball left out";
    const std::string withBall = lines.cls;
    hidden->SetFlags(0x10, false);
    ASSERT_EQ(window->EditCommand(Code("desa")), 0);
    ASSERT_EQ(window->ShowSceneInfo(), 0);
    EXPECT_EQ(lines.name, "124 objects");
    EXPECT_NE(lines.cls, withBall) << "its triangles counted now";
    Select({ball});
    ASSERT_EQ(window->EditCommand(Code("invs")), 0);
    Select({ball});
    ASSERT_EQ(window->EditCommand(Code("sela")), 0);
    Select({ball});
    window->SetViewState(CDocWindow::kViewShown);
    ASSERT_EQ(window->EditCommand(Code("desa")), 0);
    Select({ball});
    ASSERT_EQ(window->ShowSceneInfo(), 0);
    EXPECT_EQ(lines.name, "13ball");
    cf.RemoveTarget(intptr_t(&lines));
}

// A view image of 8 x 8 pixels is never drawn into; its scene mark waits.
TEST_F(DocWindowEditTest, ASmallViewIsNeverDrawnInto)
{
    Ball({0, 1, 0}, 1);
    const C2iVector small(8, 8);
    ASSERT_EQ(window->SetImageSizes(&small, nullptr), 0);
    CImage* view = window->ViewImage();
    ASSERT_NE(view, nullptr);
    {
        CHolder hold(view, true);
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x)
                *view->At(x, y) = CImVector(0xFF123456u);
    }
    window->SetViewState(CDocWindow::kViewShown);
    window->SetRedrawFlags(CDocWindow::kRedrawScene);
    ASSERT_EQ(window->RedrawView(false), 0);
    EXPECT_NE(window->RedrawFlags() & CDocWindow::kRedrawScene, 0u);
    CHolder hold(view, true);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            ASSERT_EQ(view->At(x, y)->Get(), 0xFF123456u) << x << ", " << y;
}

} // namespace
