// The preferences block "t5prefs": the interface state and user preferences the program keeps
// between runs. One program-wide record lives in memory for the whole run; palettes read their
// fields at set-up and write them at shut-down. On disk it is the persistent atom "t5prefs" of the
// persistency environment, 3,652 bytes written field by field in little-endian order. Bytes the
// program does not use are carried through unchanged.
#pragma once

#include "framework/foundation/2iVector.h"
#include "framework/foundation/FileSp.h"

#include <cstddef>
#include <cstdint>

class CAppl;

class CPrefsBlock {
public:
    static constexpr uint32_t kSize = 3652;
    static constexpr const char* kAtomType = "t5prefs";
    static constexpr const char* kAtomName = "t5prefs";
    static constexpr uint32_t kPalettes = 6;
    static constexpr uint32_t kRecentFiles = 4;
    // A recent file: 16-bit volume, 32-bit folder and the path text.
    static constexpr uint32_t kRecentFileSize = 268;
    static constexpr uint32_t kReservedTail = 2340;

    CPrefsBlock() { Reset(); }

    // Every field to its default, the unused bytes to 0.
    void Reset();
    // The block from its stored bytes: 2 and nothing changed unless there are exactly kSize.
    [[nodiscard]] int32_t Read(const uint8_t* bytes, size_t size);
    // The block into kSize bytes.
    void Write(uint8_t* bytes) const;

    // Preferences dialog: palettes restore their remembered state (1) or keep their defaults (0);
    // new objects in the view (1) or at the world centre (0); the rendered image saved with the scene.
    int32_t restoreState;
    int32_t objectsInView;
    int32_t imageWithScene;
    int32_t reserved12;
    // Control palette: textures button, preview-mode button, auto-update, the 'rprt' option.
    uint8_t controlFlags[4];
    // Control palette codes: nano mode, nano camera source, camera mode, quality, optimisation and
    // the older projection code (written as 0 by the palette).
    uint32_t controlCodes[6];
    // Display palette: nano edit mode, plop render mode, wireframe shadows, hide underground shadows.
    uint8_t displayFlags[4];
    int32_t backgroundKind;
    // 0x00RRGGBB.
    uint32_t backgroundColor;
    int32_t depthCue;
    int32_t wireResolution1;
    int32_t wireResolution2;
    int32_t lineIndex;
    // Time palette: stepping through objects.
    uint8_t stepObjects;
    uint8_t reserved73;
    // Palette manager: the placed flags and top-left corners of the control, create, edit, sky and
    // fog, display and time palettes, and the layout flag (1 after the zoomed layout).
    uint8_t palettePlaced[kPalettes];
    int32_t zoomedLayout;
    C2iVector paletteCorner[kPalettes];
    uint8_t copySky;
    uint8_t autoKey;
    uint8_t timeSelectionPage;
    uint8_t editMode;
    int32_t clockStep;
    int32_t detailLimit;
    int32_t kernelDisplay;
    // Control palette: the 'dith' and 'gamc' options.
    uint8_t ditherOption;
    uint8_t gammaOption;
    uint8_t reserved150[2];
    int32_t nanoQuality;
    int32_t moviePreview;
    int32_t acceleration;
    int32_t projection;
    // The two points the document set-up dialog last sent.
    C2iVector documentSetup[2];
    // Control palette: 'sosh', 'blre', 'bltr', 'defi', 'tram', 'mask', 'dist' and 'alti'.
    uint8_t controlOptions[8];
    // Newest first; an empty name is an empty place.
    FSSpec recentFiles[kRecentFiles];
    // New objects take the default texture (1) or the previous one (0).
    int32_t defaultTexture;
    // Terrain editor.
    int32_t terrainInts[3];
    float terrainFloats[3];
    int32_t terrainWords[2];
    uint32_t terrainFlags;
    // Network rendering.
    uint8_t netFlags[3];
    uint8_t reserved1307;
    int32_t reserved1308;
    uint8_t reservedTail[kReservedTail];
};

// The program-wide block.
CPrefsBlock& PrefsBlock();
// The program-wide block to its defaults.
void ResetPrefsBlock();
// Whether LoadPrefsBlock reads the block: only with load set and skip clear.
struct SPrefsLoad {
    bool load = false;
    bool skip = false;
};
// Loading: the defaults, then the stored atom over them. 0 when a stored block was taken;
// otherwise the defaults stay and the code tells why (2 for a stored block of another size, the
// framework's code for a missing atom or file). Nothing is written. Without loading the block is
// left as it is (0).
[[nodiscard]] int32_t LoadPrefsBlock(CAppl& appl, const SPrefsLoad& how);
// Whether the last load took a stored block.
bool PrefsBlockTaken();
// The block stored as the atom (nothing with skip): 0, 9 without memory for the copy, or the
// store's error.
[[nodiscard]] int32_t StorePrefsBlock(CAppl& appl, bool skip);
