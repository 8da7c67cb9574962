// Preset files in a fresh temporary folder: bytes written through a stream, and streams over given
// bytes, each over a framework file that the helper opens and closes.
#pragma once

#include "application/presets/IPStream.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "platform/PosixFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

namespace presets_test {

// "00 00 00 02 61" as bytes.
inline std::string Hex(const std::string& text)
{
    std::istringstream in(text);
    std::string bytes;
    unsigned value = 0;
    while (in >> std::hex >> value)
        bytes.push_back(char(value));
    return bytes;
}

inline std::string Long(int32_t v)
{
    const uint32_t u = uint32_t(v);
    return {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
}

// The text of what fn throws; "nothing thrown" when it returns.
template<typename F> std::string What(F&& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "nothing thrown";
}

// A stream over a file of the folder, open for writing (a new file) or reading; the stream's reference
// is released and the file closed at the end of the scope, also when a test's read throws.
class CStreamOver {
public:
    CStreamOver(const std::string& path, bool write)
        : m_file(CFileSp(path.c_str()))
    {
        if (write) {
            EXPECT_EQ(m_file.Create(), 0);
        }
        EXPECT_EQ(m_file.Open(write ? CFile::kPermReadWrite : CFile::kPermRead), 0);
        m_stream = CreatePStream();
        if (m_stream)
            m_stream->SetFile(&m_file, 0);
    }
    ~CStreamOver()
    {
        if (m_stream)
            m_stream->Release();
        static_cast<void>(m_file.Close());
    }
    CStreamOver(const CStreamOver&) = delete;
    CStreamOver& operator=(const CStreamOver&) = delete;

    IPStream& operator*() const { return *m_stream; }
    IPStream* operator->() const { return m_stream; }
    IPStream* get() const { return m_stream; }
    CFile& File() { return m_file; }

private:
    CFile m_file;
    IPStream* m_stream = nullptr;
};

class PresetFixture : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = px::TempFolder() + "/t55presetXXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

    // A new file name in the folder.
    std::string NewPath() { return m_folder + "/file" + std::to_string(m_files++); }
    // The bytes that fill writes through a stream into a new file.
    template<typename F> std::string Written(F&& fill)
    {
        const std::string path = NewPath();
        {
            CStreamOver stream(path, true);
            fill(*stream);
        }
        return Contents(path);
    }
    // A file holding bytes, for CStreamOver(path, false).
    std::string FileOf(const std::string& bytes)
    {
        const std::string path = NewPath();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string m_folder;
    int m_files = 0;
};

} // namespace presets_test
