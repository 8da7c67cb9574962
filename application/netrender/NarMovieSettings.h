// What a render job takes from the make movie dialog and the document window when it is made or the
// dialog is confirmed: the movie format and record, the base name of the output, the frame range, the
// render grid's sizes, whether the document is animated and whether a render report is wanted.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

#include <cstdint>

struct SNarMovieSettings {
    int32_t m_formatIndex = 0;
    // The record's option block (optionData, optionSize) is copied by the job.
    QVMovieRecord m_movieRecord {};
    char m_baseName[QV_TEXT_SIZE] = {};
    int32_t startFrame = 0;
    int32_t endFrame = 0;
    // The render grid: units per row, rows, bytes per row and per unit.
    int32_t unitsPerRow = 0;
    int32_t rows = 0;
    int32_t bytesPerRow = 0;
    int32_t bytesPerUnit = 4;
    // The document's time settings have a nonzero duration.
    bool animated = false;
    // The document window's render option 'rprt'.
    bool report = false;
};
