// Modules: what an HINSTANCE names.
//
// A module is the program, or a table of resources given a handle of its own
// (tests do this to load from a script of their own). Its handle points at a
// Module record; the layer accepts only handles of modules it made.
//
// A program's resource table is linked in by kwt_add_resources(), which emits
// a strong ProgramResources(); a program without resources gets the weak
// definition in module.cpp, an empty table.
#pragma once

#include <windows.h>

#include "resources/resources.h"

namespace kwt::resources {

struct Module {
    const ResourceTable* resources;
};

// The program's instance: the module of ProgramResources().
HINSTANCE ProgramInstance();

// A module for a table of resources; the same handle for the same table.
HINSTANCE InstanceForResources(const ResourceTable* table);

// The module behind a handle, or null for one the layer did not make.
const Module* ModuleFromHandle(HINSTANCE instance);

}   // namespace kwt::resources
