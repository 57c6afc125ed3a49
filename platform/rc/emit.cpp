#include "emit.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

#include <lz4.h>
#include <lz4hc.h>

namespace rc {

namespace {

// A C++ string literal. Bytes outside printable ASCII become three-digit
// octal escapes, which never swallow the characters that follow them.
std::string Literal(const std::string& bytes, size_t wrapAt = 0, const char* indent = "    ")
{
    std::string out = "\"";
    size_t column = 0;
    for (unsigned char c : bytes) {
        if (wrapAt && column >= wrapAt) {
            out += "\"\n";
            out += indent;
            out += "\"";
            column = 0;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
            column += 2;
        } else if (c >= 0x20 && c < 0x7f && c != '?') {
            out += char(c);
            column += 1;
        } else {
            char escape[5];
            snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
            column += 4;
        }
    }
    return out + "\"";
}

std::string NameRecord(const Name& name)
{
    if (name.isName) return "{0, " + Literal(name.name) + "}";
    std::string record = "{";  // appended: GCC 12 misreads "literal" + a temporary string (-Wrestrict)
    record += std::to_string(name.number);
    record += ", nullptr}";
    return record;
}

std::string Hex(uint32_t value)
{
    char text[16];
    snprintf(text, sizeof text, "0x%08Xu", value);
    return text;
}

const char* KindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Button: return "kwt::resources::ControlButton";
    case ControlKind::Edit: return "kwt::resources::ControlEdit";
    case ControlKind::Static: return "kwt::resources::ControlStatic";
    case ControlKind::ListBox: return "kwt::resources::ControlListBox";
    case ControlKind::ScrollBar: return "kwt::resources::ControlScrollBar";
    case ControlKind::ComboBox: return "kwt::resources::ControlComboBox";
    case ControlKind::Custom: return "kwt::resources::ControlCustom";
    }
    return "kwt::resources::ControlCustom";
}

std::string ArrayOrNull(const std::string& name, size_t count)
{
    return count ? name + ", " + std::to_string(count) : "nullptr, 0";
}

// The bytes compressed as one LZ4 block at the strongest level: the
// pictures of a program are most of its size, and their large even areas
// pack well; an LZ4 block unpacks many times faster than a deflate stream,
// so a program's start does not wait for its pictures.
std::string Compress(const std::string& bytes)
{
    if (bytes.size() > size_t(LZ4_MAX_INPUT_SIZE)) throw std::runtime_error("a picture too large to pack");
    std::string packed(size_t(LZ4_compressBound(int(bytes.size()))), '\0');
    const int size = LZ4_compress_HC(bytes.data(), packed.data(), int(bytes.size()), int(packed.size()),
                                     LZ4HC_CLEVEL_MAX);
    if (size <= 0) throw std::runtime_error("out of memory while packing a picture");
    packed.resize(size_t(size));
    return packed;
}

// The packed bytes with a zero byte after every run of three printable
// characters (tab, or space to tilde), so that no text of four or more
// characters shows in the program's file: tools that read the texts of a
// program (strings, lintian's spelling check) would take the random runs of
// compressed data for words. gdi::DecodePicture takes the zeros out.
std::string BreakTextRuns(const std::string& packed)
{
    std::string out;
    out.reserve(packed.size() + packed.size() / 16);
    int run = 0;
    for (char c : packed) {
        out += c;
        const unsigned char u = static_cast<unsigned char>(c);
        run = (u == '\t' || (u >= 0x20 && u < 0x7f)) ? run + 1 : 0;
        if (run == 3) {
            out += '\0';
            run = 0;
        }
    }
    return out;
}

// Bitmaps are stored compressed, text runs broken, with the size of the file
// they unpack to; icons as the files are (unpacked size 0).
void EmitFiles(std::ostream& out, const std::vector<FileResource>& files, const char* prefix, const char* arrayName,
               bool pack)
{
    auto emitBytes = [&](const std::string& name, const std::string& path, const std::string& bytes) {
        out << "// " << path << "\n";
        out << "const unsigned char " << name << "[] =\n    " << Literal(pack ? PackPicture(bytes) : bytes, 96) << ";\n\n";
        return std::string("sizeof ") + name + " - 1, " + (pack ? std::to_string(bytes.size()) + "u" : "0");
    };
    // The pictures of one scale lie together, those of the program's scale
    // apart from the rest: reading them faults in no page of the others.
    std::vector<std::string> sizes(files.size());
    std::vector<std::vector<std::string>> scaledSizes(files.size());
    for (size_t i = 0; i < files.size(); ++i) sizes[i] = emitBytes(prefix + std::to_string(i), files[i].path, files[i].bytes);
    for (size_t k = 0;; ++k) {
        bool any = false;
        for (size_t i = 0; i < files.size(); ++i) {
            if (k >= files[i].scaled.size()) continue;
            const ScaledFile& scaled = files[i].scaled[k];
            const std::string name = prefix + std::to_string(i) + "_" + std::to_string(scaled.factor) + "x";
            scaledSizes[i].push_back(emitBytes(name, scaled.path, scaled.bytes));
            any = true;
        }
        if (!any) break;
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i].scaled.empty()) continue;
        const std::string name = prefix + std::to_string(i);
        out << "const kwt::resources::ScaledResource " << name << "Scaled[] = {\n";
        for (size_t k = 0; k < files[i].scaled.size(); ++k) {
            const int factor = files[i].scaled[k].factor;
            out << "    {" << factor << ", " << name << "_" << factor << "x, " << scaledSizes[i][k] << "},\n";
        }
        out << "};\n\n";
    }
    if (files.empty()) return;
    out << "const kwt::resources::BinaryResource " << arrayName << "[] = {\n";
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string name = prefix + std::to_string(i);
        out << "    {" << NameRecord(files[i].id) << ", " << name << ", " << sizes[i] << ", "
            << ArrayOrNull(files[i].scaled.empty() ? std::string() : name + "Scaled", files[i].scaled.size())
            << "},\n";
    }
    out << "};\n\n";
}

