// Screen image transitions: from a from-picture to a to-picture through a work picture, each step
// leaving a list of blits (CBltRec) that put the step on the screen. The three pictures are not
// owned.
#pragma once

#include "framework/foundation/DynTable.h"
#include "framework/foundation/iRect.h"

#include <cstdint>

class CImage;

// What to blit after a step: a source picture's rectangle to a rectangle of the transition's area.
struct CBltRec {
    enum ESource : int32_t { kWork = 0, kFrom = 1, kTo = 2, kNothing = 3 };
    int32_t m_source = kNothing;
    CiRect m_sourceRect;
    CiRect m_destRect;
    uint32_t m_colour = 0;
};

class CImTrans {
public:
    CImTrans(CImage* work, CImage* from, CImage* to);
    CImTrans(const CImTrans&) = delete;
    CImTrans& operator=(const CImTrans&) = delete;
    virtual ~CImTrans();

    // One step at fraction t of the transition (0 .. 1).
    virtual int32_t Step(float t) = 0;

    bool IsValid() const { return m_valid != 0; }
    const CDynTable<CBltRec>& Blits() const { return *m_blits; }
    CImage* Work() const { return m_work; }
    CImage* From() const { return m_from; }
    CImage* To() const { return m_to; }

protected:
    uint8_t m_valid = 0;
    CImage* m_work = nullptr;
    CImage* m_from = nullptr;
    CImage* m_to = nullptr;
    CDynTable<CBltRec>* m_blits = nullptr;
};
