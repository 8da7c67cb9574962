// A network job for the server and run tests: a source of its own, steps of one byte each (the step's
// number), results counted per step, splits that keep the first block and add the second as a new
// step, and what the base told it. Its counters may be read while it runs.
#pragma once

#include "application/netrender/NetJobDispatcher.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

class CRunJob : public CNetJobDispatcher {
public:
    static CRunJob* Make(uint32_t steps, uint8_t identifierByte = 0x5A)
    {
        auto* job = new CRunJob;
        CXPUUID identifier;
        std::memset(static_cast<void*>(&identifier), identifierByte, sizeof identifier);
        job->Reset(identifier);
        for (uint32_t i = 1; i <= steps; ++i) {
            const uint8_t number = uint8_t(i);
            CNetStep step(&number, 1);
            job->AddStep(step);
        }
        return job;
    }

    void GetSourceData(const void*& data, uint32_t& size) override
    {
        data = source.data();
        size = uint32_t(source.size());
    }
    void GetStepData(const CNetStep& step, const void*& data, uint32_t& size) override
    {
        data = step.Data();
        size = step.Size();
    }
    void HandleStepResultData(CNetStep& step, const void*, uint32_t size) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        ++m_results[step.Id()];
        resultBytes += size;
    }
    void HandleStepProgressData(CNetStep& step, const void* data, uint32_t size) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_progress[step.Id()] = {step.Progress(), std::vector<uint8_t>(bytes, bytes + size)};
        ++progressReports;
    }
    void HandleStepSplittedData(CNetStep& step, const void* stepData, uint32_t stepSize, const void* addData,
        uint32_t addSize) override
    {
        step.SetData(stepData, stepSize);
        CNetStep added(addData, addSize);
        AddStep(added);
        ++splits;
    }
    void OnJobDone() override
    {
        ++jobsDone;
        m_state = kJobDone;
    }
    void OnJobRemoved() override { ++removed; }
    void OnStateChanged(bool) override { }
    void ReservedHook(int32_t, int32_t, int32_t, int32_t, int32_t) override { }
    void OnJobAdded() override
    {
        ++added;
        if (failAdded)
            throw std::runtime_error("refused");
    }
    void OnClientAdded(const CClient&) override { }
    void OnClientRemoved(const CClient&) override { }
    void OnStepAdded(const CNetStep&) override { }
    void OnStepDone(const CNetStep&) override { }
    void OnSplitBegin() override { }
    void OnSplitEnd() override { }

    std::map<uint32_t, int> Results()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_results;
    }
    // The last progress word and data reported for each step.
    std::map<uint32_t, std::pair<uint32_t, std::vector<uint8_t>>> Progress()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_progress;
    }
    // A copy of the client of that address, or a default record.
    CClient Client(uint32_t address)
    {
        for (uint32_t i = 0; i < ClientCount(); ++i) {
            CClient client;
            GetClient(i, client, false);
            if (client.Address() == address)
                return client;
        }
        return CClient();
    }
    // Sets a client's state as a run would (the job must not run).
    void SetClientState(uint32_t address, int32_t state) { m_clients.at(ClientKey(address)).SetState(state); }
    // Connects a client of the table and queues it idle, as the connection thread does.
    bool ConnectIdle(uint32_t address)
    {
        CClient& client = m_clients.at(ClientKey(address));
        if (!client.Connect())
            return false;
        client.SetState(CClient::kIdle);
        AppendIdle(client);
        return true;
    }
    // The address of the client TakeIdleClient gives, or 0.
    uint32_t TakeIdle()
    {
        CPxSemaphoreSoftHolder hold(m_semaphore);
        const CClient* client = TakeIdleClient();
        return client != nullptr ? client->Address() : 0;
    }
    size_t IdleQueueLength()
    {
        CPxSemaphoreHolder hold(m_idleLock);
        return m_idle.size();
    }

    std::vector<uint8_t> source = std::vector<uint8_t>(3000, 0x33);
    std::atomic<int> jobsDone {0};
    std::atomic<int> added {0};
    std::atomic<int> removed {0};
    std::atomic<int> splits {0};
    std::atomic<uint64_t> resultBytes {0};
    std::atomic<int> progressReports {0};
    bool failAdded = false;

private:
    ~CRunJob() override = default;

    std::mutex m_lock;
    std::map<uint32_t, int> m_results;
    std::map<uint32_t, std::pair<uint32_t, std::vector<uint8_t>>> m_progress;
};
