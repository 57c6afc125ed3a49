// Writing a parsed script out as C++: the records of
// platform/linux/resources/resources.h, linked into the program that carries them.
#pragma once

#include "model.h"

#include <string>
#include <vector>

namespace rc {

// The source of one ResourceTable. With an empty tableName the table is the
// program's own (it defines kwt::resources::ProgramResources()); otherwise it is the
// global constant tableName, of type kwt::resources::ResourceTable.
std::string EmitTable(const Script& script, const std::string& scriptPath, const std::string& tableName);

// A bitmap's file as the table stores it: compressed (one LZ4 block), with a
// zero byte after every run of three printable characters, so that the
// program's file shows no words made of compressed data.
std::string PackPicture(const std::string& file);

// A make-style dependency file: output depends on every file given.
std::string EmitDepfile(const std::string& output, const std::vector<std::string>& files);

}  // namespace rc
