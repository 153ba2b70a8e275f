// What Windows shows of the programs: the version record Explorer reads in a program's properties.
#include "tests/windows/windows_test_support.h"

#include <gtest/gtest.h>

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

TEST(VersionRecord, NamesTheProgramInGerman) {
    struct Row {
        const char* name;
        const char* value;
    };
    const Row rows[] = {
        {"ProductName", "VULO"},
        {"FileDescription", "VULO Tabelle (Befehlszeile)"},
        {"FileVersion", "1.1.0.0"},
        {"Comments", "Handelscode"},
        {"OriginalFilename", "vulo-table.exe"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(versionValue(VULO_TABLE_EXE, row.name), row.value) << row.name;
    }
}

TEST(VersionRecord, CarriesAnIcon) {
    const HMODULE program = ::LoadLibraryExW(wide(VULO_TABLE_EXE).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    EXPECT_NE(::FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(3) /* RT_ICON */), nullptr);
    ::FreeLibrary(program);
}

} // namespace
