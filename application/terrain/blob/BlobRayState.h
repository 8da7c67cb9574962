// What one render worker keeps for the metaballs and tiny objects while it traces: the marks that
// tell which parts a ray already missed, hit beyond its far limit or shaded, the hit caches, the
// scratch lists of the group marches and the material of the last metaball hit. One state per worker
// index, made on first use and kept to the end of the program; a worker belongs to one thread at a
// time, so its state needs no lock. Nothing here depends on what other workers traced.
#pragma once

#include "application/math/3dVector.h"
#include "application/render/Forward.h"

#include <cstdint>
#include <new>
#include <vector>

class C3dBlob;
class C3dBlobMaterial;
class C3dMaterial;
class C3dObject;
class C3dTinyBlob;

class CBlobRayState {
public:
    // Marks are kept in a table of this many entries addressed by the part's address; a part that
    // shares an entry with another one met by the same ray loses its mark and is tested again.
    static constexpr uint32_t kMarkSlots = 4096;
    static constexpr uint32_t kLeafSlots = 512;
    // Scratch lists grow by this many entries at a time.
    static constexpr uint32_t kListStep = 128;

    struct SMarks {
        const void* owner = nullptr;
        uint64_t missed = 0;
        uint64_t cached = 0;
        uint64_t shaded = 0;
    };
    // A group hit kept beyond a ray's far limit.
    struct SHitCache {
        double distance = 0;
        C3dVector point;
        C3dVector normal;
    };
    // A leaf's hit kept beyond a ray's far limit, in leaf space.
    struct SLeafHit {
        const void* owner = nullptr;
        uint64_t serial = 0;
        double distance = 0;
        C3dVector point;
        C3dVector normal;
        C3dVector shadingNormal;
        double u = 0;
        double v = 0;
        C3dVector du;
        C3dVector dv;
    };

    // The state of the ray's worker (worker 0 for a ray without one); null when it cannot be made.
    // A worker the state has not served last (serials start again with every worker) finds it
    // reset: the worker's identity tells them apart.
    static CBlobRayState* For(const C3dRay& ray);
    static CBlobRayState* ForWorker(uint32_t index);

    // Forgets every mark, kept hit and list entry.
    void Reset();

    // This worker's blend of the members' materials, made on first use (null without memory). The
    // blends go with the shared prototype: FreeBlobMaterials deletes every worker's (main thread,
    // no ray in flight).
    C3dBlobMaterial* BlobMaterial();
    static void FreeBlobMaterials();

    // The marks of owner, or null when its entry holds another part's.
    const SMarks* FindMarks(const void* owner) const;
    // The entry of owner, taken over (cleared) when it held another part's.
    SMarks& Marks(const void* owner);
    // The leaf hit kept for owner and serial, or null.
    const SLeafHit* FindLeafHit(const void* owner, uint64_t serial) const;
    SLeafHit& LeafHit(const void* owner);

    // Appends value, growing the list by kListStep; false (nothing appended) when memory runs out.
    template<typename T> static bool Push(std::vector<T>& list, const T& value)
    {
        try {
            if (list.size() == list.capacity())
                list.reserve(list.capacity() + kListStep);
            list.push_back(value);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    // A step of the depth-first collection of a group: the blob and its next neighbour.
    struct SFrame {
        void* blob = nullptr;
        uint32_t next = 0;
    };

    // Tiny blobs: the cache of a group hit and the blobs met by the current ray.
    SHitCache m_tinyCache;
    std::vector<C3dTinyBlob*> m_tinyGroup;
    // The walk of the collections (both kinds of blob).
    std::vector<SFrame> m_stack;
    // Blobs: the cache, the blobs met by the current ray, the group of the last hit with the members'
    // weights, and the material that shades the last hit (the dominant member's or the blend).
    SHitCache m_blobCache;
    std::vector<C3dBlob*> m_group;
    std::vector<C3dBlob*> m_hitGroup;
    std::vector<double> m_weights;
    std::vector<uint8_t> m_negative;
    std::vector<C3dObject*> m_members;
    uint8_t m_bTexturedBlend = 0;
    // Whether a member of the last group hit is selected.
    uint8_t m_bHitSelected = 0;
    C3dMaterial* m_pHitMaterial = nullptr;

private:
    static uint32_t SlotOf_(const void* owner, uint32_t size);

    C3dBlobMaterial* m_pBlobMaterial = nullptr;
    // The identity of the worker the marks were made for.
    uint64_t m_nWorker = 0;

    std::vector<SMarks> m_marks = std::vector<SMarks>(kMarkSlots);
    std::vector<SLeafHit> m_leafHits = std::vector<SLeafHit>(kLeafSlots);
};
