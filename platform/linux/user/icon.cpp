// Icons: ICO decoding, LoadIconA (resource and stock icons), DestroyIcon.
#include "user/icon.h"

#include "resources/module.h"
#include "resources/resources.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace kwt::user {

namespace {

constexpr int kIconSize = 32;   // SM_CXICON, SM_CYICON

uint16_t Little16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t Little32(const uint8_t* p)
{
    return uint32_t(Little16(p)) | uint32_t(Little16(p + 2)) << 16;
}

// One DIB picture of an icon: BITMAPINFOHEADER, colour table, the colour
// rows, then the 1-bit AND mask (1 = transparent), both bottom-up with rows
// padded to four bytes.
bool DecodeIconDib(const uint8_t* dib, size_t size, QImage& image)
{
    if (size < 40) return false;
    uint32_t headerSize = Little32(dib);
    int32_t width = int32_t(Little32(dib + 4));
    int32_t doubledHeight = int32_t(Little32(dib + 8));
    uint16_t bits = Little16(dib + 14);
    uint32_t compression = Little32(dib + 16);
    uint32_t coloursUsed = Little32(dib + 32);
    // The height counts the colour rows and the mask's; one of each at least.
    if (headerSize < 40 || headerSize > size || width <= 0 || width > 1024 || doubledHeight < 2 ||
        doubledHeight > 2048 || compression != 0)
        return false;
    int height = doubledHeight / 2;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    size_t paletteCount = bits <= 8 ? (coloursUsed ? coloursUsed : (1u << bits)) : 0;
    if (paletteCount > 256) return false;
    size_t paletteAt = headerSize;
    size_t colourAt = paletteAt + paletteCount * 4;
    size_t colourStride = ((size_t(width) * bits + 31) / 32) * 4;
    size_t maskAt = colourAt + colourStride * size_t(height);
    size_t maskStride = ((size_t(width) + 31) / 32) * 4;
    if (maskAt > size) return false;
    bool hasMask = maskAt + maskStride * size_t(height) <= size;

    image = QImage(width, height, QImage::Format_ARGB32);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = dib + colourAt + colourStride * size_t(height - 1 - y);
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            uint32_t pixel;
            if (bits == 32) {
                pixel = Little32(row + 4 * x);
                if (pixel >> 24) anyAlpha = true;
            } else if (bits == 24) {
                pixel = 0xff000000u | uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
            } else {
                unsigned index = bits == 8   ? row[x]
                                 : bits == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF
                                             : (row[x / 8] >> (7 - x % 8)) & 1;
                if (index >= paletteCount) return false;
                const uint8_t* entry = dib + paletteAt + 4 * index;
                pixel = 0xff000000u | uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0];
            }
            out[x] = pixel;
        }
    }
    // A 32-bit picture with an alpha channel carries its own transparency;
    // otherwise the AND mask says which pixels are transparent.
    if (bits == 32 && anyAlpha) return true;
    for (int y = 0; y < height; ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uint8_t* mask = hasMask ? dib + maskAt + maskStride * size_t(height - 1 - y) : nullptr;
        for (int x = 0; x < width; ++x) {
            bool transparent = mask && ((mask[x / 8] >> (7 - x % 8)) & 1);
            out[x] = transparent ? 0 : (out[x] | 0xff000000u);
        }
    }
    return true;
}

