// Resource numbers of resources_test.rc, shared by the script and the tests.
#pragma once

#define IDB_PICTURE 1
#define IDB_MONO 2
#define IDI_APP 1004
#define IDI_LARGE 1005
#define IDS_HELLO 1
#define IDS_LONG 2
