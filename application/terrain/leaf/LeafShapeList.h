// A named, reference-counted list of leaf meshes shared by tree-shape parameters, tree data and
// leaves. Each shape is a triangle mesh in the leaf's frame (the leaf grows from the origin along +y,
// about 1 long), owned by the list. The last Release deletes the list with its meshes. Stored as a
// leaf shape block (in a tree record, or alone as a leaf preset file "lpre").
#pragma once

#include "framework/foundation/BaseRecord.h"
#include "framework/foundation/MemBlock.h"

#include <cstdint>

class C3dTriangleMesh;

struct SLeafShape {
    C3dTriangleMesh* m_Mesh = nullptr;
    int32_t m_SpareWord = 0;
    double m_SpareValue = 0;
};

class CLeafShapeList : public CBaseRecord {
public:
    static constexpr uint32_t kNameSize = 256;
    static constexpr uint32_t kHeaderSize = 272;
    static constexpr uint32_t kShapeHeaderSize = 28;
    static constexpr uint32_t kVertexSize = 24;
    static constexpr uint32_t kTexCoordSize = 8;
    static constexpr uint32_t kFaceSize = 36;

    CLeafShapeList() = default;
    CLeafShapeList(const CLeafShapeList&) = delete;
    CLeafShapeList& operator=(const CLeafShapeList&) = delete;
    ~CLeafShapeList() { Clear(); }

    void AddRef() { ++m_RefCount; }
    // The remaining references; at 0 the list is deleted.
    int32_t Release();
    int32_t RefCount() const { return m_RefCount; }
    // Deletes every shape's mesh and the shape array.
    void Clear();

    // A leaf shape block at offset, which moves past it; swap for a block of the other byte order.
    // Expects an empty list. 8 for counts that pass the block's end or a face index outside its
    // table, 9 without memory, else the mesh preparation's code; the shapes read before stay.
    [[nodiscard]] int32_t ReadShapes(const CMemBlock& block, uint32_t& offset, bool swap);
    // 2 when the block is too short for ShapesSize bytes at offset.
    [[nodiscard]] int32_t WriteShapes(CMemBlock& block, uint32_t& offset) const;
    uint32_t ShapesSize() const;

    // The leaf preset file "presets/<fileName>" beside the program: one leaf shape block.
    // -120 for a name with a folder separator or "..", else the file's or the block's code.
    [[nodiscard]] int32_t ReadFile(const char* fileName);
    [[nodiscard]] int32_t WriteFile(const char* fileName) const;

    // Appends a shape that takes over mesh; false (mesh not taken) without memory.
    bool AddShape(C3dTriangleMesh* mesh, int32_t spareWord = 0, double spareValue = 0);

    const char* Name() const { return m_Name; }
    // Cut to 255 characters.
    void SetName(const char* name);
    uint32_t Count() const { return m_Count; }
    const SLeafShape& Shape(uint32_t index) const { return m_Shapes[index]; }
    C3dTriangleMesh* Mesh(uint32_t index) const { return index < m_Count ? m_Shapes[index].m_Mesh : nullptr; }

    uint32_t m_Spare1 = 0;
    uint32_t m_Spare2 = 0;
    uint32_t m_Spare3 = 0;

private:
    char m_Name[kNameSize] = {};
    int32_t m_RefCount = 0;
    uint32_t m_Count = 0;
    SLeafShape* m_Shapes = nullptr;
};
