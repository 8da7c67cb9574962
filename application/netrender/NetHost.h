// Starting and stopping networking for the process, and the host helpers: the machine's name and the
// dotted form of IPv4 addresses (network byte order). POSIX sockets need no library start: the use
// count keeps the block compressor alive while anyone uses the network, and sends never raise SIGPIPE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The first user loads the block compressor and ignores SIGPIPE.
void NetStartup();
// The last user releases the compressor.
void NetCleanup();
// Users counted now.
int32_t NetUsers();

// The host name into a buffer of size bytes (terminated; the dotted address of the machine when the
// name is empty).
void LocalHostName(char* buffer, size_t size);
std::string AddressToText(uint32_t address);
// False for anything but four dotted numbers 0..255.
bool TextToAddress(const char* text, uint32_t& address);
