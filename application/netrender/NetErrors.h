// The exceptions of network rendering: the socket layer's runtime error with its time-out subclass,
// and the job layer's own error, so that whoever catches socket errors also catches time-outs but not
// the job's refusals. The job's refusal of what one client sent is a subclass of its own: that client
// is dropped and the job goes on with the others.
#pragma once

#include <stdexcept>

class netsocket_runtime_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class netsocket_timeout_error : public netsocket_runtime_error {
public:
    using netsocket_runtime_error::netsocket_runtime_error;
};

class netfragprocjob_runtime_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class netfragprocjob_data_error : public netfragprocjob_runtime_error {
public:
    using netfragprocjob_runtime_error::netfragprocjob_runtime_error;
};
