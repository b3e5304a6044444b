#pragma once

#include <map>
#include <string>
#include <vector>

// The calls a loaded library makes into other libraries go through its table of imports, which
// the dynamic linker fills at load time. These read that table and point some of its entries
// elsewhere, for that library alone: the rest of the process keeps calling the originals.
namespace ImportRedirect {

// The names of the functions imported by the library that holds `addressInLibrary`; empty when
// no loaded library holds it.
std::vector<std::string> importedFunctions(const void* addressInLibrary);

// Points the library's calls to each named function at its replacement. Changes nothing and
// answers false when no loaded library holds the address or the library imports one of the
// names nowhere.
bool redirect(const void* addressInLibrary, const std::map<std::string, void*>& replacements);

}
