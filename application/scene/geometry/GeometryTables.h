// One display shape of the wireframe and solid views: a vertex, an edge and a face table, each a
// dynamic spool table so that large geometry can be paged out. The tables are reached only while
// held. Construction never fails; IsValid tells whether all three tables are usable.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/spool/SdtCreation.h"
#include "framework/spool/SdtParms.h"
#include "framework/spool/SpoolDynTable.h"
#include "framework/spool/SpoolSys.h"

#include <cstdint>

class CSpoolSys;

// A vertex in object coordinates.
struct SVertex {
    double x = 0;
    double y = 0;
    double z = 0;
};
static_assert(sizeof(SVertex) == 24);

// Two indices into the vertex table of the same shape.
struct SEdge {
    uint32_t first = 0;
    uint32_t second = 0;
};
static_assert(sizeof(SEdge) == 8);

// A polygon of up to four vertices: its corner count, then the corners' vertex indices.
struct SFace {
    uint32_t count = 0;
    uint32_t vertex[4] = {};
};
static_assert(sizeof(SFace) == 20);

// Spool parameters of a shape's table: no restore, no resource, no entries, the table's own storage
// procedure (which keeps the big-endian shape header), the spool callback and the default priority.
template<typename T> class CSGeometryParms : public CSdtParms<T> {
public:
    CSGeometryParms()
        : CSdtParms<T>(false, CResRef(), CSmRef(), nullptr, CSpoolSys::SSCFProc, CSuParms::kDefaultPriority)
    {
    }
};
using CSVertexParms = CSGeometryParms<SVertex>;
using CSEdgeParms = CSGeometryParms<SEdge>;
using CSFaceParms = CSGeometryParms<SFace>;

// Creation records of the tables: empty, growing by 512 entries.
template<typename T> class CSGeometryCreation : public CSdtCreation<T> {
public:
    static constexpr uint32_t kInitialSize = 0;
    static constexpr uint32_t kGrowth = 512;

    explicit CSGeometryCreation(CSpoolSys* system)
        : CSdtCreation<T>(system, CDynParms(kInitialSize, kGrowth))
    {
    }
};
using CSVertexCreation = CSGeometryCreation<SVertex>;
using CSEdgeCreation = CSGeometryCreation<SEdge>;
using CSFaceCreation = CSGeometryCreation<SFace>;

class CGeometryTables : public CBaseObject {
public:
    // The three tables in system (the application's spool environment for the shared shapes).
    explicit CGeometryTables(CSpoolSys* system);
    CGeometryTables(const CGeometryTables&) = delete;
    CGeometryTables& operator=(const CGeometryTables&) = delete;
    ~CGeometryTables() override = default;

    bool IsValid() const;
    // A valid set in the application's spool environment into table unless it holds one already; 9
    // when it cannot be made (table stays null).
    [[nodiscard]] static int32_t Create(CGeometryTables*& table);

    CSpoolDynTable<SVertex>& Vertices() { return m_vertices; }
    CSpoolDynTable<SEdge>& Edges() { return m_edges; }
    CSpoolDynTable<SFace>& Faces() { return m_faces; }

private:
    CSpoolDynTable<SVertex> m_vertices;
    CSpoolDynTable<SEdge> m_edges;
    CSpoolDynTable<SFace> m_faces;
};
