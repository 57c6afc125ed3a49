// Finding resources in a module's table by their Win32 names.
#include "resources/resources.h"

#include "resources/module.h"

#include <windows.h>

#include <cstdlib>

#include <strings.h>

namespace kwt::resources {

namespace {

// Whether a resource called id answers to the Win32 name: MAKEINTRESOURCE(n),
// "#n", or a string compared without regard to case.
bool NameMatches(const ResourceId& id, LPCSTR name)
{
    if (IS_INTRESOURCE(name)) return !id.name && id.number == LOWORD(reinterpret_cast<ULONG_PTR>(name));
    if (name[0] == '#') {
        char* end = nullptr;
        unsigned long number = strtoul(name + 1, &end, 10);
        return end != name + 1 && *end == '\0' && number <= 0xFFFF && !id.name && id.number == number;
    }
    return id.name && strcasecmp(id.name, name) == 0;
}

// The table of a module; NULL stands for the program, as FindResource takes it.
const ResourceTable* TableOf(HINSTANCE instance)
{
    const Module* module = ModuleFromHandle(instance ? instance : ProgramInstance());
    if (!module) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return module ? module->resources : nullptr;
}

template <typename Resource>
const Resource* FindIn(const Resource* resources, int count, LPCSTR name)
{
    if (!name) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    for (int i = 0; i < count; ++i)
        if (NameMatches(resources[i].id, name)) return &resources[i];
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

}   // namespace

const BinaryResource* FindBitmapResource(HINSTANCE instance, LPCSTR name)
{
    const ResourceTable* table = TableOf(instance);
    return table ? FindIn(table->bitmaps, table->bitmapCount, name) : nullptr;
}

const BinaryResource* FindIconResource(HINSTANCE instance, LPCSTR name)
{
    const ResourceTable* table = TableOf(instance);
    return table ? FindIn(table->icons, table->iconCount, name) : nullptr;
}

const MenuTemplate* FindMenuTemplate(HINSTANCE instance, LPCSTR name)
{
    const ResourceTable* table = TableOf(instance);
    return table ? FindIn(table->menus, table->menuCount, name) : nullptr;
}

const DialogTemplate* FindDialogTemplate(HINSTANCE instance, LPCSTR name)
{
    const ResourceTable* table = TableOf(instance);
    return table ? FindIn(table->dialogs, table->dialogCount, name) : nullptr;
}

const StringResource* FindStringResource(HINSTANCE instance, UINT id)
{
    const ResourceTable* table = TableOf(instance);
    if (!table) return nullptr;
    // The compiler sorts strings by id.
    int low = 0, high = table->stringCount - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        const StringResource& entry = table->strings[middle];
        if (entry.id == id) return &entry;
        if (entry.id < id) low = middle + 1;
        else high = middle - 1;
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

}   // namespace kwt::resources
