/*
 * Loads a whole 64-bit ELF file into memory and finds sections by type through the section header
 * table, each with the string table its sh_link names. exportedNames keeps the defined global or
 * weak entries of the dynamic symbol table. runPath and soname return the string of the first
 * dynamic-section entry that carries their tag. Each call reads the file anew.
 */
#include "support/elf_exports.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace zel::test {

namespace {

std::vector<char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Elf {
    std::vector<char> bytes;
    const Elf64_Ehdr* header() const { return reinterpret_cast<const Elf64_Ehdr*>(bytes.data()); }
    // Section header i lies at e_shoff + i * e_shentsize; with e_shoff 4096 and entries of 64
    // bytes, header 3 starts at byte 4288.
    const Elf64_Shdr* section(std::size_t i) const {
        return reinterpret_cast<const Elf64_Shdr*>(bytes.data() + header()->e_shoff +
                                                   i * header()->e_shentsize);
    }
    const Elf64_Shdr* findSection(Elf64_Word type) const {
        for (std::size_t i = 0; i < header()->e_shnum; ++i)
            if (section(i)->sh_type == type) return section(i);
        return nullptr;
    }
    const char* at(std::size_t offset) const {
        if (offset >= bytes.size()) throw std::runtime_error("offset outside file");
        return bytes.data() + offset;
    }
};

Elf load(const std::string& path) {
    Elf elf{readFile(path)};
    // A file shorter than the ELF header, one without the magic bytes, or one not of 64-bit class
    // is refused before any header field is read.
    if (elf.bytes.size() < sizeof(Elf64_Ehdr) || std::memcmp(elf.bytes.data(), ELFMAG, SELFMAG) != 0 ||
        elf.bytes[EI_CLASS] != ELFCLASS64)
        throw std::runtime_error(path + " is not a 64-bit ELF file");
    return elf;
}

} // namespace

std::set<std::string> exportedNames(const std::string& path) {
    Elf elf = load(path);
    const Elf64_Shdr* dynsym = elf.findSection(SHT_DYNSYM);
    if (!dynsym) return {};
    const Elf64_Shdr* strtab = elf.section(dynsym->sh_link);
    std::set<std::string> names;
    // Elf64_Sym is 24 bytes, so a table of 480 bytes holds 20 symbols.
    const std::size_t count = dynsym->sh_size / sizeof(Elf64_Sym);
    // Index 0 of every symbol table is the reserved null symbol, so the loop starts at 1.
    for (std::size_t i = 1; i < count; ++i) {
        const auto* sym = reinterpret_cast<const Elf64_Sym*>(elf.at(dynsym->sh_offset + i * sizeof(Elf64_Sym)));
        const unsigned bind = ELF64_ST_BIND(sym->st_info);
        // Undefined symbols are imports and local ones are not visible outside, so both are left
        // out; the set merges repeated names.
        if (sym->st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK)) continue;
        names.insert(elf.at(strtab->sh_offset + sym->st_name));
    }
    return names;
}

namespace {

// The string of the first entry of the dynamic section tagged `tag`, empty
// when there is none.
std::string dynamicString(const std::string& path, Elf64_Sxword tag) {
    Elf elf = load(path);
    const Elf64_Shdr* dynamic = elf.findSection(SHT_DYNAMIC);
    if (!dynamic) return {};
    const Elf64_Shdr* strtab = elf.section(dynamic->sh_link);
    const std::size_t count = dynamic->sh_size / sizeof(Elf64_Dyn);
    for (std::size_t i = 0; i < count; ++i) {
        const auto* dyn = reinterpret_cast<const Elf64_Dyn*>(elf.at(dynamic->sh_offset + i * sizeof(Elf64_Dyn)));
        // For these tags d_val is an offset into the section's string table.
        if (dyn->d_tag == tag) return elf.at(strtab->sh_offset + dyn->d_un.d_val);
    }
    return {};
}

} // namespace

std::string runPath(const std::string& path) { return dynamicString(path, DT_RUNPATH); }

std::string soname(const std::string& path) { return dynamicString(path, DT_SONAME); }

} // namespace zel::test
