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

// The icon's design of `design` pixels (16, the small one, or 32) for a
// scale: its picture drawn at that device size, else its next larger one
// (else its largest) scaled smoothly; the device pixel ratio says the scale.
// Null when the icon has no picture of that design.
QImage IconPicture(const IconRecord& record, int design, int scale);

// The window's icon for a window manager: the small and the large design at
// the program's scale (every picture as it is for an icon with neither); a
// null QIcon for a bad handle.
QIcon IconAsQIcon(HICON icon);

// Decodes an ICO file's pictures (DIB pictures of 1, 4, 8, 24 and 32 bits per
// pixel through GDI's decoder, and PNG pictures). False for a malformed file.
bool DecodeIconFile(const uint8_t* data, size_t size, std::vector<QImage>& images);

}   // namespace kwt::user
