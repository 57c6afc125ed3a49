// Resource statements: BITMAP, ICON, MENU, DIALOG, DIALOGEX and STRINGTABLE,
// read from the preprocessor's tokens into a Script.
#pragma once

#include "model.h"
#include "preprocessor.h"

#include <string>
#include <vector>

namespace rc {

// Files that statements name are looked for beside the file that names
// them, beside the script, then in searchPaths, in that order.
Script ParseScript(Preprocessor& preprocessor, const std::vector<std::string>& searchPaths,
                   std::vector<std::string>& namedFiles);

}  // namespace rc
