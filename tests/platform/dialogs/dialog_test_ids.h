// Numbers of the dialog tests' resources and controls.
#pragma once

// Keeps ids distinct within each kind only: 100 is both a dialog and a control, which Windows
// looks up separately.
#define IDD_OPTIONS 100
#define IDD_PANEL 200
#define IDD_BROKEN 300
#define IDD_GROUPS 400
#define IDD_SHELL_DLG 500
#define IDD_SHELL_DLG2 501
#define IDD_MICROSOFT_SANS 502

#define IDI_TEST 1004
#define IDI_OTHER 1005

#define IDC_SPEED 100
#define IDC_SCHEME 102
#define IDC_FAST 103
#define IDC_OPTION 104

#define IDC_PICTURE 110
#define IDC_VERSION 111
#define IDC_LINE 112
#define IDC_BAR 113
#define IDC_LIST 114
#define IDC_MANUAL 115
#define IDC_DONE 116

#define IDC_FIRST 120
#define IDC_SECOND 121
#define IDC_THIRD 122
// CheckRadioButton takes a group as a range from first to last id, so 123 to 125 run without a
// gap.
#define IDC_RADIO_A 123
#define IDC_RADIO_B 124
#define IDC_RADIO_C 125
