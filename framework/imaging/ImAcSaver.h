// Narrows an image's active area to a logical rectangle for a scope and puts the saved area back when
// it ends; an empty rectangle leaves the area as it is. A null image makes the saver do nothing.
#pragma once

#include "framework/foundation/iRect.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SgAcSaver.h"

class CImAcSaver : public CSgAcSaver {
public:
    CImAcSaver(CImage* image, const CiRect& logicalArea)
        : CSgAcSaver(image, logicalArea)
    {
    }
    CImAcSaver(const CImAcSaver&) = default;
    CImAcSaver& operator=(const CImAcSaver&) = default;
    ~CImAcSaver() override = default;

    CImage* Image() const { return static_cast<CImage*>(SpoolGrid()); }
};
