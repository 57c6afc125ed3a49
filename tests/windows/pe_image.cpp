// Reads PE32 files: the DOS stub's pointer to the PE signature, the COFF file
// header, the optional header with its data directories, the section table
// that maps relative virtual addresses to file offsets, the import
// descriptors and the three-level resource directory (type, name, language).
#include "pe_image.h"

#include <fstream>
#include <sstream>

namespace {

// One row of the section table, holding what is needed to turn a relative virtual address into a
// place in the file.
struct Section {
    uint32_t virtualAddress, virtualSize, rawOffset, rawSize;
};

// Owns a copy of the whole file and reads little-endian values from it. The read methods take file
// offsets, so an RVA must pass through Offset first.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes.begin(), bytes.end()) {}

    bool Has(uint64_t offset, uint64_t size) const { return offset + size <= bytes_.size(); }
    // Bytes past the end read as 0, so a short file gives zeros here; callers use Has or Offset
    // where they must tell the two apart.
    uint16_t Word(uint32_t offset) const { return Byte(offset) | Byte(offset + 1) << 8; }
    // The cast comes before the shift because a uint16_t promotes to signed int, which a high word
    // of 0x8000 or more would overflow.
    uint32_t Dword(uint32_t offset) const { return Word(offset) | uint32_t(Word(offset + 2)) << 16; }
    // Does no range check of its own: the caller must already have had the range confirmed by
    // Offset or Has.
    std::string Bytes(uint32_t offset, uint32_t size) const
    {
        return std::string(bytes_.begin() + offset, bytes_.begin() + offset + size);
    }
    // Stops at a NUL or at the end of the file, whichever comes first.
    std::string CString(uint32_t offset) const
    {
        std::string text;
        while (offset < bytes_.size() && bytes_[offset]) text += char(bytes_[offset++]);
        return text;
    }

    // Filled by ReadPeImage; while it is empty, Offset answers 0 for every address.
    std::vector<Section> sections;

    // The file offset of a relative virtual address, or 0 where no section's
    // raw data holds it (offset 0 is the DOS header, never a target).
    uint32_t Offset(uint32_t rva, uint32_t size = 1) const
    {
        // With virtualAddress 0x1000, rawOffset 0x400 and rawSize 0x200, RVA 0x1010 gives 0x410,
        // while 4 bytes at 0x11FF would end past 0x1200 and give 0. The sums are 64-bit so that an
        // address near 4 GB cannot wrap into range.
        for (const Section& s : sections) {
            if (rva >= s.virtualAddress && uint64_t(rva) + size <= uint64_t(s.virtualAddress) + s.rawSize)
                return Has(s.rawOffset + (rva - s.virtualAddress), size) ? s.rawOffset + (rva - s.virtualAddress) : 0;
        }
        return 0;
    }

private:
    uint32_t Byte(uint32_t offset) const { return offset < bytes_.size() ? bytes_[offset] : 0; }
    std::vector<uint8_t> bytes_;
};

bool ReadImports(const Reader& file, uint32_t rva, PeImage& image, std::string& error)
{
    // Descriptors are 20 bytes each with no count; one whose three fields read below are all zero
    // ends the list.
    for (uint32_t descriptor = rva;; descriptor += 20) {
        uint32_t at = file.Offset(descriptor, 20);
        if (!at) { error = "import descriptor outside the sections"; return false; }
        uint32_t lookup = file.Dword(at), nameRva = file.Dword(at + 12), thunks = file.Dword(at + 16);
        if (!lookup && !nameRva && !thunks) return true;
        uint32_t name = file.Offset(nameRva);
        if (!name) { error = "import library name outside the sections"; return false; }
        ImportedLibrary library{file.CString(name), {}};
        // Without a lookup table, the thunk array serves instead; both are lists of 4-byte entries
        // ended by a zero.
        for (uint32_t entry = lookup ? lookup : thunks;; entry += 4) {
            uint32_t entryAt = file.Offset(entry, 4);
            if (!entryAt) { error = "import lookup table outside the sections"; return false; }
            uint32_t value = file.Dword(entryAt);
            if (!value) break;
            // The high bit marks an import by ordinal, held in the low 16 bits: 0x80000011 becomes
            // "#17".
            if (value & 0x80000000u) {
                // Appended: GCC 12 misreads "literal" + a temporary string (-Wrestrict).
                library.functions.push_back(std::string("#").append(std::to_string(value & 0xFFFF)));
            } else {
                // A two-byte hint precedes the name, so 3 bytes is the least that can hold the
                // hint and the start of a name.
                uint32_t hint = file.Offset(value, 3);
                if (!hint) { error = "imported name outside the sections"; return false; }
                library.functions.push_back(file.CString(hint + 2));
            }
        }
        // Added only once its list is complete, so a failure leaves the earlier libraries in image
        // but not the half-read one.
        image.imports.push_back(std::move(library));
    }
}

