// A small network for the discovery tests: a server namespace with a bridge (10.55.0.1/24, the
// default route, so that broadcasts to 255.255.255.255 go out on it) and client namespaces, each
// joined to the bridge by a veth pair (10.55.0.2, 10.55.0.3 ...). Made and removed with `ip`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CBridgedNamespaces {
public:
    CBridgedNamespaces() = default;
    CBridgedNamespaces(const CBridgedNamespaces&) = delete;
    CBridgedNamespaces& operator=(const CBridgedNamespaces&) = delete;
    // Deletes the namespaces (their links go with them).
    ~CBridgedNamespaces();

    // False, with the reason, when the network cannot be made (not root, no `ip`, no veth support).
    bool Make(int clients, std::string& why);
    // Moves the calling thread into the server's namespace.
    bool EnterServer(std::string& why) const;

    // Takes a client's link to the bridge down (packets both ways are lost, as when a machine loses
    // power or its cable, and nothing tells the ends) or up again.
    bool SetClientLink(int index, bool up, std::string& why) const;
    // "/run/netns/..." of a namespace, for setns.
    std::string ServerPath() const { return "/run/netns/" + m_server; }
    std::string ClientPath(int index) const { return "/run/netns/" + m_clients.at(size_t(index)); }
    // IPv4 addresses in network order.
    static uint32_t ServerAddress();
    static uint32_t ClientAddress(int index);

private:
    std::string m_server;
    std::vector<std::string> m_clients;
};

// In a test body: makes the network and enters its server namespace, or skips the test.
#define T55_ENTER_BRIDGED_NAMESPACES(network, clients)                                                       \
    do {                                                                                                     \
        std::string why_;                                                                                    \
        if (!(network).Make((clients), why_) || !(network).EnterServer(why_))                                \
            GTEST_SKIP() << "no bridged namespaces: " << why_;                                               \
    } while (false)
