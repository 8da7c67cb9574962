// What the program asks of an outside scene library: its application (started, run, shown), its one
// scene of nodes, the nodes' objects, shapes and cached polygon geometry, the materials and their
// pictures. Plain C++ types stand for the library's own; a library is reached only through these
// calls, all on the main thread. The objects answered belong to the library and stay valid until
// the scene changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace scenelib {

struct SVector {
    double x = 0;
    double y = 0;
    double z = 0;
};

struct SPoint2 {
    double u = 0;
    double v = 0;
};

struct SColor {
    double r = 0;
    double g = 0;
    double b = 0;
};

// One corner of a face: indices into the geometry's vertices and normals and the shape's UVs.
struct SCorner {
    int32_t vertex = 0;
    int32_t uv = 0;
    int32_t normal = 0;
};

class IImage {
public:
    virtual ~IImage() = default;
    virtual bool HasData() const = 0;
    virtual std::string Label() const = 0;
    // The picture's file, with the library's separators.
    virtual std::string FileName() const = 0;
};

class IMaterial {
public:
    virtual ~IMaterial() = default;
    virtual std::string Label() const = 0;
    // Whether the material is (or inherits) the library's default material kind; only those carry
    // the values below.
    virtual bool IsDefaultMaterial() const = 0;
    virtual double Opacity() const = 0;
    virtual SColor DiffuseColor() const = 0;
    virtual double DiffuseStrength() const = 0;
    virtual SColor AmbientColor() const = 0;
    virtual double AmbientStrength() const = 0;
    virtual SColor SpecularColor() const = 0;
    virtual double SpecularStrength() const = 0;
    virtual double GlossinessStrength() const = 0;
    virtual double ReflectionStrength() const = 0;
    virtual double RefractionStrength() const = 0;
    virtual double IndexOfRefraction() const = 0;
    // Maps: null for none.
    virtual const IImage* DiffuseValueMap() const = 0;
    virtual const IImage* SecondDiffuseMap() const = 0;
    virtual const IImage* AmbientColorMap() const = 0;
    virtual const IImage* OpacityMap() const = 0;
    virtual const IImage* BumpMap() const = 0;
    virtual double BumpMin() const = 0;
    virtual double BumpMax() const = 0;
    virtual double BumpStrength() const = 0;
};

// The faces of one material group: indices of the geometry's triangles, quads and polygons.
class IFaceGroup {
public:
    virtual ~IFaceGroup() = default;
    virtual int32_t FaceCount() const = 0;
    virtual int32_t TriangleCount() const = 0;
    virtual int32_t Triangle(int32_t i) const = 0;
    virtual int32_t QuadCount() const = 0;
    virtual int32_t Quad(int32_t i) const = 0;
    virtual int32_t PolygonCount() const = 0;
    virtual int32_t Polygon(int32_t i) const = 0;
};

// A shape's cached polygon geometry.
class IPolyMesh {
public:
    virtual ~IPolyMesh() = default;
    virtual int32_t MaterialGroupCount() const = 0;
    virtual const IFaceGroup* MaterialGroup(int32_t i) const = 0;
    virtual int32_t VertexCount() const = 0;
    // Null when the geometry has none.
    virtual const SVector* Vertices() const = 0;
    virtual int32_t NormalCount() const = 0;
    virtual const SVector* Normals() const = 0;
    // The corners of triangle, quad or polygon index; a polygon's corner count is a byte.
    virtual void TriangleCorners(int32_t index, SCorner (&corners)[3]) const = 0;
    virtual void QuadCorners(int32_t index, SCorner (&corners)[4]) const = 0;
    virtual uint8_t PolygonCorners(int32_t index, const SCorner*& corners) const = 0;
};

class IShape {
public:
    virtual ~IShape() = default;
    // Material i of the shape's material groups, or null.
    virtual const IMaterial* Material(int32_t i) const = 0;
    // The texture coordinates, or null.
    virtual int32_t UVCount() const = 0;
    virtual const SPoint2* UVs() const = 0;
    virtual bool HasGeometry() const = 0;
};

class IObject {
public:
    virtual ~IObject() = default;
    virtual const IShape* CurrentShape() const = 0;
    virtual const IPolyMesh* CachedGeometry() const = 0;
};

// A node of the scene. A posed figure's nodes hang from skeletons, which are nodes themselves.
class INode {
public:
    virtual ~INode() = default;
    virtual std::string Label() const = 0;
    virtual bool IsVisible() const = 0;
    virtual const IObject* Object() const = 0;
    // The skeleton the node belongs to, or null for a prop.
    virtual const INode* Skeleton() const = 0;
    virtual const INode* Parent() const = 0;
    virtual int32_t ChildCount() const = 0;
    virtual const INode* Child(int32_t i) const = 0;
    // For a skeleton: the figure it is conformed to, or null.
    virtual const INode* ConformTarget() const = 0;
};

class IScene {
public:
    virtual ~IScene() = default;
    virtual void Clear() = 0;
    // The library's result: 0 when the file was loaded.
    virtual int32_t LoadScene(const std::string& path, int32_t openMethod) = 0;
    virtual int32_t SaveScene(const std::string& path) = 0;
    virtual int32_t NodeCount() const = 0;
    virtual const INode* Node(int32_t i) const = 0;
    virtual void RemoveNode(const INode* node) = 0;
    virtual void SelectAllNodes(bool select) = 0;
};

// The library's application object.
class ISceneLibrary {
public:
    virtual ~ISceneLibrary() = default;
    // Starts the library with the program's folder; false when it cannot.
    virtual bool Init(bool withWindow, const std::string& programFolder) = 0;
    // The library's event loop, until the user leaves its application.
    virtual void Run(bool modal) = 0;
    // The library's scene, or null.
    virtual IScene* Scene() = 0;
    // Shows the library's main window again.
    virtual void ShowMainWindow() = 0;
};

// Makes the library's application object; null when it cannot be made.
using LibraryFactory = std::unique_ptr<ISceneLibrary> (*)();

} // namespace scenelib
