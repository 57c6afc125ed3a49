// Our Win32 subset. On Windows the system's own <windows.h> is used instead;
// everything declared here has Win32's name, signature, layout and values.
#pragma once

#include <windef.h>
#include <wingdi.h>
#include <winuser.h>
#include <windlg.h>
#include <winbase.h>
#include <winctl.h>
