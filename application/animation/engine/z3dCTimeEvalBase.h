// An interpolation strategy: turns the keys around a time (an evaluation record, z3dCEvalDataT) into
// the value at that time. The kind number tells the strategies apart. Stateless evaluators are shared
// by every timeline of their value type and live for the whole run; a timeline deletes its evaluator
// only when it owns it.
#pragma once

#include "application/animation/engine/z3dCBase.h"

#include <cstdint>

class z3dCTimeEvalBase : public z3dCBase {
public:
    static constexpr int32_t kMaterialChannel = 0;
    static constexpr int32_t kLinear = 1;
    static constexpr int32_t kSpherical = 2;
    static constexpr int32_t kHeightFieldBlend = 3;
    static constexpr int32_t kImageBlend = 4;
    static constexpr int32_t kLocation = 5;
    static constexpr int32_t kPathVertex = 9;
    static constexpr int32_t kTextureSettings = 42;

    explicit z3dCTimeEvalBase(int32_t kind)
        : m_kind(kind)
    {
    }
    z3dCTimeEvalBase(const z3dCTimeEvalBase&) = delete;
    z3dCTimeEvalBase& operator=(const z3dCTimeEvalBase&) = delete;
    ~z3dCTimeEvalBase() override = default;

    int32_t Kind() const { return m_kind; }

    // The evaluator a copied timeline gets: a stateless one stores itself in out; 0.
    virtual int32_t Share(z3dCTimeEvalBase*& out);
    // Writes the value at data's time into out, a value of the evaluator's type; data is a record for
    // the evaluator's key type. 0, or 14 for a record of another key type (out untouched).
    [[nodiscard]] virtual int32_t Interpolate(void* out, const z3dCBase& data) = 0;

private:
    int32_t m_kind;
};
