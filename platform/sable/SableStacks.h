// The context's texture stack (the textures a frame used, so that those left unused can give back
// their GL names) and its vertex stack (the vertex arrays handed to the context for drawing, the top
// one the array being drawn).
#pragma once

#include <cstdint>
#include <vector>

class COptTexture;
class CVertexArray;

class CTStack {
public:
    // Forgets which textures were used (start of a scene pass).
    void ClearUse() { m_used.clear(); }
    void Use(COptTexture* texture);
    int32_t UseCount() const { return int32_t(m_used.size()); }
    // Every texture known to the stack but unused since ClearUse gives back its GL name; they make
    // it again when next drawn.
    void CleanToDesired();
    void Forget(COptTexture* texture);

private:
    std::vector<COptTexture*> m_known;
    std::vector<COptTexture*> m_used;
};

class CVStack {
public:
    void Push(CVertexArray* array) { m_arrays.push_back(array); }
    void Pop()
    {
        if (!m_arrays.empty())
            m_arrays.pop_back();
    }
    // The array on top; null when the stack is empty.
    CVertexArray* GetTop() const { return m_arrays.empty() ? nullptr : m_arrays.back(); }

private:
    std::vector<CVertexArray*> m_arrays;
};
