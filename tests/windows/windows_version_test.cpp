// What Windows shows of the programs: the version record Explorer reads in a program's properties.
#include "tests/windows/windows_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using vulo::test::narrow;
using vulo::test::wide;

// The value `name` of the German string table of `program`'s version record, or "<none>".
std::string versionValue(const std::string& program, const std::string& name) {
    const std::wstring path = wide(program);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) {
        return "<none>";
    }
    std::vector<unsigned char> record(size);
    if (!::GetFileVersionInfoW(path.c_str(), 0, size, record.data())) {
        return "<none>";
    }
    void* value = nullptr;
    UINT length = 0;
    const std::wstring query = L"\\StringFileInfo\\040704E4\\" + wide(name);
    if (!::VerQueryValueW(record.data(), query.c_str(), &value, &length) || length == 0) {
        return "<none>";
    }
    return narrow(std::wstring(static_cast<const wchar_t*>(value), length - 1));
}

// Each program of the package, with the description Explorer shows for it.
struct Program {
    const char* path;
    const char* description;
    const char* fileName;
};
const std::vector<Program>& programs() {
    static const std::vector<Program> all{
        {VULO_TABLE_EXE, "VULO Tabelle (Befehlszeile)", "vulo-table.exe"},
#ifdef VULO_EXE
        {VULO_EXE, "VULO Tabelle", "vulo.exe"},
#endif
    };
    return all;
}

TEST(VersionRecord, NamesTheProgramInGerman) {
    for (const Program& program : programs()) {
        struct Row {
            const char* name;
            const char* value;
        };
        const Row rows[] = {
            {"ProductName", "VULO"},
            {"FileDescription", program.description},
            {"FileVersion", "1.1.0.0"},
            {"Comments", "Handelscode"},
            {"OriginalFilename", program.fileName},
            {"LegalCopyright", "© 2026 Die Betreuer von VULO. Alle Rechte vorbehalten."},
        };
        for (const Row& row : rows) {
            EXPECT_EQ(versionValue(program.path, row.name), row.value)
                << program.fileName << ": " << row.name;
        }
    }
}

// The German short guide as the package carries it: a byte order mark, so that every Notepad reads it as
// UTF-8 (before Windows 10 1903 Notepad took text without one for the ANSI code page: "fÃ¼r"), and CR LF.
TEST(ShortGuide, IsUtf8WithAByteOrderMarkAndCrLf) {
    std::ifstream file(VULO_SHORT_GUIDE, std::ios::binary);
    ASSERT_TRUE(file) << VULO_SHORT_GUIDE;
    const std::string guide{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_TRUE(guide.starts_with("\xEF\xBB\xBFVULO Tabelle für Windows\r\n")) << guide.substr(0, 40);
    for (std::size_t at = guide.find('\n'); at != std::string::npos; at = guide.find('\n', at + 1)) {
        ASSERT_EQ(guide[at - 1], '\r') << "a line without CR before byte " << at;
    }
    const std::wstring read = wide(guide.substr(3));
    EXPECT_EQ(read.find(L'\uFFFD'), std::wstring::npos) << "not UTF-8";
    EXPECT_NE(read.find(L"BCryptGenRandom"), std::wstring::npos);
}

TEST(VersionRecord, CarriesAnIcon) {
    for (const Program& program : programs()) {
        const HMODULE module =
            ::LoadLibraryExW(wide(program.path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr) << program.fileName;
        EXPECT_NE(::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(3) /* RT_ICON */), nullptr)
            << program.fileName;
        ::FreeLibrary(module);
    }
}

} // namespace
