#include "redact/reader/ImportRedirect.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <set>

namespace ImportRedirect {

namespace {

#if defined(__x86_64__)
constexpr unsigned jumpSlot = R_X86_64_JUMP_SLOT;
constexpr unsigned globalData = R_X86_64_GLOB_DAT;
#elif defined(__aarch64__)
constexpr unsigned jumpSlot = R_AARCH64_JUMP_SLOT;
constexpr unsigned globalData = R_AARCH64_GLOB_DAT;
#else
// Elsewhere no entry is recognised, and nothing is redirected.
constexpr unsigned jumpSlot = ~0u;
constexpr unsigned globalData = ~0u;
#endif

// One entry of the import table: where the address of `name` is kept.
struct Import {
    const char* name = nullptr;
    void** slot = nullptr;
};

struct Library {
    const link_map* map = nullptr;
    std::uintptr_t relroStart = 0;
    std::uintptr_t relroEnd = 0;
};

// The pages the loader made read-only after relocation, which hold the import table where the
// library was linked to resolve everything at load time. Like the loader, it leaves the partial
// page at the range's end writable.
int findRelro(dl_phdr_info* info, size_t, void* data)
{
    const std::uintptr_t pageMask = ~(std::uintptr_t(sysconf(_SC_PAGESIZE)) - 1);
    auto* library = static_cast<Library*>(data);
    if (info->dlpi_addr != library->map->l_addr || std::strcmp(info->dlpi_name, library->map->l_name) != 0)
        return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_GNU_RELRO) {
            library->relroStart = (info->dlpi_addr + header.p_vaddr) & pageMask;
            library->relroEnd = (info->dlpi_addr + header.p_vaddr + header.p_memsz) & pageMask;
        }
    }
    return 1;
}

std::optional<Library> libraryAt(const void* address)
{
    Dl_info info;
    link_map* map = nullptr;
    if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || !map)
        return std::nullopt;
    Library library;
    library.map = map;
    dl_iterate_phdr(findRelro, &library);
    return library;
}

// Every import of the library that is a function, or a pointer to one, filled in at load time.
std::vector<Import> importsOf(const link_map* map)
{
    // The loader has made most of these addresses absolute; some systems leave them relative.
    const auto absolute = [map](ElfW(Addr) address) { return address < map->l_addr ? map->l_addr + address : address; };
    const ElfW(Sym)* symbols = nullptr;
    const char* names = nullptr;
    const ElfW(Rela)* pltRelocations = nullptr;
    const ElfW(Rela)* relocations = nullptr;
    std::size_t pltBytes = 0, bytes = 0;
    bool pltWithAddends = false;
    for (const ElfW(Dyn)* entry = map->l_ld; entry->d_tag != DT_NULL; ++entry) {
        switch (entry->d_tag) {
        case DT_SYMTAB:
            symbols = reinterpret_cast<const ElfW(Sym)*>(absolute(entry->d_un.d_ptr));
            break;
        case DT_STRTAB:
            names = reinterpret_cast<const char*>(absolute(entry->d_un.d_ptr));
            break;
        case DT_JMPREL:
            pltRelocations = reinterpret_cast<const ElfW(Rela)*>(absolute(entry->d_un.d_ptr));
            break;
        case DT_PLTRELSZ:
            pltBytes = entry->d_un.d_val;
            break;
        case DT_PLTREL:
            pltWithAddends = entry->d_un.d_val == DT_RELA;
            break;
        case DT_RELA:
            relocations = reinterpret_cast<const ElfW(Rela)*>(absolute(entry->d_un.d_ptr));
            break;
        case DT_RELASZ:
            bytes = entry->d_un.d_val;
            break;
        default:
            break;
        }
    }
    std::vector<Import> imports;
    if (!symbols || !names)
        return imports;
    const auto collect = [&](const ElfW(Rela)* table, std::size_t tableBytes) {
        for (std::size_t i = 0; table && i < tableBytes / sizeof(ElfW(Rela)); ++i) {
            const ElfW(Rela)& relocation = table[i];
            const unsigned type = ELF64_R_TYPE(relocation.r_info);
            const ElfW(Sym)& symbol = symbols[ELF64_R_SYM(relocation.r_info)];
            if ((type != jumpSlot && type != globalData) || symbol.st_shndx != SHN_UNDEF || ELF64_ST_TYPE(symbol.st_info) != STT_FUNC)
                continue;
            imports.push_back({names + symbol.st_name, reinterpret_cast<void**>(map->l_addr + relocation.r_offset)});
        }
    };
    if (pltWithAddends)
        collect(pltRelocations, pltBytes);
    collect(relocations, bytes);
    return imports;
}

// Makes read-only `pages` writable; false when the system refuses, with every page as it was.
bool unprotect(const std::set<std::uintptr_t>& pages, std::size_t pageSize)
{
    for (auto page = pages.begin(); page != pages.end(); ++page) {
        if (mprotect(reinterpret_cast<void*>(*page), pageSize, PROT_READ | PROT_WRITE) != 0) {
            for (auto done = pages.begin(); done != page; ++done)
                mprotect(reinterpret_cast<void*>(*done), pageSize, PROT_READ);
            return false;
        }
    }
    return true;
}

}

std::vector<std::string> importedFunctions(const void* addressInLibrary)
{
    std::vector<std::string> functions;
    if (const std::optional<Library> library = libraryAt(addressInLibrary)) {
        for (const Import& import : importsOf(library->map))
            functions.emplace_back(import.name);
    }
    return functions;
}

bool redirect(const void* addressInLibrary, const std::map<std::string, void*>& replacements)
{
    const std::optional<Library> library = libraryAt(addressInLibrary);
    if (!library)
        return false;
    std::vector<std::pair<void**, void*>> writes;
    std::set<std::string> found;
    for (const Import& import : importsOf(library->map)) {
        if (const auto replacement = replacements.find(import.name); replacement != replacements.end()) {
            writes.emplace_back(import.slot, replacement->second);
            found.insert(replacement->first);
        }
    }
    if (found.size() != replacements.size())
        return false;
    // Pages outside the read-only range were writable and stay so; the others go back to
    // read-only once written.
    const std::size_t pageSize = std::size_t(sysconf(_SC_PAGESIZE));
    std::set<std::uintptr_t> readOnlyPages;
    for (const auto& [slot, target] : writes) {
        const auto address = reinterpret_cast<std::uintptr_t>(slot);
        if (address >= library->relroStart && address < library->relroEnd)
            readOnlyPages.insert(address & ~std::uintptr_t(pageSize - 1));
    }
    if (!unprotect(readOnlyPages, pageSize))
        return false;
    for (const auto& [slot, target] : writes)
        __atomic_store_n(slot, target, __ATOMIC_RELEASE);
    for (const std::uintptr_t page : readOnlyPages)
        mprotect(reinterpret_cast<void*>(page), pageSize, PROT_READ);
    return true;
}

}
