// Importing into and exporting from the open collection through the scripted file dialog.
#include "tests/application/presets/ObjMatPresetsDocumentFixture.h"

#include "application/files/FileDialog.h"
#include "application/files/PersisFile.h"
#include "application/files/PresetDescription.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/scene/storage/ResourceBlock.h"
#include "application/ui/LoadImageFromResource.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/FileSp.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/SuCreation.h"
#include "tests/application/files/OldTelmoBytes.h"
#include "tests/application/files/Win2Bytes.h"
#include "tests/support/PoolFailures.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the scripted dialog answers: a path, or none for a cancel; every request is kept.
struct SDialogScript {
    // Taken from the front, one per dialog. A dialog that finds the list empty is cancelled as
    // well, so one the test did not expect ends the action and does not wait for a user.
    std::vector<std::optional<std::string>> answers;
    std::vector<SFileDialogRequest> asked;
    // The proposed names as own strings: the request holds only a pointer to its name, which need
    // not outlive the dialog.
    std::vector<std::string> names;
};
// The dialog answerer is a free function and reaches the test's script through this pointer. It is
// set from SetUp to TearDown, and Scripted uses it without a check.
SDialogScript* gScript = nullptr;

// Stands in for the file dialog: 0 with the chosen file, or 24 for a cancel, which leaves chosen
// untouched. The request is recorded in both cases.
int32_t Scripted(const SFileDialogRequest& request, CFileSp& chosen)
{
    gScript->asked.push_back(request);
    gScript->names.emplace_back(request.initialName ? request.initialName : "");
    if (gScript->answers.empty() || !gScript->answers.front()) {
        if (!gScript->answers.empty())
            gScript->answers.erase(gScript->answers.begin());
        return 24;
    }
    // Copied before the erase, which destroys the string at the front.
    const std::string path = *gScript->answers.front();
    gScript->answers.erase(gScript->answers.begin());
    chosen = CFileSp(path.c_str());
    return 0;
}

