// LoadStringA and LoadBitmapA: strings and bitmaps from a module's resources.
#include "gdi/gdi.h"
#include "resources/module.h"
#include "resources/resources.h"
#include "user/user.h"

#include <windows.h>

#include <cstring>
#include <map>
#include <vector>

int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size)
{
    // Win32 answers -1 to a buffer of no size, and looks a string up by the
    // id's low word only.
    if (buffer && size == 0) return -1;
    if (!buffer || size < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const kwt::resources::StringResource* entry = kwt::resources::FindStringResource(instance, LOWORD(id));
    if (!entry) {
        buffer[0] = '\0';
        return 0;
    }
    size_t count = entry->length < size_t(size - 1) ? entry->length : size_t(size - 1);
    memcpy(buffer, entry->text, count);
    buffer[count] = '\0';
    return int(count);
}

namespace {

// A bitmap resource's pictures, the 1x one first.
std::vector<kwt::gdi::ScaledPicture> PicturesOf(const kwt::resources::BinaryResource* bitmap)
{
    std::vector<kwt::gdi::ScaledPicture> pictures;
    pictures.push_back({kwt::gdi::kScaleOne, bitmap->data, bitmap->size, bitmap->unpackedSize});
    for (int i = 0; i < bitmap->scaledCount; ++i)
        pictures.push_back({bitmap->scaled[i].factor * kwt::gdi::kScaleOne, bitmap->scaled[i].data,
                            bitmap->scaled[i].size, bitmap->scaled[i].unpackedSize});
    return pictures;
}

}   // namespace

void kwt::user::CheckPicturesAhead(HINSTANCE instance)
{
    const kwt::resources::Module* module = kwt::resources::ModuleFromHandle(instance);
    if (!module || !module->resources) return;
    std::vector<std::vector<kwt::gdi::ScaledPicture>> lists;
    for (int i = 0; i < module->resources->bitmapCount; ++i) lists.push_back(PicturesOf(&module->resources->bitmaps[i]));
    kwt::gdi::CheckPicturesAhead(lists, kwt::gdi::ProgramScale());
}

HBITMAP WINAPI LoadBitmapA(HINSTANCE instance, LPCSTR name)
{
    // A NULL instance asks for the system's own bitmaps, which programs here
    // do not use: there are none.
    if (!instance) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return NULL;
    }
    const kwt::resources::BinaryResource* bitmap = kwt::resources::FindBitmapResource(instance, name);
    if (!bitmap) return NULL;
    // The bitmap is logically the 1x picture's size and physically the
    // picture drawn for the program's scale; it keeps the list of pictures to
    // be drawn again when the scale changes, so the list lives as long as
    // the resources do.
    static std::map<const kwt::resources::BinaryResource*, std::vector<kwt::gdi::ScaledPicture>> lists;
    std::vector<kwt::gdi::ScaledPicture>& pictures = lists[bitmap];
    if (pictures.empty()) pictures = PicturesOf(bitmap);
    HBITMAP result = kwt::gdi::CreateBitmapFromPictures(pictures.data(), pictures.size(), kwt::gdi::ProgramScale());
    if (!result) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return result;
}