// Directory entries: the high bit of the name marks a string name, the high
// bit of the offset a subdirectory; offsets count from the directory's start.
bool ReadResources(const Reader& file, uint32_t rva, PeImage& image, std::string& error)
{
    uint32_t root = file.Offset(rva, 16);
    if (!root) { error = "resource directory outside the sections"; return false; }
    // Calls visit with both words of each entry and stops at the first false. A 16-byte header,
    // with the counts of named and numbered entries at 12 and 14, precedes the 8-byte entries: a
    // directory at 0x20 has its first entry at root + 0x30.
    auto entries = [&](uint32_t directory, auto visit) {
        uint32_t at = root + directory;
        if (!file.Has(at, 16)) return false;
        int count = file.Word(at + 12) + file.Word(at + 14);
        for (int i = 0; i < count; ++i) {
            uint32_t entry = at + 16 + 8 * i;
            if (!file.Has(entry, 8) || !visit(file.Dword(entry), file.Dword(entry + 4))) return false;
        }
        return true;
    };
    // The nested calls walk type, name and language; the first two levels must lead to
    // subdirectories, the third to a data leaf.
    bool ok = entries(0, [&](uint32_t type, uint32_t typeData) {
        if (!(typeData & 0x80000000u)) return false;
        return entries(typeData & 0x7FFFFFFF, [&](uint32_t name, uint32_t nameData) {
            if (!(nameData & 0x80000000u)) return false;
            bool first = true;
            return entries(nameData & 0x7FFFFFFF, [&](uint32_t, uint32_t languageData) {
                if (languageData & 0x80000000u) return false;
                uint32_t leaf = root + languageData;
                if (!file.Has(leaf, 16)) return false;
                // Unlike the directory offsets, the leaf's address is an RVA and has to go through
                // the section table.
                uint32_t dataRva = file.Dword(leaf), size = file.Dword(leaf + 4);
                uint32_t data = file.Offset(dataRva, size);
                // An empty resource is accepted even where its address maps nowhere; it is stored
                // as an empty string.
                if (!data && size) return false;
                if (first && !(type & 0x80000000u) && !(name & 0x80000000u))
                    image.resources[{uint16_t(type), uint16_t(name)}] = file.Bytes(data, size);
                else if (first)
                    ++image.namedResources;
                // Later languages of the same name are still checked, but neither stored nor
                // counted.
                first = false;
                return true;
            });
        });
    });
    if (!ok) error = "malformed resource directory";
    return ok;
}

}  // namespace

// Imports are appended and image is never reset, so pass a fresh PeImage; after a failure it may
// be partly filled.
bool ReadPeImage(const std::string& path, PeImage& image, std::string& error)
{
    // Binary mode matters on Windows, where text mode would alter line ends and shift the offsets.
    std::ifstream in(path, std::ios::binary);
    if (!in) { error = "cannot open " + path; return false; }
    std::ostringstream contents;
    contents << in.rdbuf();
    Reader file(contents.str());

    if (!file.Has(0, 64) || file.Word(0) != 0x5A4D) { error = "no MZ header"; return false; }
    uint32_t pe = file.Dword(0x3C);
    // The 24 bytes are the 4-byte signature and the 20-byte COFF file header.
    if (!file.Has(pe, 24) || file.Dword(pe) != 0x00004550) { error = "no PE signature"; return false; }
    image.machine = file.Word(pe + 4);
    int sectionCount = file.Word(pe + 6);
    uint32_t optionalSize = file.Word(pe + 20);
    image.characteristics = file.Word(pe + 22);

    uint32_t optional = pe + 24;
    if (!file.Has(optional, optionalSize) || optionalSize < 96) { error = "short optional header"; return false; }
    image.magic = file.Word(optional);
    // Subsystem, imports and resources keep their defaults on this path, so callers must check
    // magic as well as the result.
    if (image.magic != 0x010B) return true;  // a PE32+ (64-bit) or other image: the headers say enough
    image.subsystem = file.Word(optional + 68);
    uint32_t directoryCount = file.Dword(optional + 92);
    // An entry must lie within both the stated count and the header's size: index 1 needs 96 + 16
    // = 112 bytes. Otherwise the result is 0, taken below as "none".
    auto directory = [&](uint32_t index) {
        return index < directoryCount && 96 + 8 * (index + 1) <= optionalSize ? file.Dword(optional + 96 + 8 * index) : 0;
    };

    uint32_t table = optional + optionalSize;
    for (int i = 0; i < sectionCount; ++i) {
        uint32_t at = table + 40 * i;
        if (!file.Has(at, 40)) { error = "short section table"; return false; }
        // The values follow the order of Section's fields, not that of the file.
        file.sections.push_back({file.Dword(at + 12), file.Dword(at + 8), file.Dword(at + 20), file.Dword(at + 16)});
    }

    // Both readers resolve addresses through file.sections, so they must run after the loop above.
    if (uint32_t imports = directory(1); imports && !ReadImports(file, imports, image, error)) return false;
    if (uint32_t resources = directory(2); resources && !ReadResources(file, resources, image, error)) return false;
    return true;
}
