// Block type 1: a polygon mesh of four ordered lists (vertices, normals, texture coordinates, faces).
// Writers build each face as the current face (BeginFace ... EndFace); readers drain the lists from the
// front, taking each face as the current face (TakeFirstFace ... RemoveFirstFace). The size counts the
// size field itself.
#pragma once

#include "application/presets/MeshFace.h"
#include "application/presets/PresetBlock.h"
#include "application/presets/PresetVector.h"

#include <cstdint>
#include <deque>

class CMeshBlock : public CPresetBlock {
public:
    CMeshBlock() = default;
    ~CMeshBlock() override;

    int32_t GetType() const override { return 1; }
    bool Write(IPStream* stream) override;
    // Replaces every vertex, normal, texture coordinate and face held.
    bool Read(IPStream* stream) override;
    void ComputeSize() override;
    // Keeps the user word, drops the name.
    CPresetBlock* Duplicate() const override;

    void SetUserWord(const int32_t& word) { m_userWord = word; }
    int32_t UserWord() const { return m_userWord; }

    void AddVertex(double x, double y, double z);
    bool GetFirstVertex(double& x, double& y, double& z) const;
    bool RemoveFirstVertex();
    uint32_t VertexCount() const { return uint32_t(m_vertices.size()); }
    void ClearVertices() { m_vertices.clear(); }
    void AddNormal(double x, double y, double z);
    bool GetFirstNormal(double& x, double& y, double& z) const;
    bool RemoveFirstNormal();
    uint32_t NormalCount() const { return uint32_t(m_normals.size()); }
    void ClearNormals() { m_normals.clear(); }
    void AddTexCoord(double u, double v);
    bool GetFirstTexCoord(double& u, double& v) const;
    bool RemoveFirstTexCoord();
    uint32_t TexCoordCount() const { return uint32_t(m_texCoords.size()); }
    void ClearTexCoords() { m_texCoords.clear(); }

    // The current face: false without one (and for BeginFace when memory runs out).
    bool BeginFace();
    bool SetFaceVertexCount(int32_t count);
    bool GetFaceVertexCount(int32_t& count) const;
    bool AddVertexIndex(int32_t index);
    bool GetFirstVertexIndex(int32_t& index) const;
    bool RemoveFirstVertexIndex();
    bool AddNormalIndex(int32_t index);
    bool GetFirstNormalIndex(int32_t& index) const;
    bool RemoveFirstNormalIndex();
    bool AddTexCoordIndex(int32_t index);
    bool GetFirstTexCoordIndex(int32_t& index) const;
    bool RemoveFirstTexCoordIndex();
    // Hands the current face to the face list; false without one or when it is a face taken from the
    // list.
    bool EndFace();
    bool DiscardFace();

    uint32_t FaceCount() const { return uint32_t(m_faces.size()); }
    // Makes the list's first face current, its entry staying in the list until RemoveFirstFace.
    bool TakeFirstFace();
    // Drops the first entry; its face is deleted unless it is the current face, which keeps it.
    bool RemoveFirstFace();
    void ClearFaces();

    // Append copies to the target's lists; false for a null target (and when memory runs out).
    bool CopyVerticesTo(CMeshBlock* target) const;
    bool CopyNormalsTo(CMeshBlock* target) const;
    bool CopyTexCoordsTo(CMeshBlock* target) const;
    bool CopyFacesTo(CMeshBlock* target) const;

private:
    struct STexCoord {
        double u, v;
    };

    using IndexList = CMeshFace::CIndices CMeshFace::*;
    bool AddIndex(IndexList list, int32_t index);
    bool FirstIndex(IndexList list, int32_t& index) const;
    bool RemoveFirstIndex(IndexList list);
    void ReadFaces(IPStream& stream, uint32_t faces, uint32_t declared, uint32_t& consumed);

    int32_t m_userWord = 0;
    // Queues: filled at the back, drained from the front, in blocks of entries rather than one
    // allocation each.
    std::deque<SPresetVector> m_vertices;
    std::deque<SPresetVector> m_normals;
    std::deque<STexCoord> m_texCoords;
    std::deque<CMeshFace*> m_faces;
    CMeshFace* m_current = nullptr;
    // The current face is the first entry of the face list, which owns it (after TakeFirstFace).
    bool m_currentListed = false;
};
