// One step of a network job (a tile or a frame): its id, the progress its client last reported, its
// state and the parameters the dispatcher's subclass gave it. Copies copy the parameters.
#pragma once

#include <cstdint>
#include <vector>

class CNetStep {
public:
    enum EState : int32_t { kDone = 0, kAssigned = 1, kToDo = 2 };

    CNetStep() = default;
    CNetStep(const void* data, uint32_t size);

    uint32_t Id() const { return m_id; }
    void SetId(uint32_t id) { m_id = id; }
    uint32_t Progress() const { return m_progress; }
    void SetProgress(uint32_t progress) { m_progress = progress; }
    int32_t State() const { return m_state; }
    void SetState(int32_t state) { m_state = state; }
    uint32_t Size() const { return uint32_t(m_data.size()); }
    const uint8_t* Data() const { return m_data.data(); }
    void SetData(const void* data, uint32_t size);

private:
    uint32_t m_id = 0;
    uint32_t m_progress = 0;
    int32_t m_state = kToDo;
    std::vector<uint8_t> m_data;
};
