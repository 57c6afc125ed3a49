// For in-process tests: where the parts of a scroll bar control lie, for
// pressing on them. Not used by the programs.
#pragma once

#include <windows.h>

namespace kwt::testing {

// The parts of a scroll bar control, for pressing on them.
enum class ScrollBarPart { LineBack, LineOn, PageBack, PageOn, Thumb, Trough };
// Where the part lies, in the bar's client coordinates, as the bar's style
// places it now; empty when bar is no scroll bar control.
RECT ScrollBarPartRect(HWND bar, ScrollBarPart part);

}   // namespace kwt::testing
