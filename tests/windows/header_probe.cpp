// Writes the probes that compare our <windows.h> with the system's, from our
// headers' own text:
//
//   header_probe --aux <aux-info> --probe <probe.c> --signatures <signatures.c> <header>...
//
// probe.c, compiled once against our headers and once against MinGW's, turns
// every constant of ours into a named datum whose value the compiler writes
// into its assembly output, so the two outputs can be compared name by name:
//   kv_NAME          value of an object-like macro (pointers as integers)
//   ks_NAME          spelling of a macro that names a function, type or keyword
//   kt_NAME          text of a macro that is a string literal
//   kf_NAME__i       value of a function-like macro on the i-th row of arguments
//   kz_T, ka_T       size and alignment of a type
//   ko_T__member     offset of a structure member
//   kn_T             1 when an arithmetic type is signed
// signatures.c repeats every function declaration of ours (from gcc's
// -aux-info listing) after the system's <windows.h>; a declaration that does
// not match the system's makes the compiler report conflicting types.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Macro {
    std::string name;
    bool functionLike = false;
    int arity = 0;
    std::string body;
};

struct Structure {
    std::string name;
    std::vector<std::string> members;
};

enum class TypeKind { Arithmetic, Pointer, Structure, Void };

struct Declarations {
    std::vector<Macro> macros;
    std::vector<Structure> structures;
    std::vector<std::pair<std::string, TypeKind>> types;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        std::cerr << "header_probe: cannot read " << path << "\n";
        std::exit(2);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Trim(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

// Comments out, continued lines joined.
std::string Clean(std::string text)
{
    text = std::regex_replace(text, std::regex(R"(/\*[\s\S]*?\*/)"), " ");
    text = std::regex_replace(text, std::regex(R"(//[^\n]*)"), "");
    return std::regex_replace(text, std::regex(R"(\\\n)"), " ");
}

void ReadHeader(const std::string& path, Declarations& out, std::set<std::string>& pointerTypes)
{
    std::istringstream lines(Clean(ReadFile(path)));
    std::string line, code;
    static const std::regex define(R"(^\s*#\s*define\s+(\w+)(\(([^)]*)\))?\s*(.*)$)");
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_match(line, m, define)) {
            Macro macro{m[1], m[2].matched, 0, Trim(m[4])};
            if (macro.functionLike) {
                std::string params = Trim(m[3]);
                macro.arity = params.empty() ? 0 : 1 + int(std::count(params.begin(), params.end(), ','));
            }
            out.macros.push_back(macro);
        } else if (!std::regex_search(line, std::regex(R"(^\s*#)"))) {
            code += line + "\n";
        }
    }

    static const std::regex structure(R"(typedef\s+struct\s*\w*\s*\{([^}]*)\}\s*([^;]+);)");
    for (std::sregex_iterator it(code.begin(), code.end(), structure), end; it != end; ++it) {
        std::string names = (*it)[2];
        Structure s;
        std::istringstream list(names);
        for (std::string name; std::getline(list, name, ',');) {
            name = Trim(name);
            if (name.empty()) continue;
            if (name[0] == '*') pointerTypes.insert(Trim(name.substr(1)));
            else if (s.name.empty()) s.name = name;
        }
        std::string body = std::regex_replace(std::string((*it)[1]), std::regex(R"(\[[^\]]*\])"), "");
        std::istringstream members(body);
        for (std::string member; std::getline(members, member, ';');) {
            std::istringstream parts(member);
            for (std::string part; std::getline(parts, part, ',');) {
                std::smatch id;
                std::string trimmed = Trim(part);
                if (std::regex_search(trimmed, id, std::regex(R"((\w+)$)"))) s.members.push_back(id[1]);
            }
        }
        out.structures.push_back(s);
    }
    code = std::regex_replace(code, structure, "");

    static const std::regex handle(R"(DECLARE_HANDLE\s*\(\s*(\w+)\s*\))");
    for (std::sregex_iterator it(code.begin(), code.end(), handle), end; it != end; ++it) {
        pointerTypes.insert((*it)[1]);
        out.types.push_back({(*it)[1], TypeKind::Pointer});
    }

    std::set<std::string> structureNames;
    for (const Structure& s : out.structures) structureNames.insert(s.name);
    static const std::regex typedefs(R"(typedef\s+([^;{}]*?)\s*;)");
    for (std::sregex_iterator it(code.begin(), code.end(), typedefs), end; it != end; ++it) {
        std::string declaration = (*it)[1];
        std::smatch m;
        if (std::regex_search(declaration, m, std::regex(R"(\(\s*\w*\s*\*\s*(\w+)\s*\))"))) {
            pointerTypes.insert(m[1]);
            out.types.push_back({m[1], TypeKind::Pointer});
            continue;
        }
        if (!std::regex_search(declaration, m, std::regex(R"(^(.*?)(\w+)$)"))) continue;
        std::string type = Trim(m[1]), name = m[2];
        TypeKind kind = TypeKind::Arithmetic;
        if (type.find('*') != std::string::npos || pointerTypes.count(type)) kind = TypeKind::Pointer;
        else if (structureNames.count(type)) kind = TypeKind::Structure;
        else if (type == "void") kind = TypeKind::Void;
        if (kind == TypeKind::Pointer) pointerTypes.insert(name);
        if (kind == TypeKind::Structure) structureNames.insert(name);
        out.types.push_back({name, kind});
    }
}

