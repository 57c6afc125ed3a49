// Icons: ICO decoding, LoadIconA (resource and stock icons), DestroyIcon.
#include "user/icon.h"

#include "base/little_endian.h"
#include "gdi/gdi.h"
#include "resources/module.h"
#include "resources/resources.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>

#include <algorithm>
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

// One DIB picture of an icon, as GDI decodes it.
bool DecodeIconPicture(const uint8_t* dib, size_t size, QImage& image)
{
    gdi::DecodedImage decoded;
    if (!gdi::DecodeIconDib(dib, size, &decoded)) return false;
    image = QImage(decoded.width, decoded.height, QImage::Format_ARGB32);
    for (int y = 0; y < decoded.height; ++y)
        memcpy(image.scanLine(y), decoded.pixels.data() + size_t(y) * size_t(decoded.width),
               size_t(decoded.width) * sizeof(uint32_t));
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
    if (size < 6 || base::ReadLittle16(data) != 0 || base::ReadLittle16(data + 2) != 1) return false;
    unsigned count = base::ReadLittle16(data + 4);
    if (count == 0 || 6 + 16 * size_t(count) > size) return false;
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t* entry = data + 6 + 16 * i;
        uint32_t length = base::ReadLittle32(entry + 8);
        uint32_t offset = base::ReadLittle32(entry + 12);
        if (length < 8 || uint64_t(offset) + length > size) return false;
        const uint8_t* picture = data + offset;
        QImage image;
        static const uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
        if (memcmp(picture, kPng, 4) == 0) {
            if (!image.loadFromData(picture, int(length), "PNG")) return false;
            image = image.convertToFormat(QImage::Format_ARGB32);
        } else if (!DecodeIconPicture(picture, length, image)) {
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

namespace {

// How far two pictures of one size lie apart, channel by channel.
long PictureDistance(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    long distance = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            distance += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) +
                        std::abs(qAlpha(p) - qAlpha(q));
        }
    return distance;
}

const QImage* FirstOfSize(const std::vector<QImage>& images, int size)
{
    for (const QImage& image : images)
        if (image.width() == size && image.height() == size) return &image;
    return nullptr;
}

// Whether a picture is the design of `design` pixels drawn at a multiple of
// its size. A size that is a multiple of both designs' (a 32-pixel picture is
// the 32 at 1x or the 16 at 2x) goes to the design it looks like, reduced to
// that design's size.
bool OfDesign(const std::vector<QImage>& images, const QImage& image, int design, int other)
{
    if (image.width() != image.height() || image.width() % design != 0) return false;
    const QImage* own = FirstOfSize(images, design);
    const QImage* rival = FirstOfSize(images, other);
    if (!own || &image == own) return own != nullptr;
    if (!rival || &image == rival || image.width() % other != 0) return &image != rival;
    const auto reduced = [&](int size) {
        return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    return PictureDistance(reduced(design), *own) * other * other <= PictureDistance(reduced(other), *rival) * design * design;
}

}   // namespace

QImage IconPicture(const IconRecord& record, int design, int scale)
{
    const int other = design == kIconSize ? kIconSize / 2 : kIconSize;
    const int size = gdi::ToDevice(design, scale);
    const QImage* exact = nullptr;
    const QImage* larger = nullptr;
    const QImage* largest = nullptr;
    for (const QImage& image : record.images) {
        if (!OfDesign(record.images, image, design, other)) continue;
        if (image.width() == size && !exact) exact = &image;
        if (image.width() > size && (!larger || image.width() < larger->width())) larger = &image;
        if (!largest || image.width() > largest->width()) largest = &image;
    }
    QImage picture;
    if (exact) picture = *exact;
    else if (larger || largest)
        picture = (larger ? larger : largest)->scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(gdi::RatioOfScale(scale));
    return picture;
}

namespace {

// A window icon that offers the two designs by their logical sizes and draws
// whichever is asked for at the device pixel ratio asked for: Qt hands a
// window manager one picture per size the icon offers, at the screen's ratio.
// (Pictures added to a QIcon are offered by their device sizes, so at 2x a
// title bar would get the large design's 32 pixels.)
class DesignIconEngine : public QIconEngine {
public:
    explicit DesignIconEngine(const IconRecord* record) : record_(record) {}
    QIconEngine* clone() const override { return new DesignIconEngine(record_); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(kIconSize / 2, kIconSize / 2), QSize(kIconSize, kIconSize)};
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // `size` counts device pixels: the logical size times `scale`.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override
    {
        const int design = size.width() <= kIconSize / 2 * std::max(1.0, scale) ? kIconSize / 2 : kIconSize;
        QImage picture = IconPicture(*record_, design, gdi::ScaleFromRatio(scale));
        if (picture.isNull()) picture = IconPicture(*record_, kIconSize + kIconSize / 2 - design, gdi::ScaleFromRatio(scale));
        return QPixmap::fromImage(picture);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device()->devicePixelRatioF();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }

private:
    const IconRecord* record_;   // shared icons live for the whole run
};

}   // namespace

QIcon IconAsQIcon(HICON icon)
{
    const IconRecord* record = IconFromHandle(icon);
    if (!record) return QIcon();
    if (IconPicture(*record, kIconSize / 2, gdi::kScaleOne).isNull() && IconPicture(*record, kIconSize, gdi::kScaleOne).isNull()) {
        QIcon result;   // neither design: every picture as it is
        for (const QImage& image : record->images) result.addPixmap(QPixmap::fromImage(image));
        return result;
    }
    return QIcon(new DesignIconEngine(record));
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
