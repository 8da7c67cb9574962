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

    // --- File queue, command line, recent files and the default document (PaletteManagerQueue.cpp) ---

private:
    CUICmFunction m_cmdFunction;
    CDocWindow* m_pDocWindow = nullptr; // owned
};

// The current document window and its document; null while there is none.
CDocWindow* CurrentDocWindow();
CTelmo3dDocument* CurrentWindowDocument();