// Emits the arrays of a menu's items, innermost first; answers the name of
// the array for these items.
std::string EmitMenuItems(std::ostream& out, const std::vector<MenuItem>& items, const std::string& name)
{
    std::vector<std::string> children(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        if (!items[i].items.empty()) children[i] = EmitMenuItems(out, items[i].items, name + "_" + std::to_string(i));
    out << "const kwt::resources::MenuItemTemplate " << name << "[] = {\n";
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        out << "    {" << (item.separator ? std::string("nullptr") : Literal(item.text)) << ", " << item.id << ", "
            << Hex(item.flags) << ", " << ArrayOrNull(children[i], item.items.size()) << "},\n";
    }
    out << "};\n\n";
    return name;
}

}  // namespace

std::string EmitTable(const Script& script, const std::string& scriptPath, const std::string& tableName)
{
    std::ostringstream out;
    out << "// Generated by kwt_rc from " << scriptPath << ". Do not edit: change the script.\n"
        << "#include \"resources/resources.h\"\n\n"
        << "namespace {\n\n";

    EmitFiles(out, script.bitmaps, "kBitmap", "kBitmaps", true);
    EmitFiles(out, script.icons, "kIcon", "kIcons", false);

    std::vector<std::string> menuItems;
    for (size_t i = 0; i < script.menus.size(); ++i)
        menuItems.push_back(script.menus[i].items.empty()
                                ? std::string()
                                : EmitMenuItems(out, script.menus[i].items, "kMenu" + std::to_string(i)));
    if (!script.menus.empty()) {
        out << "const kwt::resources::MenuTemplate kMenus[] = {\n";
        for (size_t i = 0; i < script.menus.size(); ++i)
            out << "    {" << NameRecord(script.menus[i].id) << ", "
                << ArrayOrNull(menuItems[i], script.menus[i].items.size()) << "},\n";
        out << "};\n\n";
    }

    for (size_t i = 0; i < script.dialogs.size(); ++i) {
        const Dialog& dialog = script.dialogs[i];
        if (dialog.controls.empty()) continue;
        out << "const kwt::resources::DialogControl kDialog" << i << "Controls[] = {\n";
        for (const Control& control : dialog.controls) {
            out << "    {" << KindName(control.kind) << ", " << Literal(control.className) << ", "
                << (control.hasOrdinalText ? NameRecord(control.textOrdinal) : "{0, " + Literal(control.text) + "}") << ", "
                << control.id << ", " << Hex(control.style) << ", " << Hex(control.exStyle) << ", " << control.x
                << ", " << control.y << ", " << control.cx << ", " << control.cy << ", " << control.helpId << "},\n";
        }
        out << "};\n\n";
    }
    if (!script.dialogs.empty()) {
        out << "const kwt::resources::DialogTemplate kDialogs[] = {\n";
        for (size_t i = 0; i < script.dialogs.size(); ++i) {
            const Dialog& d = script.dialogs[i];
            out << "    {" << NameRecord(d.id) << ", " << (d.extended ? "true" : "false") << ", " << Hex(d.style)
                << ", " << Hex(d.exStyle) << ", " << d.x << ", " << d.y << ", " << d.cx << ", " << d.cy << ", "
                << d.helpId << ",\n     " << NameRecord(d.menu) << ", " << NameRecord(d.windowClass) << ", "
                << Literal(d.caption) << ", " << d.pointSize << ", " << d.weight << ", " << int(d.italic) << ", "
                << int(d.charset) << ", " << Literal(d.faceName) << ",\n     "
                << ArrayOrNull("kDialog" + std::to_string(i) + "Controls", d.controls.size()) << "},\n";
        }
        out << "};\n\n";
    }

    if (!script.strings.empty()) {
        out << "const kwt::resources::StringResource kStrings[] = {\n";
        for (const StringEntry& entry : script.strings)
            out << "    {" << entry.id << ", " << Literal(entry.text) << ", " << entry.text.size() << "},\n";
        out << "};\n\n";
    }

    std::string fields = ArrayOrNull("kBitmaps", script.bitmaps.size()) + ", " +
                         ArrayOrNull("kIcons", script.icons.size()) + ", " +
                         ArrayOrNull("kMenus", script.menus.size()) + ", " +
                         ArrayOrNull("kDialogs", script.dialogs.size()) + ", " +
                         ArrayOrNull("kStrings", script.strings.size());
    if (tableName.empty()) {
        out << "const kwt::resources::ResourceTable kTable = {" << fields << "};\n\n"
            << "}  // namespace\n\n"
            << "const kwt::resources::ResourceTable* kwt::resources::ProgramResources()\n{\n    return &kTable;\n}\n";
    } else {
        out << "}  // namespace\n\n"
            << "extern const kwt::resources::ResourceTable " << tableName << ";\n"
            << "const kwt::resources::ResourceTable " << tableName << " = {" << fields << "};\n";
    }
    return out.str();
}

std::string PackPicture(const std::string& file)
{
    return BreakTextRuns(Compress(file));
}

std::string EmitDepfile(const std::string& output, const std::vector<std::string>& files)
{
    auto escape = [](const std::string& path) {
        std::string out;
        for (char c : path) {
            if (c == ' ' || c == '#' || c == '\\') out += '\\';
            if (c == '$') out += '$';
            out += c;
        }
        return out;
    };
    std::string text = escape(output) + ":";
    for (const std::string& file : files) text += " \\\n  " + escape(file);
    return text + "\n";
}

}  // namespace rc
