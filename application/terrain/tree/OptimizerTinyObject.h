// One part of a tree's body: its render object (a branch's tiny blob or a leaf) and its box padded
// so that flat parts still have volume. The entry holds one reference to the object. Part boxes are
// made again from the objects when a tree record is read; they are never stored.
#pragma once

#include "application/math/3dVector.h"
#include "application/scene/geometry/3dBox.h"

class C3dTinyObject;

struct SOptimizerTinyObject {
    C3dTinyObject* m_Object = nullptr;
    C3dVector m_BoxMin;
    C3dVector m_BoxMax;

    // The object's box grown by 1 % of its extent on every axis, or by 1e-7 on an axis whose
    // extent lies strictly between -1e-10 and 1e-10.
    void SetPaddedBox(const C3dBox& box);
    C3dBox Box() const { return {m_BoxMin, m_BoxMax}; }
};

// Grows the box [min, max] to hold the part's padded box; with first set the box becomes it.
void GrowTreeBounds(C3dVector& min, C3dVector& max, const SOptimizerTinyObject& part, bool first);
