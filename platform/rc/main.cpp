// kwt_rc: compiles a Win32 resource script into a C++ resource table.
//
//   kwt_rc [-I dir]... [--search dir]... [--table name] [--depfile file] -o output.cpp script.rc
//
// -I adds a directory for #include; --search a directory for the files that
// BITMAP and ICON statements name (after the script's own directory). Errors
// are reported as "file:line: error: message" and stop the compilation with
// exit status 1; the output is then left as it was.
#include "emit.h"
#include "parser.h"
#include "preprocessor.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::cerr << "usage: kwt_rc [-I dir]... [--search dir]... [--table name] [--depfile file] -o output.cpp script.rc\n";
    return 2;
}

// Writes only when the contents change, so that an unchanged table is not
// compiled again.
bool WriteIfChanged(const std::string& path, const std::string& text)
{
    std::ifstream existing(path, std::ios::binary);
    if (existing) {
        std::stringstream old;
        old << existing.rdbuf();
        if (old.str() == text) return true;
    }
    std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        if (!file.flush()) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> includes, search;
    std::string output, depfile, table, script;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string directory;
        if (arg == "-I" && value(directory)) includes.push_back(directory);
        else if (arg.rfind("-I", 0) == 0 && arg.size() > 2) includes.push_back(arg.substr(2));
        else if (arg == "--search" && value(directory)) search.push_back(directory);
        else if (arg == "--table" && value(table)) {}
        else if (arg == "--depfile" && value(depfile)) {}
        else if (arg == "-o" && value(output)) {}
        else if (!arg.empty() && arg[0] != '-' && script.empty()) script = arg;
        else return Usage();
    }
    if (script.empty() || output.empty()) return Usage();

    try {
        rc::Preprocessor preprocessor(includes);
        preprocessor.Open(script);
        std::vector<std::string> named;
        rc::Script parsed = rc::ParseScript(preprocessor, search, named);
        std::vector<std::string> dependencies = preprocessor.Files();
        dependencies.insert(dependencies.end(), named.begin(), named.end());
        if (!WriteIfChanged(output, rc::EmitTable(parsed, script, table))) {
            std::cerr << output << ": error: cannot write the output\n";
            return 1;
        }
        if (!depfile.empty() && !WriteIfChanged(depfile, rc::EmitDepfile(output, dependencies))) {
            std::cerr << depfile << ": error: cannot write the dependency file\n";
            return 1;
        }
    } catch (const rc::CompileError& error) {
        std::cerr << error.where.file;
        if (error.where.line > 0) std::cerr << ":" << error.where.line;
        std::cerr << ": error: " << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        // Out of memory, or a file too large to hold: no line to name.
        std::cerr << script << ": error: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
