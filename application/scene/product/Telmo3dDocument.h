// The program's scene document: its object system makes the program's classes, its reading takes
// the file's families into the program's family table (the built-in families for a scene without
// them), its saving stores that table, and a change to its active camera is marked for the
// camera view. While it is the document of the current document window, its changes reach the
// window and the palettes.
#pragma once

#include "application/scene/document/3dDocument.h"

#include <cstdint>
#include <memory>

class CDocWindow;

class CTelmo3dDocument : public C3dDocument {
public:
    CTelmo3dDocument() = default;
    ~CTelmo3dDocument() override = default;

    using C3dDocument::CreateObjectSystem;
    // A CTelmo3dBaseSys; null when it cannot be made or is not usable.
    [[nodiscard]] C3dBaseSys* CreateObjectSystem(const C3dBaseSysCreation& creation) override;
    // The base read. When not merging: a scene without family settings (800) takes the built-in
    // families and succeeds; any other failure is reported and passed on; on success the file's
    // families become the program's. Read with its settings (800 included), the scene gives the
    // time palette its time scale (one below 1e-6 is not taken) and the window its render-report
    // switch; the sky-window byte is taken after every read of the settings.
    [[nodiscard]] int32_t ReadScene(
        CResourceEnv* env, bool skipSettings, C3dBaseSys* target, int32_t mode) override;
    // A scene read (not merged) into the current document window: the window takes the crop and
    // the image size before the base, and follows the settings after it (camera, time palette,
    // views, palettes, changed bit cleared).
    [[nodiscard]] int32_t PrepareLoadedScene(const SLoadedScene& scene) override;
    // The sky's defaults, its name and, with auto-key, keys of its channels 0-55 at the current time,
    // after the cloud textures of the current document window's "cloud texture names" (whose error
    // is the result; the sky keeps its textures then). The base for a document of no current window.
    [[nodiscard]] int32_t SetupSky() override;
    // After the base: once objects changed (the window's render word 0x8), the render parameters
    // forget the objects they numbered and the object table is checked for empty entries (15); the
    // pointer is reset.
    [[nodiscard]] int32_t PrepareRender() override;
    // The program's family table into the document's family settings, then the base write.
    [[nodiscard]] int32_t WriteScene(CResourceEnv* env) override;

    // The document window's parts: while this is the document of the current document window,
    // removals, pastes and additions post "objinfochanged" (objects changed), a new time marks the
    // window changed, follows it with the camera view, redraws the view and tells the time palette
    // (whose answer is the result), and an added key tells the time palette too.
    void ObjectsRemoved() override;
    [[nodiscard]] int32_t Paste() override;
    [[nodiscard]] int32_t ObjectsAdded() override;
    [[nodiscard]] int32_t SetTime(const double* time, bool evaluate) override;
    void KeyAdded() override;
    // A standard camera takes family 16 and its colour before the base reset; 1 for no camera of
    // that index.
    [[nodiscard]] int32_t ResetCamera(uint32_t index) override;
    // The base's sun, then family 0 and its colour.
    [[nodiscard]] int32_t CreateSun() override;
    // The program's readers of the older forms, naming through the current document window; the
    // base readers for a document of no current window.
    [[nodiscard]] std::unique_ptr<CWin2File> NewWin2Reader(
        CResourceEnv* env, int32_t mergeFlag, C3dBaseSys* target, int32_t mode) override;
    [[nodiscard]] int32_t NewFlatReader(std::unique_ptr<COldTelmoFile>& made, const CFileSp& spec) override;

    // Set when the active camera changed; the camera view clears it when it has followed.
    bool CameraChanged() const { return m_bCameraChanged != 0; }
    void MarkCameraChanged() { m_bCameraChanged = 1; }
    void ClearCameraChanged() { m_bCameraChanged = 0; }

private:
    // The current document window when this is its document, else null.
    CDocWindow* Window_();

    uint8_t m_bCameraChanged = 0;
};
