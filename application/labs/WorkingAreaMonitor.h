// A scope guard over the clock's working range: it remembers the range's start and end when made
// and, at the end of its scope, clears the flag byte it watches when either end has moved (compared
// exactly). The time strip keeps one over the document window's movie-preview flag and one over its
// own movie's validity for the length of every gesture that may change the range, so that a movie
// recorded over the old range is made again. The clock and the flag must outlive the guard.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

class z3dCAnimManager;

class CWorkingAreaMonitor : public CBaseObject {
public:
    // A null flag watches nothing.
    CWorkingAreaMonitor(const z3dCAnimManager& clock, uint8_t* flag);
    CWorkingAreaMonitor(const CWorkingAreaMonitor&) = delete;
    CWorkingAreaMonitor& operator=(const CWorkingAreaMonitor&) = delete;
    ~CWorkingAreaMonitor() override;

private:
    const z3dCAnimManager& m_clock;
    double m_rangeStart = 0;
    double m_rangeEnd = 0;
    uint8_t* m_flag = nullptr;
};
