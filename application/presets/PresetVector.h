// A vector of three doubles as the vector-list and mesh blocks keep and store it, and the queue
// operations through which their readers drain lists from the front.
#pragma once

#include "application/presets/IPStream.h"

struct SPresetVector {
    double x = 0;
    double y = 0;
    double z = 0;
};

inline void WritePresetVector(IPStream& stream, const SPresetVector& v)
{
    stream.WriteDouble(&v.x);
    stream.WriteDouble(&v.y);
    stream.WriteDouble(&v.z);
}

inline SPresetVector ReadPresetVector(IPStream& stream)
{
    SPresetVector v;
    stream.ReadDouble(&v.x);
    stream.ReadDouble(&v.y);
    stream.ReadDouble(&v.z);
    return v;
}

// The first vector of a list or queue; false, leaving x, y and z, when it is empty.
template<typename List> bool FirstPresetVector(const List& list, double& x, double& y, double& z)
{
    if (list.empty())
        return false;
    x = list.front().x;
    y = list.front().y;
    z = list.front().z;
    return true;
}

// Drops the first entry; false when the list or queue is empty.
template<typename List> bool DropFirstEntry(List& list)
{
    if (list.empty())
        return false;
    list.pop_front();
    return true;
}
