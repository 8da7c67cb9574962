// A picture rendered a band of rows at a time and handed on row by row from the top, so that a
// picture of any size (up to 65535 pixels a side) needs only a few of its rows in memory, as an image
// written straight to disk does. Rows hold render pixel words (RenderPass.h): bit 31 set, the id of
// the object seen in bits 24-29, and with anti-aliasing (flag 0x2000) bit 30 on every pixel tested.
// A row is tested against its right neighbour and the two pixels of the row below, so the last
// column and the last row are handed on as traced: where the window's anti-aliasing compares an edge
// pixel with itself, nothing is taken here from beyond the picture's edge. A turned picture is
// handed on by its columns (output row k is picture column width - 1 - k, from the top down), and
// its test compares each pixel with the ones below and to the left of it in the picture.
//
// The pixels of a band are traced and tested on the workers of a CRenderCrew; the object ids are given
// on the calling thread in the order of the rows, as one thread tracing row after row gives them. So
// the rows handed on do not depend on the number of workers.
#pragma once

#include "application/render/Forward.h"

#include <cstdint>

// Where the rows go, and who is asked when the user wants to stop; called on the calling thread only.
class CStripSink {
public:
    virtual ~CStripSink() = default;
    // Output row `row` (its width in words, valid for the call), in order from 0. A result other
    // than 0 ends the render with it.
    [[nodiscard]] virtual int32_t TakeRow(const uint32_t* pixels, int32_t row) = 0;
    // Pixel (column, row) of the output is traced, the done-th in output order; true asks to stop.
    virtual bool Traced(uint32_t done, int32_t row, int32_t column) = 0;
    // The workers rest after Traced asked to stop: 0 goes on with the next pixel, another result
    // ends the render with it (no further row is handed on).
    [[nodiscard]] virtual int32_t Stopped() = 0;
};

// The set-up's view rendered as a width x height picture (turned: handed on as its columns) into
// sink, on the processor count of C3dEnv. Statistics go into the set-up's. Results: 0 every row
// handed on; 16 a side below 1; 9 the set-up, the workers or the band's memory could not be had
// (nothing traced); a result of the sink.
[[nodiscard]] int32_t RenderStrips(
    C3dRaytraceParm& parm, int32_t width, int32_t height, bool turned, CStripSink& sink);
// The same on workers workers (at least 1, at most CRenderWorker::kMaxWorkers), bandRows output rows
// to a band (0: about 65536 pixels' worth, at most 256 rows).
[[nodiscard]] int32_t RenderStrips(C3dRaytraceParm& parm, int32_t width, int32_t height, bool turned,
    CStripSink& sink, uint32_t workers, int32_t bandRows);
