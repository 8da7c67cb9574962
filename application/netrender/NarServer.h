// The render server's calls the make-movie dialog makes. Until the render server runs here,
// StartNetworkJob throws netfragprocjob_runtime_error "network rendering is not available".
#pragma once

class CNarServer {
public:
    // Opens the job the next movie is rendered into; netfragprocjob_runtime_error when it cannot.
    static void StartNetworkJob();
    // Drops the current job, when there is one, and forgets it.
    static void ReleaseJob();
};
