// Where a finished render job writes its frames: the movie plug-in of a format, started, given every
// frame and finished with the job's movie record. CNarPluginMovieOutput loads the movie plug-ins of a
// folder for the time of one output and has them write beside the destination, which a finished
// movie replaces; tests put a recorder in its place.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

#include <cstdint>

class INarMovieOutput {
public:
    virtual ~INarMovieOutput() = default;
    // Program or plug-in result codes, 0 for success.
    [[nodiscard]] virtual int32_t Begin(QVMovieRecord& record, int32_t formatIndex) = 0;
    // The record's frame buffer holds the frame at its movie frame and frame number.
    virtual int32_t Frame(QVMovieRecord& record, int32_t formatIndex) = 0;
    [[nodiscard]] virtual int32_t Finish(QVMovieRecord& record, int32_t formatIndex) = 0;
    // Called after Begin whatever happened.
    virtual void End() = 0;
};

class CNarPluginMovieOutput : public INarMovieOutput {
public:
    // The plug-in folder (relative to the program's folder) whose ".qvm" libraries are loaded; the
    // text is read at each output and must outlive the object.
    explicit CNarPluginMovieOutput(const char* folder);
    [[nodiscard]] int32_t Begin(QVMovieRecord& record, int32_t formatIndex) override;
    int32_t Frame(QVMovieRecord& record, int32_t formatIndex) override;
    [[nodiscard]] int32_t Finish(QVMovieRecord& record, int32_t formatIndex) override;
    void End() override;

private:
    const char* m_folder;
    bool m_loaded = false;
    // The record whose output is pending between Begin and Finish.
    QVMovieRecord* m_record = nullptr;
};
