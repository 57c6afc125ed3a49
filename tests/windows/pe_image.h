// A reader of 32-bit Windows program files (PE32), as far as the tests of the
// Windows build look into them: the file and optional headers, the libraries
// and functions the program imports, and its resources by type and number.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct ImportedLibrary {
    std::string name;                    // as the import table spells it
    std::vector<std::string> functions;  // imports by name; "#n" for ordinal n
};

// Resource types by their Win32 numbers.
enum : uint16_t {
    ResourceIcon = 3,
    ResourceMenu = 4,
    ResourceDialog = 5,
    ResourceBitmap = 2,
    ResourceGroupIcon = 14,
    ResourceVersion = 16,
};

struct PeImage {
    uint16_t machine = 0;          // file header: 0x014C for i386
    uint16_t characteristics = 0;  // file header flags
    uint16_t magic = 0;            // optional header: 0x010B for PE32
    uint16_t subsystem = 0;        // 2: Windows GUI, 3: console
    std::vector<ImportedLibrary> imports;
    // (type, number) -> the resource's bytes, first language only. Resources
    // named by string instead of number are counted, not kept.
    std::map<std::pair<uint16_t, uint16_t>, std::string> resources;
    int namedResources = 0;
};

// Reads the program at path into image. Returns false with a reason in error
// when the file is missing or is not a well-formed PE32 image.
bool ReadPeImage(const std::string& path, PeImage& image, std::string& error);
