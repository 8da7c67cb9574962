// The shape data of a scene's objects held for a render, so that no query holds or releases it on
// its own while the render reads it (on any worker); objects whose data their owner holds stay so.
#pragma once

#include <vector>

class C3dObject;
class C3dObjectSpoolTable;

class CShapeHold {
public:
    explicit CShapeHold(C3dObjectSpoolTable* table);
    ~CShapeHold();
    CShapeHold(const CShapeHold&) = delete;
    CShapeHold& operator=(const CShapeHold&) = delete;

private:
    std::vector<C3dObject*> m_held;
};
