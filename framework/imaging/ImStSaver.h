// Sets an image's logical origin (and optionally makes the whole grid active) for a scope and puts
// both back when it ends. A null image makes the saver do nothing.
#pragma once

#include "framework/foundation/2iVector.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SgStSaver.h"

class CImStSaver : public CSgStSaver {
public:
    CImStSaver(CImage* image, const C2iVector& origin, bool resetActive)
        : CSgStSaver(image, origin, resetActive)
    {
    }
    CImStSaver(const CImStSaver&) = default;
    CImStSaver& operator=(const CImStSaver&) = default;
    ~CImStSaver() override = default;

    CImage* Image() const { return static_cast<CImage*>(SpoolGrid()); }
};
