// The names a shared library exports (the defined symbols of its dynamic
// symbol table) and entries of its dynamic section, read straight from the
// ELF file.
#pragma once

#include <set>
#include <string>

namespace zel::test {

// Throws std::runtime_error when the file is not a readable 64-bit ELF object.
std::set<std::string> exportedNames(const std::string& path);

// The run path (DT_RUNPATH) of an ELF object, empty when it has none.
std::string runPath(const std::string& path);

// The name (DT_SONAME) programs linked against the library record and load
// it by; empty when it has none.
std::string soname(const std::string& path);

} // namespace zel::test