// Rows of arguments for function-like macros: halves, bytes and signs are
// where implementations of the word macros differ.
const std::vector<std::vector<std::string>> kArguments = {
    {"0"},
    {"1"},
    {"0x7FFF"},
    {"0x8000"},
    {"0xFFFF"},
    {"0x12345678"},
    {"0xFFFF8001"},
    {"-1"},
    {"0x1234", "0x5678"},
    {"0xFFFF", "0x8000"},
    {"-1", "-2"},
    {"0x12345", "0x6789A"},
    {"1", "2", "3"},
    {"255", "128", "0"},
    {"0x1FF", "0x102", "0x3FF"},
};

std::string Join(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

void WriteProbe(const Declarations& headers, const std::set<std::string>& functions, const std::string& path)
{
    std::ofstream out(path);
    out << "#include <windows.h>\n#include <windowsx.h>\n#include <stddef.h>\n#include <stdint.h>\n"
           "#define KWT_STR2(...) #__VA_ARGS__\n#define KWT_STR(x) KWT_STR2(x)\n";

    std::set<std::string> objectMacros;
    for (const Macro& macro : headers.macros)
        if (!macro.functionLike) objectMacros.insert(macro.name);

    static const std::regex identifier(R"(^\w+$)"), number(R"(^[0-9].*)");
    for (const Macro& macro : headers.macros) {
        const std::string& name = macro.name;
        if (macro.functionLike) {
            // Only macros that compute a value; those that call functions or
            // declare things are covered by the declarations they expand to.
            static const std::regex word(R"(\w+)");
            bool calls = false;
            for (std::sregex_iterator it(macro.body.begin(), macro.body.end(), word), end; it != end; ++it)
                calls = calls || functions.count(it->str()) || it->str() == "typedef" || it->str() == "struct";
            if (calls || macro.arity == 0) continue;
            int row = 0;
            for (const auto& arguments : kArguments) {
                if (int(arguments.size()) != macro.arity) continue;
                out << "const unsigned long long kf_" << name << "__" << row++ << " = (unsigned long long)(uintptr_t)("
                    << name << "(" << Join(arguments) << "));\n";
            }
            continue;
        }
        const std::string& body = macro.body;
        if (!body.empty() && body[0] == '"') {
            out << "const char kt_" << name << "[] = " << name << ";\n";
        } else if (body.empty() ||
                   (std::regex_match(body, identifier) && !std::regex_match(body, number) && !objectMacros.count(body))) {
            out << "const char ks_" << name << "[] = KWT_STR(" << name << ");\n";
        } else {
            out << "const unsigned long long kv_" << name << " = (unsigned long long)(uintptr_t)(" << name << ");\n";
        }
    }
    for (const Structure& s : headers.structures) {
        out << "const unsigned kz_" << s.name << " = sizeof(" << s.name << ");\n";
        out << "const unsigned ka_" << s.name << " = _Alignof(" << s.name << ");\n";
        for (const std::string& member : s.members)
            out << "const unsigned ko_" << s.name << "__" << member << " = offsetof(" << s.name << ", " << member
                << ");\n";
    }
    for (const auto& [name, kind] : headers.types) {
        if (kind == TypeKind::Void) continue;
        out << "const unsigned kz_" << name << " = sizeof(" << name << ");\n";
        out << "const unsigned ka_" << name << " = _Alignof(" << name << ");\n";
        if (kind == TypeKind::Arithmetic)
            out << "const int kn_" << name << " = ((" << name << ")-1 < (" << name << ")0);\n";
    }
}

// Lines of gcc's -aux-info listing: /* file:line:NC */ extern TYPE NAME (ARGS);
void WriteSignatures(const std::string& auxInfo, const std::string& includeDir, const std::string& path,
                     std::set<std::string>& functions)
{
    std::ofstream out(path);
    out << "#include <windows.h>\n#include <windowsx.h>\n";
    std::istringstream lines(ReadFile(auxInfo));
    static const std::regex entry(R"(^/\* (.*):(\d+):\w+ \*/ extern (.*\b(\w+) \(.*\);)$)");
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, entry) || std::string(m[1]).rfind(includeDir, 0) != 0) continue;
        functions.insert(m[4]);
        // Our WINAPI is empty (the calling convention of 32-bit x86 only), so
        // the listing has none; the system's functions are stdcall.
        out << "#line " << m[2] << " \"" << m[1] << "\"\nextern __attribute__((stdcall)) " << m[3] << "\n";
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::string aux, probe, signatures;
    std::vector<std::string> headers;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--aux" && i + 1 < argc) aux = argv[++i];
        else if (arg == "--probe" && i + 1 < argc) probe = argv[++i];
        else if (arg == "--signatures" && i + 1 < argc) signatures = argv[++i];
        else headers.push_back(arg);
    }
    if (aux.empty() || probe.empty() || signatures.empty() || headers.empty()) {
        std::cerr << "usage: header_probe --aux FILE --probe FILE --signatures FILE HEADER...\n";
        return 2;
    }
    std::string includeDir = headers[0].substr(0, headers[0].find_last_of('/') + 1);

    std::set<std::string> functions, pointerTypes;
    WriteSignatures(aux, includeDir, signatures, functions);
    Declarations declarations;
    for (const std::string& header : headers) ReadHeader(header, declarations, pointerTypes);
    WriteProbe(declarations, functions, probe);
    std::cout << "header_probe: " << declarations.macros.size() << " macros, " << declarations.structures.size()
              << " structures, " << declarations.types.size() << " types, " << functions.size() << " functions\n";
    return 0;
}
