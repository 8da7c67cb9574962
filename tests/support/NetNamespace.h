// Puts the calling thread (and the threads it starts afterwards) into a network namespace of its own
// with the loopback interface up, so that tests bind the fixed ports of network rendering on
// 127.0.0.1, 127.0.0.2 ... without colliding with tests running beside them.
#pragma once

#include <string>

// False, with the reason, when no namespace can be made (not root, or no such kernel support).
bool EnterNetNamespace(std::string& why);

// In a test body: enters a namespace, or skips the test with the reason.
#define T55_ENTER_NET_NAMESPACE()                                                                            \
    do {                                                                                                     \
        std::string why_;                                                                                    \
        if (!EnterNetNamespace(why_))                                                                        \
            GTEST_SKIP() << "no network namespace: " << why_;                                                \
    } while (false)
