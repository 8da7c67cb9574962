// The render a render client runs for a step: a scene file read into a document of its own, moved to
// a frame of its animation and ray-traced over a rectangle of its render image, band after band, on
// the calling thread, through the adaptive block driver when the scene's render options ask for it.
// A pixel's word depends only on the scene, the frame and the pixel, so tiles rendered apart put
// together give the frame rendered whole, as the document window renders it. Pixels come out as 0xFF
// alpha over the rendered colour.
// One thread at a time.
#pragma once

#include "application/render/RenderStats.h"

#include <cstdint>
#include <memory>
#include <vector>

class CTelmo3dDocument;

class CNarTileRenderer {
public:
    CNarTileRenderer();
    CNarTileRenderer(const CNarTileRenderer&) = delete;
    CNarTileRenderer& operator=(const CNarTileRenderer&) = delete;
    ~CNarTileRenderer();

    // Reads the scene file; 0 or the reader's error (the renderer is then empty).
    [[nodiscard]] int32_t Open(const char* path);
    bool IsOpen() const { return m_document != nullptr; }
    // The render image's size; 0 before a scene is open.
    int32_t Width() const;
    int32_t Height() const;

    // The scene evaluated at the frame and prepared for rendering; 0 or the error.
    [[nodiscard]] int32_t BeginFrame(int32_t frame);
    // Rows top to bottom (exclusive) of columns left to right (exclusive) of the frame begun, clipped
    // to the image: their pixels appended row after row, their statistics added. 0 or the error.
    [[nodiscard]] int32_t RenderRows(int32_t top, int32_t bottom, int32_t left, int32_t right,
        std::vector<uint32_t>& pixels, CRenderStats& stats);
    void EndFrame();
    // BeginFrame, RenderRows over the whole rectangle and EndFrame.
    [[nodiscard]] int32_t RenderTile(int32_t frame, int32_t top, int32_t left, int32_t bottom, int32_t right,
        std::vector<uint32_t>& pixels, CRenderStats& stats);

private:
    std::unique_ptr<CTelmo3dDocument> m_document;
    bool m_begun = false;
};