// The picture shown at the system's icon size: an exact size with the most
// colours, otherwise the nearest size scaled.
QImage SystemSizePicture(const std::vector<QImage>& images)
{
    const QImage* best = nullptr;
    auto distance = [](const QImage& image) {
        return std::abs(image.width() - kIconSize) + std::abs(image.height() - kIconSize);
    };
    for (const QImage& image : images)
        if (!best || distance(image) < distance(*best) ||
            (distance(image) == distance(*best) && image.width() > best->width()))
            best = &image;
    if (!best) return QImage();
    if (best->width() == kIconSize && best->height() == kIconSize) return *best;
    return best->scaled(kIconSize, kIconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Every icon the layer made; a handle is the address of its record.
std::map<const IconRecord*, std::unique_ptr<IconRecord>>& Icons()
{
    static std::map<const IconRecord*, std::unique_ptr<IconRecord>> icons;
    return icons;
}

HICON Register(std::unique_ptr<IconRecord> record)
{
    const IconRecord* key = record.get();
    Icons()[key] = std::move(record);
    return reinterpret_cast<HICON>(const_cast<IconRecord*>(key));
}

// The system's application icon: a small window of our own drawing.
QImage ApplicationPicture()
{
    QImage image(kIconSize, kIconSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QColor(0, 0, 0));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawRect(3, 5, 25, 22);
    painter.fillRect(4, 6, 24, 5, QColor(0, 0, 160));
    painter.fillRect(23, 7, 3, 3, QColor(192, 192, 192));
    return image;
}

QImage StockPicture(WORD id)
{
    QStyle::StandardPixmap pixmap;
    switch (id) {
    case 32513: pixmap = QStyle::SP_MessageBoxCritical; break;      // IDI_HAND
    case 32514: pixmap = QStyle::SP_MessageBoxQuestion; break;      // IDI_QUESTION
    case 32515: pixmap = QStyle::SP_MessageBoxWarning; break;       // IDI_EXCLAMATION
    case 32516: pixmap = QStyle::SP_MessageBoxInformation; break;   // IDI_ASTERISK
    case 32512:                                                     // IDI_APPLICATION
    case 32517: return ApplicationPicture();                        // IDI_WINLOGO
    default: return QImage();
    }
    QStyle* style = QApplication::style();
    if (!style) return QImage();
    return style->standardIcon(pixmap).pixmap(kIconSize, kIconSize).toImage().convertToFormat(QImage::Format_ARGB32);
}

}   // namespace

bool DecodeIconFile(const uint8_t* data, size_t size, std::vector<QImage>& images)
{
    images.clear();
    if (size < 6 || Little16(data) != 0 || Little16(data + 2) != 1) return false;
    unsigned count = Little16(data + 4);
    if (count == 0 || 6 + 16 * size_t(count) > size) return false;
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t* entry = data + 6 + 16 * i;
        uint32_t length = Little32(entry + 8);
        uint32_t offset = Little32(entry + 12);
        if (length < 8 || uint64_t(offset) + length > size) return false;
        const uint8_t* picture = data + offset;
        QImage image;
        static const uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
        if (memcmp(picture, kPng, 4) == 0) {
            if (!image.loadFromData(picture, int(length), "PNG")) return false;
            image = image.convertToFormat(QImage::Format_ARGB32);
        } else if (!DecodeIconDib(picture, length, image)) {
            return false;
        }
        images.push_back(std::move(image));
    }
    return true;
}

const IconRecord* IconFromHandle(HICON icon)
{
    auto found = Icons().find(reinterpret_cast<const IconRecord*>(icon));
    return found == Icons().end() ? nullptr : found->second.get();
}

QIcon IconAsQIcon(HICON icon)
{
    const IconRecord* record = IconFromHandle(icon);
    if (!record) return QIcon();
    QIcon result;
    for (const QImage& image : record->images) result.addPixmap(QPixmap::fromImage(image));
    return result;
}

}   // namespace kwt::user

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name)
{
    // Shared icons: one record per module and resource for the whole run.
    static std::map<std::pair<const void*, std::string>, HICON> loaded;

    if (!name) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return NULL;
    }
    std::string key = IS_INTRESOURCE(name)
                          ? std::string("#").append(std::to_string(LOWORD(reinterpret_cast<ULONG_PTR>(name))))
                          : name;
    for (char& c : key) c = char(toupper(static_cast<unsigned char>(c)));
    auto cached = loaded.find({instance, key});
    if (cached != loaded.end()) return cached->second;

    auto record = std::make_unique<kwt::user::IconRecord>();
    if (!instance) {
        // The system's stock icons.
        if (!IS_INTRESOURCE(name)) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return NULL;
        }
        record->image = kwt::user::StockPicture(LOWORD(reinterpret_cast<ULONG_PTR>(name)));
        if (record->image.isNull()) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return NULL;
        }
        record->images.push_back(record->image);
    } else {
        const kwt::resources::BinaryResource* resource = kwt::resources::FindIconResource(instance, name);
        if (!resource) return NULL;
        if (!kwt::user::DecodeIconFile(resource->data, resource->size, record->images)) {
            SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
            return NULL;
        }
        record->image = kwt::user::SystemSizePicture(record->images);
    }
    HICON icon = kwt::user::Register(std::move(record));
    loaded[{instance, key}] = icon;
    return icon;
}

BOOL WINAPI DestroyIcon(HICON icon)
{
    // Every icon here is a shared one (LoadIconA), which stays for the run.
    if (!kwt::user::IconFromHandle(icon)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
