// Replaces objects by objects of another kind that keep the place, the look and the links of the
// ones they replace. One converter serves one convert command: it knows the document window (names,
// preset materials, the document), the scratch system new scene objects are made in, the convert
// action that records each replacement, and the modifier state read at the command's start.
// Every object a conversion made and put in its original's place is listed in Made().
#pragma once

#include "application/math/3dVector.h"

#include <cstdint>
#include <vector>

class C3dBaseSys;
class C3dObject;
class CConvertAction;
class CDocWindow;

class CObjectConverter {
public:
    struct SSettings {
        // Placement by matrix instead of by parts (the Option key at the command's start).
        bool byMatrix = false;
        // "convert to plane" makes planes; false: slabs.
        bool planes = true;
        // Terrains and lattices get a new random height map instead of taking the old one over.
        bool newHeightMap = false;
    };

    // A conversion: 0 and made untouched when the object is left alone, else the new object in made.
    using FConvert = int32_t (CObjectConverter::*)(C3dObject& old, C3dObject*& made);

    // scratch null or unusable: new scene objects go into the document's object system. action
    // null: replaced objects are deleted.
    CObjectConverter(
        CDocWindow& window, C3dBaseSys* scratch, CConvertAction* action, const SSettings& settings);

    // The conversion of a convert command's name ("convert to sphere" ...); null for another name.
    static FConvert ForName(const char* name);

    int32_t ConvertToPlane(C3dObject& old, C3dObject*& made);
    int32_t ConvertToHeightField(C3dObject& old, C3dObject*& made);
    [[nodiscard]] int32_t ConvertToTree(C3dObject& old, C3dObject*& made);
    [[nodiscard]] int32_t ConvertToMesh(C3dObject& old, C3dObject*& made);
    int32_t ConvertToLattice(C3dObject& old, C3dObject*& made);
    int32_t ConvertToBlob(C3dObject& old, C3dObject*& made);
    int32_t ConvertToSphere(C3dObject& old, C3dObject*& made);
    int32_t ConvertToTorus(C3dObject& old, C3dObject*& made);
    int32_t ConvertToCylinder(C3dObject& old, C3dObject*& made);
    int32_t ConvertToCube(C3dObject& old, C3dObject*& made);
    int32_t ConvertToPyramid(C3dObject& old, C3dObject*& made);
    int32_t ConvertToCone(C3dObject& old, C3dObject*& made);
    int32_t ConvertToCircle(C3dObject& old, C3dObject*& made);
    int32_t ConvertToSquare(C3dObject& old, C3dObject*& made);
    int32_t ConvertToSphereLight(C3dObject& old, C3dObject*& made);
    int32_t ConvertToConeLight(C3dObject& old, C3dObject*& made);
    int32_t ConvertToPyramidLight(C3dObject& old, C3dObject*& made);
    int32_t ConvertToCubeLight(C3dObject& old, C3dObject*& made);
    int32_t ConvertToCylinderLight(C3dObject& old, C3dObject*& made);

    // The common steps every conversion runs, in this order, on the sized new object.
    [[nodiscard]] int32_t ConvertCopyAttributes(C3dObject& old, C3dObject& made);
    void ConvertAdjustMaterial(C3dObject& old, C3dObject& made);
    [[nodiscard]] int32_t ConvertCopyPlacement(C3dObject& old, C3dObject& made);
    // 1 for a null or invalid old object, and when the new object cannot be recorded.
    [[nodiscard]] int32_t ConvertReplaceObject(C3dObject* old, C3dObject& made);

    // Converts the members of a group (not cameras, paths or linked children), groups among them
    // member by member first; the group stays. made: the last new object. The first error ends it.
    [[nodiscard]] int32_t ConvertSelection(FConvert convert, C3dObject* group, C3dObject*& made);

    // The new objects that replaced their originals, in the order made.
    const std::vector<C3dObject*>& Made() const { return m_made; }

private:
    // How a conversion starts: the kind's tags and what it is made by, its default size and a step
    // on the new object before it is sized (its error ends the conversion).
    struct SKind;
    [[nodiscard]] int32_t Convert_(C3dObject& old, C3dObject*& made, const SKind& kind, bool spot = false);
    // The steps after the kind's own: sized, folded, the common steps; a failure before the old
    // object left the scene deletes the new one.
    [[nodiscard]] int32_t Finish_(
        C3dObject& old, C3dObject& made, const C3dVector& size, const SKind& kind, bool spot);
    C3dBaseSys* Target_(bool light) const;
    // The new object leaves its system (and its parent) and is deleted.
    void Discard_(C3dObject& made);

    CDocWindow& m_window;
    C3dBaseSys* m_scratch = nullptr;
    CConvertAction* m_action = nullptr;
    SSettings m_settings;
    std::vector<C3dObject*> m_made;
};
