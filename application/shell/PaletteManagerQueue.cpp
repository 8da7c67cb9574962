#include "application/shell/PaletteManager.h"

#include "framework/foundation/ResultCodes.h"

#include <cctype>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The normalised specification of name when it names an existing file (never a folder). The name
// is taken literally: no pattern in it is expanded.
bool ExistingFile(const std::string& name, FSSpec& spec)
{
    if (name.empty() || name.size() > CFileSp::kMaxPath)
        return false;
    const CFileSp file(name.c_str());
    if (file.Result() != kErrNone || file.IsEmpty())
        return false;
    struct stat info { };
    if (::stat(file.Name(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    spec = file.FileSpec();
    return true;
}

} // namespace

int32_t CPaletteManager::QueueCommandLineFiles(const char* text)
{
    if (!text || !*text)
        return kErrNone;
    const std::string line(text);
    const size_t n = line.size();
    size_t at = 0;
    while (at < n) {
        while (at < n && IsBlank(line[at]))
            ++at;
        if (at >= n)
            break;
        const bool quoted = line[at] == '"';
        if (quoted && ++at >= n)
            break; // a quote that ends the line belongs to no name
        // The whole rest of the line first, so that a single path with blanks needs no quotes.
        std::string name = line.substr(at);
        while (!name.empty() && IsBlank(name.back()))
            name.pop_back();
        if (quoted && !name.empty() && name.back() == '"')
            name.pop_back();
        FSSpec spec;
        if (ExistingFile(name, spec)) {
            at = n;
        } else {
            size_t end = at;
            if (quoted) {
                end = line.find('"', at);
                if (end == std::string::npos)
                    end = n;
            } else {
                while (end < n && !IsBlank(line[end]))
                    ++end;
            }
            name = line.substr(at, end - at);
            at = quoted && end < n ? end + 1 : end;
            if (name.empty())
                continue;
            if (!ExistingFile(name, spec))
                return kErrNotFound;
        }
        if (!m_fileQueue.Append(&spec))
            return kErrMemory;
    }
    return kErrNone;
}

int32_t CPaletteManager::QueueHandedOverFiles(const char* data, uint32_t length)
{
    if (!data || length == 0)
        return kErrNotFound;
    return QueueCommandLineFiles(std::string(data, strnlen(data, length)).c_str());
}

int32_t CPaletteManager::QueueDroppedFile(const char* name)
{
    if (!name)
        return kErrNotFound;
    const size_t length = strnlen(name, kMaxQueuedName + 1);
    if (length > kMaxQueuedName)
        return kErrTooMany;
    FSSpec spec;
    if (!ExistingFile(std::string(name, length), spec))
        return kErrNotFound;
    return m_fileQueue.Append(&spec) ? kErrNone : kErrMemory;
}
