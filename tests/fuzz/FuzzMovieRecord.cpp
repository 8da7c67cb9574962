// Reads the input as a stored movie record. A record that reads is stored again, and the bytes must be
// the input with its pointer words zeroed; any other input must be refused with the record unchanged.
#include "application/plugins/MovieRecordStore.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QVMovieRecord record {};
    record.duration = 77;
    const QVMovieRecord before = record;
    if (QVLoadMovieRecord(data, size, record) != 0) {
        if (std::memcmp(&record, &before, sizeof record) != 0)
            std::abort();
        return 0;
    }
    std::vector<uint8_t> expected(data, data + size);
    for (const size_t pointer : {828, 1100, 1140})
        std::memset(expected.data() + pointer, 0, 4);
    std::vector<uint8_t> stored(QV_STORED_MOVIE_RECORD_SIZE);
    if (QVStoreMovieRecord(record, stored.data(), stored.size()) != 0 || stored != expected)
        std::abort();
    return 0;
}
