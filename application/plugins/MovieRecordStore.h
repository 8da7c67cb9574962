// The movie record's stored form: the record's 32-bit layout of 1,164 little-endian bytes, each
// pointer or handle written as 4 zero bytes. The network journal keeps movie records in this form;
// no other record of the plug-in interface is stored.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

#include <cstddef>
#include <cstdint>

// Writes the stored form into out, which holds QV_STORED_MOVIE_RECORD_SIZE bytes; 21 when it is smaller.
[[nodiscard]] int32_t QVStoreMovieRecord(const QVMovieRecord& record, uint8_t* out, size_t size);
// Reads a stored form of exactly QV_STORED_MOVIE_RECORD_SIZE bytes; the pointers and handles come
// back null. 2 for another size or a text field without its terminating zero; the record is then
// unchanged.
[[nodiscard]] int32_t QVLoadMovieRecord(const uint8_t* data, size_t size, QVMovieRecord& record);
