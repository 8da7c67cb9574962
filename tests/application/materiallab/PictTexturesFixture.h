// The picture library on the built "picttextures.dat", set up, beside a document window with a new
// document, the confirmation dialog, the name dialog ("savereplacetxt.dat") and the new picture
// dialog ("picttextdlg.dat"); a picture list of the test's own, a scratch per-user store, a scripted
// file dialog and helpers that make pictures in code and press the library's elements.
#pragma once

#include "application/dialogs/SaveNewTexture.h"
#include "application/files/FileDialog.h"
#include "application/materiallab/PictTextDlg.h"
#include "application/materiallab/PictTextures.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "platform/SystemClipboard.h"
#include "tests/application/materials/picture/PictureListGuard.h"
#include "tests/application/presets/ObjMatPresetsDocumentFixture.h"
#include "tests/support/ScriptedInput.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Common ground for the picture library tests. SetUp redirects process-wide state (data folder,
// file dialog, clipboard, picture list) and TearDown puts it back. Tests fill the answers before
// sending a load command, and call OpenLibrary before pressing cells.
class PictTexturesTest : public ObjMatPresetsDocumentTest {
protected:
    using CImageList = CPictTexture::CImageList;

    void SetUp() override
    {
        ObjMatPresetsDocumentTest::SetUp();
        m_guard = std::make_unique<PictureListGuard>();
        ASSERT_TRUE(PictureListGuard::Ready());
        // The value is copied into a string at once, because the setenv below may invalidate the
        // pointer getenv returned.
        if (const char* was = std::getenv("XDG_DATA_HOME"))
            m_savedStore = was;
        setenv("XDG_DATA_HOME", (m_scratch / "store").c_str(), 1);
        // The file dialog's answerer is a plain function, so it reaches this test's list through a
        // static pointer.
        gAnswers = &answers;
        SetFileDialogAnswerer(&Answer);
        ASSERT_EQ(CResourceEnv::CreateData(m_libraryFile, "picttextures.dat", CFile::kPermRead), 0);
        ASSERT_EQ(CResourceEnv::CreateData(m_dialogFile, "picttextdlg.dat", CFile::kPermRead), 0);
        ASSERT_EQ(CResourceEnv::CreateData(m_nameFile, "savereplacetxt.dat", CFile::kPermRead), 0);
        names = std::make_unique<CSaveNewTexture>(&cf, m_nameFile);
        library = std::make_unique<CPictTextures>(&cf, m_libraryFile);
        // Constructing the library must already have registered it as the instance.
        ASSERT_EQ(CPictTextures::Instance(), library.get());
        // The confirmation dialog and the document window are connected before the library is set
        // up.
        library->SetDeletePreset(remove.get());
        library->SetDocWindow(window.get());
        dialog = std::make_unique<CPictTextDlg>(&cf, m_dialogFile);
        ASSERT_EQ(library->EnsureSetUp(), 0);
        // Starts with an empty clipboard, which tests of pasting rely on.
        px::ClipboardShutdown();
    }
    void TearDown() override
    {
        // Dialogs are closed before the library beneath them. The null check covers a SetUp that
        // stopped before creating them all.
        for (CUIHostCanvas* open :
            {static_cast<CUIHostCanvas*>(dialog.get()), static_cast<CUIHostCanvas*>(names.get()),
                static_cast<CUIHostCanvas*>(remove.get()), static_cast<CUIHostCanvas*>(library.get())})
            if (open != nullptr && open->Visible()) {
                static_cast<void>(open->LeaveModality());
                open->Hide();
            }
        // The filter and the menu tracker are static and would otherwise carry over into the next
        // test.
        CPictTextures::SetFilter(nullptr);
        CPictTextDlg::SetMenuTracker(nullptr);
        // The canvases were built on the resource files, so they go first and the files are
        // deleted after them.
        dialog.reset();
        library.reset();
        names.reset();
        delete m_libraryFile;
        delete m_dialogFile;
        delete m_nameFile;
        m_libraryFile = m_dialogFile = m_nameFile = nullptr;
        SetFileDialogAnswerer(nullptr);
        gAnswers = nullptr;
        // A variable that was not set before is removed again rather than left empty.
        if (m_savedStore)
            setenv("XDG_DATA_HOME", m_savedStore->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        px::ClipboardShutdown();
        px::HeadlessResetInput();
        // The list guard is released once the library is gone and before the base is torn down,
        // the reverse of SetUp.
        m_guard.reset();
        ObjMatPresetsDocumentTest::TearDown();
    }

    // The file dialog answers in turn with a path, or cancels for "".
    static int32_t Answer(const SFileDialogRequest&, CFileSp& chosen)
    {
        // Each call uses up one entry. With {"a.png", ""} the first call chooses a.png, the second
        // cancels, and so does every later one because the list is empty.
        if (gAnswers == nullptr || gAnswers->empty())
            return kErrCancelled;
        const std::string next = gAnswers->front();
        gAnswers->erase(gAnswers->begin());
        if (next.empty())
            return kErrCancelled;
        chosen = CFileSp(next.c_str());
        return kErrNone;
    }

    static CImageList& List() { return *CImageList::Global(); }
    // A width x height picture of the list with every pixel p, named.
    static C3dCImage* AddPicture(uint32_t width, uint32_t height, uint32_t p, const char* name = "made")
    {
        C3dCImage* picture = nullptr;
        // EXPECT is used because ASSERT cannot stand in a function that returns a value; the null
        // check below does the early return instead.
        EXPECT_EQ(List().AddImage(picture, width, height), kErrNone);
        if (picture == nullptr)
            return nullptr;
        EXPECT_TRUE(picture->SetIVs(p));
        EXPECT_EQ(picture->SetPictureName(name), kErrNone);
        return picture;
    }
    static void AddPictures(int32_t count)
    {
        // Names and colours follow the index: picture 2 is "p2" with the pixel 0xFF020406, so
        // pictures can be told apart by either.
        for (int32_t i = 0; i < count; ++i)
            AddPicture(4, 4, 0xFF000000u | uint32_t(i * 0x010203), ("p" + std::to_string(i)).c_str());
    }
    static uint32_t Pixel(CImage* image, uint32_t x, uint32_t y)
    {
        CImNavigator at(image);
        // If the pixels cannot be reached, a conspicuous value is returned, so the caller's
        // comparison fails instead of reading through an invalid navigator.
        return at.IsValid() ? at.Row(y)[x].Get() : 0xDEADBEEFu;
    }
    // The library opened as the menu command opens it.
    void OpenLibrary(const char* tag = nullptr)
    {
        // Title first, then preparation, then modality; the library must be visible afterwards.
        ASSERT_EQ(library->SetTitle(tag, 0), 0);
        ASSERT_EQ(library->Prepare(nullptr), 0);
        library->EnterModality(0);
        ASSERT_TRUE(library->Visible());
    }
    int32_t Send(const char* name, const char* group = CPictTextures::kGroup, const C2iVector& at = {})
    {
        // The group defaults to the library's own. Passing another, such as the name dialog's
        // tree, hands the library a message as if it came from there.
        CUIMessage message(CUIMessage::kCommand, name, "", group, 0);
        message.m_point1 = at;
        return library->HandleUIMessage(message);
    }
    CElement* Find(const char* name) const { return FindChildElement(library->HoElement(), name); }
    // A press handed to the library at the middle of an element (the scripted input held briefly).
    int32_t Click(CElement* element)
    {
        // The middle is found in the element's own coordinates and then converted, since the
        // pointer is given in desktop ones. Edges at 10 and 30 give 20.
        const CiRect r = element->LocalLocation();
        const C2iVector at
            = element->LocalToPelixDesktop(C2iVector((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        // The script is started before the press is handed over, so a button state is already
        // there if the handler follows the button until its release.
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y).Hold(4).Release().Begin();
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
        data.SetPointerLoc(at);
        return library->HandleButtonDown(&data);
    }
    // The names of the cells' pictures, "" for an empty cell.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < CPictTextures::kCells; ++i) {
            // A cell keeps its picture as a raw pointer in its first user slot, so this cast must
            // match what the library stores there. The result has one entry for each cell: two
            // pictures give two names and then empty strings.
            const auto* p = reinterpret_cast<C3dCImage*>(library->Cell(i)->UserData(CExObject::kUser0));
            out.emplace_back(p != nullptr ? p->PictureName() : "");
        }
        return out;
    }

    static inline std::vector<std::string>* gAnswers = nullptr;
    std::vector<std::string> answers;
    std::unique_ptr<CSaveNewTexture> names;
    std::unique_ptr<CPictTextures> library;
    std::unique_ptr<CPictTextDlg> dialog;
    CResourceEnv* m_libraryFile = nullptr;
    CResourceEnv* m_dialogFile = nullptr;
    CResourceEnv* m_nameFile = nullptr;

private:
    std::unique_ptr<PictureListGuard> m_guard;
    // Empty when the variable was not set, which is different from being set to an empty text.
    std::optional<std::string> m_savedStore;
};
