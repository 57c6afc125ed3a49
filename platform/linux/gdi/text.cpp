// Fonts and DrawTextA. Glyphs are shaped and rasterised by Qt's font engine
// straight into the DC's surface (a QImage wrapping its pixels); faces come
// from fontconfig through Qt, so "Arial" finds a metric-compatible face (and
// the classic dialog faces one through FamilyForFace).
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include "base/ansi_text.h"
#include "gdi/fonts.h"
#include "gdi/objects.h"

#include <algorithm>
#include <cstring>

namespace kwt::gdi {

namespace {

// A LOGFONT height of zero asks for the default: 12-pixel characters.
constexpr int kDefaultCharHeight = 12;

QFont::StyleHint StyleHintOf(BYTE pitchAndFamily)
{
    switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN: return QFont::Serif;
    case FF_MODERN: return QFont::TypeWriter;
    case FF_SCRIPT: return QFont::Cursive;
    case FF_DECORATIVE: return QFont::Decorative;
    }
    return (pitchAndFamily & 0x3) == FIXED_PITCH ? QFont::TypeWriter : QFont::SansSerif;
}

// Win32's positive heights are cell heights (ascent + descent); Qt sizes by
// the character height. Take the largest character height whose cell fits.
int PixelSizeForCell(QFont font, int cell)
{
    for (int size = cell; size > 1; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= cell) return size;
    }
    return 1;
}

const QFont& ResolvedFont(FontData& data)
{
    if (data.resolved) return data.font;
    const LOGFONTA& lf = data.logFont;
    QFont font;
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    if (face[0]) font.setFamily(FamilyForFace(base::TextFromAnsi(face)));
    font.setStyleHint(StyleHintOf(lf.lfPitchAndFamily));
    if ((lf.lfPitchAndFamily & 0x3) == FIXED_PITCH) font.setFixedPitch(true);
    LONG weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<LONG>(lf.lfWeight, 100, 900);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfHeight < 0) font.setPixelSize(std::max<LONG>(1, -lf.lfHeight));
    else if (lf.lfHeight > 0) font.setPixelSize(PixelSizeForCell(font, lf.lfHeight));
    else font.setPixelSize(kDefaultCharHeight);
    if (lf.lfWidth > 0) {
        int average = QFontMetrics(font).averageCharWidth();
        if (average > 0) font.setStretch(std::clamp(int(lf.lfWidth * 100 / average), 1, 4000));
    }
    if (lf.lfQuality == NONANTIALIASED_QUALITY) font.setStyleStrategy(QFont::NoAntialias);
    data.font = font;
    data.resolved = true;
    return data.font;
}

struct TextLine {
    QString text;
    std::vector<int> underlined;   // characters marked with '&'
    int width = 0;
};

// "&x" underlines x, "&&" is one ampersand.
TextLine ParseLine(const QString& raw, bool prefixes)
{
    TextLine line;
    if (!prefixes) {
        line.text = raw;
        return line;
    }
    for (int i = 0; i < raw.size(); ++i) {
        if (raw[i] == QLatin1Char('&') && i + 1 < raw.size()) {
            ++i;
            if (raw[i] != QLatin1Char('&')) line.underlined.push_back(int(line.text.size()));
        } else if (raw[i] == QLatin1Char('&')) {
            continue;   // a lone trailing '&' marks nothing
        }
        line.text.append(raw[i]);
    }
    return line;
}

std::vector<TextLine> SplitLines(const QString& text, UINT format)
{
    bool prefixes = !(format & DT_NOPREFIX);
    std::vector<TextLine> lines;
    if (format & DT_SINGLELINE) {
        lines.push_back(ParseLine(text, prefixes));
        return lines;
    }
    int start = 0;
    for (int i = 0; i <= text.size(); ++i) {
        bool end = i == text.size();
        if (!end && text[i] != QLatin1Char('\n') && text[i] != QLatin1Char('\r')) continue;
        lines.push_back(ParseLine(text.mid(start, i - start), prefixes));
        if (!end && text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    return lines;
}

QRegion ClipRegion(const DeviceContext& dc)
{
    QRegion region;
    for (const RECT& r : dc.clip) region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    return region;
}

// A logical region's device pixels, each rectangle mapped by its edges.
QRegion DeviceRegion(const QRegion& logical, int scale)
{
    if (scale == kScaleOne) return logical;
    QRegion region;
    for (const QRect& r : logical) {
        RECT d = ToDeviceRect(RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}, scale);
        region += QRect(d.left, d.top, d.right - d.left, d.bottom - d.top);
    }
    return region;
}

// Fills a logical rectangle within a logical region, device pixel exact.
void FillWithin(DeviceContext& dc, const QRegion& clip, const QRect& rect, uint32_t pixel)
{
    for (const QRect& r : clip& rect)
        FillDevice(dc, RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}, pixel);
}

}   // namespace

}   // namespace kwt::gdi