// The whole file as bytes, without newline translation. A file that cannot be opened reads as an
// empty string.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// Adds the scripted dialog and a private preferences store to the document fixture. A test fills
// script.answers, calls an import or export, which asks Scripted for its files, and then checks
// the result code, the grid through Names and Marks, and what the dialog was asked.
class ObjMatPresetsTransferTest : public ObjMatPresetsDocumentTest {
protected:
    void SetUp() override
    {
        // The base goes first, as the scratch folder used below is made there.
        ObjMatPresetsDocumentTest::SetUp();
        // Copied into a string, since setenv may invalidate what getenv returned.
        if (const char* was = std::getenv("XDG_DATA_HOME"))
            m_savedStore = was;
        std::filesystem::create_directories(m_scratch / "store");
        // The remembered dialog folders go to the scratch folder and not into the user's own data,
        // and each test starts without any.
        setenv("XDG_DATA_HOME", (m_scratch / "store").c_str(), 1);
        gScript = &script;
        SetFileDialogAnswerer(Scripted);
    }
    void TearDown() override
    {
        // The answerer is taken away before its script pointer is cleared, so no dialog can reach
        // a null script.
        SetFileDialogAnswerer(nullptr);
        gScript = nullptr;
        // A variable that was not set is removed again; an empty value would not be the same
        // state.
        if (m_savedStore)
            setenv("XDG_DATA_HOME", m_savedStore->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        ObjMatPresetsDocumentTest::TearDown();
    }

    // The description names of the open collection in grid order ("-" for none).
    std::vector<std::string> Names(CResourceEnv* env = nullptr)
    {
        // Only the descriptions are read from env. The identities are those of the palette's open
        // collection in any case.
        env = env ? env : palette->Collection();
        std::vector<std::string> out;
        for (const int32_t identity : Identities()) {
            // A new object for each preset, so that a failed reading cannot leave the name of the
            // one before.
            CPresetDescription description {CSuCreation(env, 0)};
            out.push_back(ReadResourceBlock(env, &description,
                              CResRef(PresetKind(palette->Kind()).descriptionType, identity))
                        == 0
                    ? description.Name()
                    : "-");
        }
        return out;
    }
    std::vector<int32_t> Marks()
    {
        std::vector<int32_t> out;
        for (uint32_t i = 0; i < palette->PresetCount(); ++i)
            out.push_back(MarkAt(i));
        return out;
    }
    // The open collection's file.
    std::string OpenPath() const { return CFileSp(palette->Collection()->Storage()->FileSpec()).Name(); }
    // Presets named by names in a collection of a user folder; its path.
    std::string CollectionOf(const std::string& folder, const std::vector<std::string>& names)
    {
        // The collection is closed again before returning, so that its file can serve as the
        // source or target of a later step. The caller has to open its own collection afterwards.
        OpenUserCollection(folder);
        for (const std::string& name : names)
            AddMaterials(1, name.c_str());
        const std::string path = OpenPath();
        EXPECT_EQ(palette->CloseCollection(), 0);
        return path;
    }
    // The thumbnail of the identity in env, or null.
    std::unique_ptr<CImage> Thumbnail(CResourceEnv* env, int32_t identity)
    {
        CImParms parms(true);
        // The resource type follows the palette's present kind, so the kind must be the one the
        // identity belongs to.
        parms.SetReference(CResRef(PresetKind(palette->Kind()).thumbnailType, identity));
        CImage* image = nullptr;
        const CiRect& rect = palette->PreviewRect();
        if (LoadImageFromResource(
                image, CImCreation(env, uint32_t(rect.Width()), uint32_t(rect.Height())), parms)
            != 0)
            return nullptr;
        // The loaded image belongs to the caller from here on.
        return std::unique_ptr<CImage>(image);
    }

    SDialogScript script;
    // Empty when the variable was not set before the test.
    std::optional<std::string> m_savedStore;
};

TEST_F(ObjMatPresetsTransferTest, ImportedCollectionsComeInReversedAndMarkedOnlyAtAMarkedPlace)
{
    const std::string source = CollectionOf("Source", {"A", "B", "C"});
    struct SCase {
        const char* name;
        int32_t markedAt;
        std::vector<std::string> names;
        std::vector<int32_t> marks;
    };
    // The order arises as if each preset were put at the same place in turn. With position 1
    // marked: P1 A P2, then P1 B A P2, then P1 C B A P2. The new presets take over the mark there
    // and P2, which had it, ends up unmarked.
    for (const SCase& c : {SCase {"nothing marked", -1, {"P1", "P2", "C", "B", "A"}, {0, 0, 0, 0, 0}},
             SCase {"position 2 marked", 1, {"P1", "C", "B", "A", "P2"}, {0, 1, 1, 1, 0}}}) {
        SCOPED_TRACE(c.name);
        // The second case starts from an empty folder too, without the presets of the first.
        std::filesystem::remove_all(Folder(User(), "Target"));
        OpenUserCollection("Target");
        AddMaterials(1, "P1");
        AddMaterials(1, "P2");
        // Both marks are written out, since adding a preset may have set one. A place of -1
        // matches no position and leaves both clear.
        for (uint32_t i = 0; i < 2; ++i)
            ASSERT_TRUE(palette->SetMark(i, int32_t(i) == c.markedAt ? 1 : 0));
        script.answers = {source};
        EXPECT_EQ(palette->ImportPresets(), 26);
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(Marks(), c.marks);
        ASSERT_EQ(palette->CloseCollection(), 0);
    }
    // The folder of the chosen file is remembered for the next import of materials.
    EXPECT_EQ(std::string(CPersisFile::RememberedFolder(CPersisFile::kSlotMaterialPresetImport).Name()),
        std::filesystem::path(source).parent_path().string() + "/");
}

TEST_F(ObjMatPresetsTransferTest, AShaderFileReadsOneMaterialWhateverTheCaseOfItsExtension)
{
    win2test::SMaterial m;
    m.name = "Slate";
    {
        // The block closes the shader file before the import opens it by its path.
        auto shader = Open("Rock.SHD");
        ASSERT_TRUE(shader->IsValid());
        ASSERT_EQ(Store(shader.get(), CResRef("C3dBaseMaterial", 4), win2test::MaterialRecord(m)), 0);
    }
    OpenUserCollection();
    // Called directly, without the dialog: only the reading by extension is looked at here, with
    // the extension in capitals.
    ASSERT_EQ(palette->ImportMaterialFile(CFileSp(PathOf("Rock.SHD").c_str())), 0);
    ASSERT_EQ(palette->PresetCount(), 1u);
    C3dMaterial* read = C3dMaterial::CreateDefault();
    int32_t identity = 0;
    // Position 0 is read back as a full material, which shows that its content came over and not
    // just an entry in the grid.
    ASSERT_EQ(palette->ReadMaterialPreset(*read, 0, identity), 0);
    EXPECT_STREQ(read->Name(), "Slate");
    delete read;
}

TEST_F(ObjMatPresetsTransferTest, AnOldTextureCollectionWithoutDescriptionsGetsNamesOnly)
{
    palette->SetKind(kTexturePresets);
    {
        // The old collection is written without descriptions or thumbnails: WriteTexture stores
        // the texture alone. The block closes the file before the import.
        auto old = Open("old.qvt");
        ASSERT_TRUE(old->IsValid());
        for (const char* name : {"Bark", "Sand"}) {
            pool_failures::CSetUpScope setUp;
            const std::unique_ptr<C3dTexture> texture(C3dTexture::CreateDefault());
            ASSERT_NE(texture, nullptr);
            setUp.End();
            texture->SetName(name);
            ASSERT_EQ(palette->WriteTexture(*texture, old.get()), 0);
        }
    }
    OpenUserCollection();
    // Cleared first, so that the import has to set it.
    palette->m_textureMenuStale = false;
    script.answers = {PathOf("old.qvt")};
    EXPECT_EQ(palette->ImportPresets(), 26);
    EXPECT_TRUE(palette->m_textureMenuStale);
    EXPECT_EQ(Names(), (std::vector<std::string> {"Sand", "Bark"}));
    // Each imported texture has gained a description block of its own, with the name filled in and
    // the text empty. No thumbnail is made up for it.
    for (const int32_t identity : Identities()) {
        CPresetDescription description {CSuCreation(palette->Collection(), 0)};
        ASSERT_EQ(
            ReadResourceBlock(palette->Collection(), &description, CResRef("txtpresetdesc", identity)), 0);
        EXPECT_EQ(description.Description(), "");
        EXPECT_EQ(Thumbnail(palette->Collection(), identity), nullptr);
    }
}

TEST_F(ObjMatPresetsTransferTest, AnOldSceneFileGivesOnePresetPerTopObjectOrLightWithWhiteThumbnails)
{
    palette->SetKind(kObjectPresets);
    oldtest::SFile f;
    f.document = true;
    f.chunks.emplace_back(4);
    f.chunks.emplace_back(5);
    f.chunks.emplace_back(20);
    {
        // The scene file is composed in memory and written as it is; the stream is a temporary and
        // closes the file at the end of the statement.
        const oldtest::Bytes bytes = oldtest::FileOf(f);
        std::ofstream(PathOf("old.t3d"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    OpenUserCollection();
    ASSERT_EQ(palette->ImportObjectFile(CFileSp(PathOf("old.t3d").c_str())), 0);
    // Two objects and the light; the file's sun stays behind.
    ASSERT_EQ(palette->PresetCount(), 3u);
    // All three carry the same default name, so this says nothing about their order.
    EXPECT_EQ(Names(), (std::vector<std::string>(3, "Untitled Object")));
    for (const int32_t identity : Identities()) {
        std::unique_ptr<CImage> thumbnail = Thumbnail(palette->Collection(), identity);
        ASSERT_NE(thumbnail, nullptr);
        CImNavigator pixels(thumbnail.get(), {.write = true});
        // The first pixel stands for the picture. The mask leaves out the highest byte, so only
        // the colour has to be white.
        EXPECT_EQ(reinterpret_cast<const uint32_t*>(pixels.Row(0))[0] & 0x00FFFFFFu, 0x00FFFFFFu);
        // LoadObjectPreset loads the preset named by m_chosen. Each one must load, and none may
        // turn out to be the sun.
        palette->m_chosen = identity;
        ASSERT_EQ(palette->LoadObjectPreset(), 0);
        ASSERT_NE(palette->LoadedRoot(), nullptr);
        EXPECT_NE(palette->LoadedRoot()->ClassTag(), C3dSunLight::kClassTag);
    }
}

TEST_F(ObjMatPresetsTransferTest, RefusalsAndCancelsChangeNothing)
{
    OpenUserCollection();
    AddMaterials(2);
    const std::string path = OpenPath();
    const std::vector<int32_t> before = Identities();
    const std::vector<std::string> names = Names();
    // Importing the open collection into itself.
    script.answers = {path};
    // Refused with 16 after the dialog has answered, as the path is not known before.
    EXPECT_EQ(palette->ImportPresets(), 16);
    EXPECT_EQ(palette->PresetCount(), 2u);
    // Exporting over it.
    ASSERT_TRUE(palette->SetMark(0, 1));
    script.answers = {path};
    EXPECT_EQ(palette->ExportPresets(), 16);
    // A cancelled dialog answers 24 and keeps no folder.
    std::filesystem::remove_all(m_scratch / "store");
    // The store is made anew, so that a folder remembered by the steps above cannot pass for one
    // kept by the cancelled dialog.
    std::filesystem::create_directories(m_scratch / "store");
    script.answers = {std::nullopt};
    EXPECT_EQ(palette->ImportPresets(), 24);
    EXPECT_STREQ(CPersisFile::RememberedFolder(CPersisFile::kSlotMaterialPresetImport).Name(), "");
    EXPECT_EQ(palette->PresetCount(), 2u);
    // Read back from the file: the presets as they were.
    ASSERT_EQ(palette->CloseCollection(), 0);
    // Without a path the palette opens its current collection again.
    ASSERT_EQ(palette->OpenCollection(true, CFile::kPermReadWrite), 0);
    EXPECT_EQ(Identities(), before);
    EXPECT_EQ(Names(), names);

    // A read-only collection: -54 told, 26, no dialog.
    ASSERT_EQ(palette->CloseCollection(), 0);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // Root can write to a file whatever its mode says, so there the collection is opened for
    // reading only. Any other user asks for writing and still gets it open.
    if (geteuid() == 0)
        ASSERT_EQ(palette->OpenCollection(true, CFile::kPermRead), 0);
    else
        ASSERT_EQ(palette->OpenCollection(true, CFile::kPermReadWrite), 0);
    script.asked.clear();
    told.clear();
    EXPECT_EQ(palette->ImportPresets(), 26);
    EXPECT_EQ(told, std::vector<int32_t> {kErrPermission});
    // The refusal comes before the dialog: the user is not asked for a file that could not be
    // imported.
    EXPECT_TRUE(script.asked.empty());
    ASSERT_EQ(palette->CloseCollection(), 0);
    // Made writable again, as the collection is reopened for writing below.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);

    // Without an open collection import answers 6; with nothing marked export beeps and asks nothing.
    EXPECT_EQ(palette->ImportPresets(), 6);
    ASSERT_EQ(palette->OpenCollection(true, CFile::kPermReadWrite), 0);
    // The counter runs through the whole process, so only the difference counts.
    const uint32_t beeps = px::BeepCount();
    EXPECT_EQ(palette->ExportPresets(), 26);
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    EXPECT_TRUE(script.asked.empty());
}

TEST_F(ObjMatPresetsTransferTest, AnUnsavedFolderIsToldAndTheImportGoesOn)
{
    const std::string source = CollectionOf("Source", {"A"});
    OpenUserCollection("Target");
    // The store is a file: the preferences cannot be saved.
    std::filesystem::remove_all(m_scratch / "store");
    // With a plain file where the folder should be, nothing can be created below it, and saving
    // the remembered folder fails.
    std::ofstream(m_scratch / "store") << "x";
    script.answers = {source};
    told.clear();
    EXPECT_EQ(palette->ImportPresets(), 26);
    // Told once, and not the end of the import: the answer is still 26 and the preset arrives.
    EXPECT_EQ(told, std::vector<int32_t> {1});
    EXPECT_EQ(Names(), std::vector<std::string> {"A"});
}

TEST_F(ObjMatPresetsTransferTest, ExportForcesTheExtensionAndReplacesOnlyWhenComplete)
{
    OpenUserCollection();
    AddMaterials(1, "First");
    AddMaterials(1, "Second");
    AddMaterials(1, "Third");
    // The first and third are marked with a gap between them, so an export of a stretch or of
    // everything would show.
    for (uint32_t i = 0; i < 3; ++i)
        ASSERT_TRUE(palette->SetMark(i, i != 1 ? 1 : 0));
    const std::string folder = m_scratch / "out";
    std::filesystem::create_directories(folder);
    // "x" writes "x.mat"; the dialog was offered the final name.
    script.answers = {folder + "/x"};
    EXPECT_EQ(palette->ExportPresets(), 26);
    EXPECT_TRUE(std::filesystem::exists(folder + "/x.mat"));
    ASSERT_FALSE(script.names.empty());
    EXPECT_EQ(script.names.back(), "Material Presets.mat");
    // "y.txt" writes "y.mat" and leaves the text file alone.
    std::ofstream(folder + "/y.txt") << "notes";
    script.answers = {folder + "/y.txt"};
    EXPECT_EQ(palette->ExportPresets(), 26);
    EXPECT_EQ(FileBytes(folder + "/y.txt"), "notes");
    EXPECT_TRUE(std::filesystem::exists(folder + "/y.mat"));
    // "x.txt" when x.mat exists: the dialog is asked again about x.mat; cancelled, nothing changes.
    const std::string kept = FileBytes(folder + "/x.mat");
    script.names.clear();
    // The first answer becomes x.mat, a file the user has not agreed to replace. The second answer
    // is the cancel of the question about it.
    script.answers = {folder + "/x.txt", std::nullopt};
    EXPECT_EQ(palette->ExportPresets(), 24);
    ASSERT_EQ(script.names.size(), 2u);
    EXPECT_EQ(script.names[1], "x.mat");
    EXPECT_EQ(FileBytes(folder + "/x.mat"), kept);

    // Over an existing collection: exactly the two marked presets, last first, with their extras.
    const std::string other = CollectionOf("Other", {"Old1", "Old2", "Old3"});
    OpenUserCollection();
    // Another collection was open in between, so the marks are set again.
    for (uint32_t i = 0; i < 3; ++i)
        ASSERT_TRUE(palette->SetMark(i, i != 1 ? 1 : 0));
    script.answers = {other};
    // There is one answer only. A second question would find none and end in 24, so 26 shows that
    // a path already carrying the right extension is not asked about twice.
    EXPECT_EQ(palette->ExportPresets(), 26);
    const std::vector<int32_t> sourceIds = Identities();
    ASSERT_EQ(palette->CloseCollection(), 0);
    // Opened by its path, so that the checks read what was written to the file and not the source
    // collection.
    const FSSpec spec = CFileSp(other.c_str()).FileSpec();
    ASSERT_EQ(palette->OpenCollection(&spec, true, CFile::kPermReadWrite), 0);
    EXPECT_EQ(Names(), (std::vector<std::string> {"Third", "First"}));
    // The thumbnails must have come along with the materials and their descriptions.
    for (const int32_t identity : Identities())
        EXPECT_NE(Thumbnail(palette->Collection(), identity), nullptr);
    ASSERT_EQ(palette->CloseCollection(), 0);
    static_cast<void>(sourceIds);
}

TEST_F(ObjMatPresetsTransferTest, AFourItemNamesListGivesTexturesTheBuiltInExportName)
{
    const std::string copy = m_scratch / "four.dat";
    {
        CResourceEnv* built = nullptr;
        ASSERT_EQ(CResourceEnv::CreateData(built, "objmatpresets.dat", CFile::kPermRead), 0);
        // The test works on a copy, as it replaces a resource in it; the shared data file stays as
        // it is.
        std::filesystem::copy_file(CFileSp(built->Storage()->FileSpec()).Name(), copy);
        // The built-in file was needed for its path only and is closed before the copy is opened.
        delete built;
    }
    // Closed after the palette that reads it, however the test ends.
    m_paletteData = std::make_unique<CResourceEnv>(CFileSp(copy.c_str()), CFile::kPermReadWrite,
        CResourceEnv::kDfFormat, CResourceEnv::kDfCreator, CResourceEnv::kDfType);
    CResourceEnv* four = m_paletteData.get();
    ASSERT_TRUE(four->IsValid());
    // "names" of four items; the format items past them are not read.
    std::string list = std::string("ixtx0100") + std::string(16, '\0');
    // Each text has a length of two bytes, high byte first, then its characters and one or two
    // zeros. The zeros keep text and ending together at an even size: "a" takes one, a text of two
    // characters would take two.
    for (const std::string text : {"a", "b", "Objects out", "Materials out"}) {
        list += char(text.size() >> 8);
        list += char(text.size());
        list += text;
        list.append(text.size() % 2 ? 1 : 2, '\0');
    }
    ASSERT_EQ(Store(four, CResRef("ixtx", 3), list, true), 0);
    // The old palette goes before the new one is made on the changed data. The new one knows
    // nothing of the fixture's dialogs and folders, which therefore have to be given again.
    palette.reset();
    palette = std::make_unique<CObjMatPresets>(&cf, four);
    ASSERT_EQ(palette->EnsureSetUp(), 0);
    palette->SetDialogs(add.get(), remove.get());
    palette->SetRoots(Installed(), User());
    struct SCase {
        int32_t kind;
        const char* offered;
    };
    // The list ends before an entry for textures, so their name is the built-in one; the materials
    // still find theirs as the fourth text.
    for (const SCase& c :
        {SCase {kTexturePresets, "presets.qvt"}, SCase {kMaterialPresets, "Materials out.mat"}}) {
        palette->SetKind(c.kind);
        OpenUserCollection("Four");
        // AddMaterials makes material presets only, so the texture preset comes through the add
        // dialog's name and AddPreset.
        if (c.kind == kTexturePresets) {
            palette->WorkTexture()->SetName("");
            ASSERT_TRUE(add->SetName("t"));
            ASSERT_EQ(palette->AddPreset(), 26);
        } else {
            AddMaterials(1);
        }
        ASSERT_TRUE(palette->SetMark(0, 1));
        // Cancelled, as only the offered name matters; it has been recorded by then.
        script.answers = {std::nullopt};
        script.names.clear();
        EXPECT_EQ(palette->ExportPresets(), 24);
        ASSERT_EQ(script.names.size(), 1u);
        EXPECT_EQ(script.names[0], c.offered);
        // The proposal of a new preset falls back to the built-in format.
        palette->WorkMaterial()->SetName("");
        if (c.kind == kMaterialPresets) {
            EXPECT_EQ(palette->ProposedName(), "Material Preset 1");
        }
        ASSERT_EQ(palette->CloseCollection(), 0);
    }
    // The palette reads from the data file, so it has to go first. The new one on the fixture's
    // usual file leaves TearDown the state it expects.
    palette.reset();
    m_paletteData.reset();
    palette = std::make_unique<CObjMatPresets>(&cf, m_paletteFile);
}

TEST_F(ObjMatPresetsTransferTest, ADamagedFileAddsNothingAndLeavesTheCollectionAsItWas)
{
    std::ofstream(PathOf("junk.t3d"), std::ios::binary) << std::string(300, '\x5a');
    // The same damaged file goes through both readers. The object collection starts empty, as
    // AddMaterials could not fill it.
    for (const int32_t kind : {kMaterialPresets, kObjectPresets}) {
        SCOPED_TRACE(kind);
        palette->SetKind(kind);
        OpenUserCollection();
        if (kind == kMaterialPresets)
            AddMaterials(1, "Kept");
        const std::vector<int32_t> before = Identities();
        script.answers = {PathOf("junk.t3d")};
        const int32_t result = palette->ImportPresets();
        // Materials: the old reader's refusal ends the reading (26); objects pass it on.
        if (kind == kMaterialPresets) {
            EXPECT_EQ(result, 26);
        } else {
            EXPECT_NE(result, 26);
        }
        EXPECT_EQ(Identities(), before);
        // Closed and opened again, so that the second comparison sees the file and not only the
        // palette's memory.
        ASSERT_EQ(palette->CloseCollection(), 0);
        ASSERT_EQ(palette->OpenCollection(true, CFile::kPermReadWrite), 0);
        EXPECT_EQ(Identities(), before);
        ASSERT_EQ(palette->CloseCollection(), 0);
    }
}
