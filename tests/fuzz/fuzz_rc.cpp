// The resource compiler on any script: it compiles it or stops with an error
// that names the script (or a file it includes) and a line; nothing else may
// come out of it, and it may not crash or hang.
#include "emit.h"
#include "model.h"
#include "parser.h"
#include "preprocessor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string ScriptPath()
{
    static const std::string path = [] {
        const char* base = getenv("TMPDIR");
        std::string directory = std::string(base && *base ? base : "/tmp") + "/kwt-fuzz-rc-XXXXXX";
        if (!mkdtemp(directory.data())) abort();
        return directory + "/script.rc";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = ScriptPath();
    {
        std::ofstream script(path, std::ios::binary | std::ios::trunc);
        script.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        if (!script) abort();
    }
    try {
        rc::Preprocessor preprocessor({KWT_SOURCE_DIR "/platform/include", KWT_SOURCE_DIR "/framework"});
        preprocessor.Open(path);
        std::vector<std::string> named;
        rc::Script script = rc::ParseScript(preprocessor, {}, named);
        rc::EmitTable(script, path, "fuzzTable");
    } catch (const rc::CompileError& error) {
        if (error.where.file.empty() || (error.where.file == path && error.where.line <= 0)) abort();
    }
    return 0;
}
