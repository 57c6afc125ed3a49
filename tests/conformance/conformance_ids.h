// Numbers of the conformance probes' resources and controls.
#pragma once

#define IDD_PLAIN 100
#define IDD_CONTROLS 200
// Must stay without a template: dialogs.cpp opens it to see a failure.
#define IDD_MISSING 999

#define IDC_FIRST 101
#define IDC_SECOND 102
#define IDC_NUMBER 103
// The radio numbers must stay consecutive, as CheckRadioButton takes A to C as a range.
#define IDC_RADIO_A 104
#define IDC_RADIO_B 105
#define IDC_RADIO_C 106
#define IDC_CHECK 107
#define IDC_BAR 108
#define IDC_LIST 109
#define IDC_LABEL 110

#define IDM_PROBE 300
#define IDM_NEW 301
#define IDM_UNDO 302
#define IDM_EXIT 303
#define IDM_SOUND 304
#define IDM_ABOUT 305

#define IDS_FIRST 1
#define IDS_SECOND 2
#define IDS_LONG 3
#define IDS_HIGH 0x10001
