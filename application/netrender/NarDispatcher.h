// The render dispatcher's call the make-movie dialog makes at "ok" while network rendering is on:
// it copies the dialog's movie settings (range, format index, movie record, base name) into the job.
#pragma once

class CMakeMovie;

class CNarDispatcher {
public:
    // netfragprocjob_runtime_error when the job cannot take them.
    static void TakeMovieSettings(const CMakeMovie& settings);
};
