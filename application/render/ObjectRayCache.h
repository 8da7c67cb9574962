// What one render worker remembers about one object for the ray it traces: the last ray that missed
// the object, the last ray whose nearest hit lies beyond the step it was asked for, that deferred
// hit, and how often the worker's current ray tree has passed into the object. Accelerators ask an object for
// the same ray once per cell they walk; the cache lets the object solve the ray once. Each worker keeps its
// own caches (CRenderWorker::RayCache), indexed by the object's slot number, so that workers never share one.
// A cache belongs to one owner, named by an identity that no other owner of the process ever has: a slot
// number given back and drawn again by another object finds its cache reset, wherever the new object lies.
#pragma once

#include "application/math/3dVector.h"

#include <cstdint>

class C3dObject;

class CObjectRayCache {
public:
    // A free slot number (main thread: objects are made there).
    static uint32_t AcquireSlot();
    // Hands number back for the next object.
    static void ReleaseSlot(uint32_t slot);
    // One past the highest slot number drawn so far (main thread).
    static uint32_t SlotLimit();
    // A number never drawn before in this process (never 0), from any thread: the identity of a
    // cache's owner or of a render worker.
    static uint64_t NewIdentity();

    bool HoldsMiss(uint64_t serial) const { return m_bMiss != 0 && m_nMissSerial == serial; }
    bool HoldsHit(uint64_t serial) const { return m_bHit != 0 && m_nHitSerial == serial; }
    void SetMiss(uint64_t serial)
    {
        m_nMissSerial = serial;
        m_bMiss = 1;
    }
    void SetHit(uint64_t serial)
    {
        m_nHitSerial = serial;
        m_bHit = 1;
    }

    uint64_t m_nOwner = 0; // the identity of the owner the entries were made for
    // The worker's crossing count of the object (C3dObject::RayCrossings).
    int32_t m_nCrossings = 0;
    uint64_t m_nMissSerial = 0;
    uint64_t m_nHitSerial = 0;
    uint8_t m_bMiss = 0;
    uint8_t m_bHit = 0;
    // The deferred hit: distance in units of the object-space direction, the surface part, the
    // object-space point and normal, and (when the ray asked for them) u, v and the tangents.
    double m_eDistance = 0;
    int32_t m_nPart = 0;
    C3dVector m_point;
    C3dVector m_normal;
    double m_eU = 0;
    double m_eV = 0;
    C3dVector m_dPdu;
    C3dVector m_dPdv;
    // Objects that keep a hit of one of their parts: its shading normal, the part's own point and
    // the object the hit reports.
    C3dVector m_shadingNormal;
    C3dVector m_objPoint;
    C3dObject* m_pHitObject = nullptr;
};