using namespace kwt::gdi;

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font)
{
    if (CreationFails()) return nullptr;
    if (!font) return nullptr;
    FontData data;
    data.logFont = *font;
    return reinterpret_cast<HFONT>(AddObject(OBJ_FONT, std::move(data)));
}

int WINAPI DrawTextA(HDC handle, LPCSTR text, int count, LPRECT rect, UINT format)
{
    DeviceContext* dc = FindDC(handle);
    FontData* fontData = dc ? FindData<FontData>(dc->font) : nullptr;
    if (!dc || !fontData || !text || !rect || !qGuiApp) return 0;
    if (count < 0) count = int(std::strlen(text));
    if (count == 0) return 0;

    QFont font = ResolvedFont(*fontData);
    if (dc->monochrome) font.setStyleStrategy(QFont::NoAntialias);   // only black and white exist there
    QFontMetrics metrics(font);
    int lineHeight = metrics.height();
    std::vector<TextLine> lines = SplitLines(kwt::base::TextFromAnsi(text, count), format);
    int widest = 0;
    for (TextLine& line : lines) {
        line.width = metrics.horizontalAdvance(line.text);
        widest = std::max(widest, line.width);
    }
    int total = lineHeight * int(lines.size());

    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }

    int top = rect->top;
    bool single = format & DT_SINGLELINE;
    if (single && (format & DT_VCENTER)) top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM)) top = rect->bottom - lineHeight;

    int ox = dc->origin.x, oy = dc->origin.y;
    QRegion clip = ClipRegion(*dc);
    if (!(format & DT_NOCLIP))
        clip &= QRect(rect->left + ox, rect->top + oy, rect->right - rect->left, rect->bottom - rect->top);
    if (!clip.isEmpty()) {
        // Glyphs are drawn at the device resolution: the painter works in
        // logical coordinates scaled onto the device pixels, and clips to the
        // device pixels of the logical clip. Backgrounds and underlines are
        // GDI fills, so their edges fall where every other fill's do.
        const int scale = dc->surface.scale;
        // The painter writes before NoteChange hears of it.
        const QRect bounds = clip.boundingRect();
        if (dc->memory) NoteBitmapDrawn(*dc);
        if (!PrepareWrite(*dc, RECT{bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1}))
            return total;
        QImage image(reinterpret_cast<uchar*>(dc->surface.pixels), dc->surface.width, dc->surface.height,
                     qsizetype(dc->surface.stride) * 4, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setClipRegion(DeviceRegion(clip, scale));
        if (scale != kScaleOne) painter.scale(RatioOfScale(scale), RatioOfScale(scale));
        painter.setFont(font);
        uint32_t textPixel = DevicePixel(*dc, dc->textColour);
        uint32_t bkPixel = DevicePixel(*dc, dc->bkColour);
        painter.setPen(QColor::fromRgb(textPixel));
        QRect touched;
        for (size_t i = 0; i < lines.size(); ++i) {
            const TextLine& line = lines[i];
            int x = rect->left;
            if (format & DT_CENTER) x = rect->left + (rect->right - rect->left - line.width) / 2;
            else if (format & DT_RIGHT) x = rect->right - line.width;
            int y = top + int(i) * lineHeight;
            QRect cell(x + ox, y + oy, line.width, lineHeight);
            if (dc->bkMode == OPAQUE) FillWithin(*dc, clip, cell, bkPixel);
            painter.drawText(QPoint(x + ox, y + oy + metrics.ascent()), line.text);
            for (int index : line.underlined) {
                int ux = x + ox + metrics.horizontalAdvance(line.text.left(index));
                int uw = metrics.horizontalAdvance(line.text.at(index));
                int uy = y + oy + metrics.ascent() + std::max(1, metrics.underlinePos());
                FillWithin(*dc, clip, QRect(ux, uy, uw, std::max(1, metrics.lineWidth())), textPixel);
            }
            // Glyphs may reach a little beyond their advances.
            touched |= cell.adjusted(-lineHeight / 2, 0, lineHeight / 2, 0);
        }
        painter.end();
        QRect changed = touched & clip.boundingRect();
        if (!changed.isEmpty())
            NoteChange(*dc, RECT{changed.left(), changed.top(), changed.right() + 1, changed.bottom() + 1});
    }
    if (single && (format & (DT_VCENTER | DT_BOTTOM))) return top - rect->top + lineHeight;
    return total;
}
