// Icons: what an HICON names.
//
// An icon is a record holding every picture of its ICO file (ARGB, the AND
// mask applied as transparency) and the one picture the system shows at its
// icon size (SM_CXICON x SM_CYICON, 32 x 32), scaled from the nearest size
// when the file has no picture of exactly that size. Icons from LoadIconA are
// shared: one record per resource, alive for the whole run. Window classes
// show them as window icons (IconAsQIcon); dialogs draw them in SS_ICON
// statics (IconFromHandle()->image).
#pragma once

#include <windows.h>

#include <QIcon>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kwt::user {

struct IconRecord {
    std::vector<QImage> images;   // every picture of the file, Format_ARGB32
    QImage image;                 // the picture at the system's icon size
};

// The record behind a handle, or null for anything that is not an icon.
const IconRecord* IconFromHandle(HICON icon);

// Every picture of the icon, for a window's icon; a null QIcon for a bad handle.
QIcon IconAsQIcon(HICON icon);

// Decodes an ICO file's pictures (DIB pictures of 1, 4, 8, 24 and 32 bits per
// pixel through GDI's decoder, and PNG pictures). False for a malformed file.
bool DecodeIconFile(const uint8_t* data, size_t size, std::vector<QImage>& images);

}   // namespace kwt::user
