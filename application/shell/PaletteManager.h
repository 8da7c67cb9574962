// The owner of the program's interface: it opens the interface resource files, makes the document
// window and keeps the program-wide pointers to it and its document, queues the files named on the
// command line, handed over or dropped and opens, renders and stores them one after the other.
#pragma once

#include "application/ui/UICmFunction.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/FileSp.h"

#include <cstdint>

class CDocWindow;
class CResourceEnv;
class CTelmo3dDocument;

class CPaletteManager : public CBaseObject {
public:
    CPaletteManager();
    CPaletteManager(const CPaletteManager&) = delete;
    CPaletteManager& operator=(const CPaletteManager&) = delete;
    ~CPaletteManager() override;

    CUICmFunction& CmdFunction() { return m_cmdFunction; }
    CDocWindow* DocWindow() const { return m_pDocWindow; }

    // --- Interface files, the document window and shut-down (PaletteManager.cpp) ---

    static constexpr uint32_t kFolderSize = 64;

    // folder + name below the program's folder as a read-only interface resource file; env is set
    // whatever follows. 0, the resolution's error, or 13 when it is no usable resource file.
    [[nodiscard]] static int32_t OpenInterfaceFile(const char* folder, const char* name, CResourceEnv*& env);
    // The interface files of the data folder, in order: the document window's and the track
    // descriptions; the first error.
    [[nodiscard]] int32_t OpenInterfaceFiles(const char* folder);
    // The preferences block, the interface files and the document window; 0, 9 when an object
    // cannot be made, 13 when one is not valid, or the first error of a step. What was made stays
    // until DestroyPalettes.
    [[nodiscard]] int32_t CreatePalettes(const char* folder);
    // The document window on its interface file, set up, made current and given a new document of
    // the sizes the preferences block keeps; 9, 13 or the error of a step.
    [[nodiscard]] int32_t NewDocumentWindow();
    // Shows the document window; 0.
    int32_t ShowStartPalettes();
    void HideMainPalettes();
    // Deletes the document window, closes the interface files and stores the preferences block
    // when this run loaded it; the store's result. Copes with whatever CreatePalettes did not make.
    [[nodiscard]] int32_t DestroyPalettes();
    const char* DataFolder() const { return m_dataFolder; }
    CResourceEnv* DocWindowEnv() const { return m_pDocWindowEnv; }

    // --- File queue, command line, recent files and the default document (PaletteManagerQueue.cpp) ---

private:
    CUICmFunction m_cmdFunction;
    CDocWindow* m_pDocWindow = nullptr; // owned
    // Interface files, the document window and shut-down.
    CResourceEnv* m_pDocWindowEnv = nullptr; // owned
    bool m_timelineDescriptions = false;
    bool m_bPrefsLoaded = false;
    char m_dataFolder[kFolderSize] = {};
};

// The current document window and its document; null while there is none.
CDocWindow* CurrentDocWindow();
CTelmo3dDocument* CurrentWindowDocument();
