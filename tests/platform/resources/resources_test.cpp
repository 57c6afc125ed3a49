// Loading resources from the program's table (resources_test.rc) and from a
// table of another module (other_test.rc): bitmaps, icons, strings, dialog
// templates, menus built from their templates, and missing resources failing
// as Win32 fails them.
#include <windows.h>

#include "gdi/gdi.h"
#include "resources/module.h"
#include "resources/resources.h"
#include "user/icon.h"
#include "resources_test_ids.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QIcon>

#include <cstring>
#include <string>

// A const at namespace scope has internal linkage by default in C++, so extern is needed to reach
// the table defined in another source file. The declaration must stay outside the unnamed
// namespace below, where the name would mean a different object.
extern const kwt::resources::ResourceTable kOtherResources;

namespace {

// Tests pass this handle to name the program outright, because NULL does not mean the same to
// every loader: strings and dialog templates are then sought in the program, bitmaps and icons
// among the system's own.
HINSTANCE Program()
{
    return GetModuleHandleA(NULL);
}

// ---- Strings ----

TEST(StringResources, CopiesAndAnswersLength)
{
    char buffer[64];
    // The answer counts characters without the terminator, so "Hello" gives 5 although 6 bytes are
    // written.
    EXPECT_EQ(LoadStringA(Program(), IDS_HELLO, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "Hello");
    EXPECT_EQ(LoadStringA(NULL, IDS_HELLO, buffer, sizeof buffer), 5);  // NULL is the program
}

TEST(StringResources, TruncatesToTheBuffer)
{
    char buffer[16];
    // The fill makes a write beyond the stated size visible.
    memset(buffer, '#', sizeof buffer);
    // The size includes the terminator: 9 leaves room for 8 characters, "A longer" in buffer[0] to
    // buffer[7] and the zero in buffer[8]. buffer[9] is then the first byte that must keep its
    // '#'.
    EXPECT_EQ(LoadStringA(Program(), IDS_LONG, buffer, 9), 8);
    EXPECT_STREQ(buffer, "A longer");
    EXPECT_EQ(buffer[9], '#');
    // A size of 1 has room for the terminator alone, so the answer is 0, the same as for a missing
    // string.
    EXPECT_EQ(LoadStringA(Program(), IDS_LONG, buffer, 1), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(StringResources, MissingStringFails)
{
    // The buffer starts with text so that the later comparison with "" proves that a failed load
    // empties it.
    char buffer[16] = "untouched";
    EXPECT_EQ(LoadStringA(Program(), 999, buffer, sizeof buffer), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(LoadStringA(Program(), IDS_HELLO, nullptr, 16), 0);
    // Win32 answers -1 to a buffer of no size (and writes nothing into it).
    EXPECT_EQ(LoadStringA(Program(), IDS_HELLO, buffer, 0), -1);
}

TEST(Modules, EachInstanceNamesItsOwnTable)
{
    // The handle is made from the table's address. String 1 exists in both tables with different
    // texts, so the text that comes back tells which table was searched.
    HINSTANCE other = kwt::resources::InstanceForResources(&kOtherResources);
    char buffer[64];
    EXPECT_EQ(LoadStringA(other, 1, buffer, sizeof buffer), 20);
    EXPECT_STREQ(buffer, "From the other table");
    EXPECT_EQ(LoadStringA(Program(), 1, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "Hello");
    // The number is one the program's table does have, so a null here shows that a lookup in one
    // module does not fall back to another.
    EXPECT_EQ(LoadBitmapA(other, MAKEINTRESOURCEA(IDB_PICTURE)), nullptr);
    // The address of a local variable serves as a handle that is not null yet belongs to no
    // module. Both loaders must refuse it instead of reading it as a table.
    int notAModule = 0;
    EXPECT_EQ(LoadStringA(reinterpret_cast<HINSTANCE>(&notAModule), 1, buffer, sizeof buffer), 0);
    EXPECT_EQ(LoadBitmapA(reinterpret_cast<HINSTANCE>(&notAModule), MAKEINTRESOURCEA(IDB_PICTURE)), nullptr);
}

// ---- Bitmaps ----

TEST(BitmapResources, DecodesTheFileOfTheResource)
{
    HBITMAP bitmap = LoadBitmapA(Program(), MAKEINTRESOURCEA(IDB_PICTURE));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info = {};
    // GetObjectA answers the number of bytes it stored, so a full BITMAP counts as success.
    ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmHeight, 2);
    kwt::gdi::Surface surface = kwt::gdi::BitmapSurface(bitmap);
    ASSERT_NE(surface.pixels, nullptr);
    const uint32_t expected[2][4] = {{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, {0x000000, 0x808080, 0xFFFF00, 0x00FFFF}};
    // The stride is used as an index into pixels, so it counts pixels, not bytes, and may exceed
    // the width. Picture position (1, 1) is pixels[stride + 1] and must be 0x808080. The mask
    // leaves the top byte out of the comparison, since only the colour matters.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(surface.pixels[y * surface.stride + x] & 0xFFFFFF, expected[y][x]) << x << "," << y;
    EXPECT_FALSE(kwt::gdi::IsMonochromeBitmap(bitmap));
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(BitmapResources, MonochromePictureGivesMonochromeBitmap)
{
    HBITMAP bitmap = LoadBitmapA(Program(), MAKEINTRESOURCEA(IDB_MONO));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(kwt::gdi::IsMonochromeBitmap(bitmap));
    kwt::gdi::Surface surface = kwt::gdi::BitmapSurface(bitmap);
    // Monochrome surfaces hold these two fixed values. The three reads cover the first pixel, its
    // right neighbour and, through the stride, the pixel directly below it.
    EXPECT_EQ(surface.pixels[0], kwt::gdi::kMonoWhite);
    EXPECT_EQ(surface.pixels[1], kwt::gdi::kMonoBlack);
    EXPECT_EQ(surface.pixels[surface.stride], kwt::gdi::kMonoBlack);
    DeleteObject(bitmap);
}

TEST(BitmapResources, NamesNumbersAndNewBitmapsEachTime)
{
    HBITMAP byName = LoadBitmapA(Program(), "picture");  // names ignore case
    // A '#' followed by decimal digits asks for a resource by number, here number 1, though it is
    // passed as text.
    HBITMAP byNumberText = LoadBitmapA(Program(), "#1");
    HBITMAP byNumber = LoadBitmapA(Program(), MAKEINTRESOURCEA(IDB_PICTURE));
    EXPECT_NE(byName, nullptr);
    EXPECT_NE(byNumberText, nullptr);
    EXPECT_NE(byNumber, nullptr);
    EXPECT_NE(byNumber, byNumberText);  // every call makes a new bitmap
    // The bitmaps are deleted only after the handles were compared. Had one been freed earlier,
    // its handle value could have been used again for the next bitmap.
    DeleteObject(byName);
    DeleteObject(byNumberText);
    DeleteObject(byNumber);
}

TEST(BitmapResources, MissingBitmapFails)
{
    EXPECT_EQ(LoadBitmapA(Program(), MAKEINTRESOURCEA(3)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(LoadBitmapA(Program(), "NOSUCH"), nullptr);
    // A '#' with no digits after it gives no number, and the load fails.
    EXPECT_EQ(LoadBitmapA(Program(), "#"), nullptr);
    EXPECT_EQ(LoadBitmapA(NULL, MAKEINTRESOURCEA(IDB_PICTURE)), nullptr);  // NULL: system bitmaps, none here
    EXPECT_EQ(LoadBitmapA(Program(), MAKEINTRESOURCEA(IDI_APP)), nullptr);  // an icon is no bitmap
}

// ---- Icons ----

TEST(IconResources, PicksThePictureOfTheSystemSize)
{
    HICON icon = LoadIconA(Program(), MAKEINTRESOURCEA(IDI_APP));
    ASSERT_NE(icon, nullptr);
    const kwt::user::IconRecord* record = kwt::user::IconFromHandle(icon);
    ASSERT_NE(record, nullptr);
    // The record keeps every picture of the file in images, while image is the one chosen for the
    // system size of 32 by 32. The sizes are asserted because the pixel reads below depend on
    // them.
    ASSERT_EQ(record->images.size(), 2u);
    ASSERT_EQ(record->image.size(), QSize(32, 32));
    EXPECT_EQ(QColor::fromRgba(record->image.pixel(5, 0)).alpha(), 0);  // the alpha channel's transparent row
    EXPECT_EQ(record->image.pixel(5, 5), 0xFF0000FFu);
    // The 16-pixel picture with its AND mask: left half transparent, right half red.
    const QImage& small = record->images[0];
    // The mask ends up as alpha: x = 3 lies in the left half (0 to 7) and is transparent, x = 12
    // in the right half and is opaque red.
    ASSERT_EQ(small.size(), QSize(16, 16));
    EXPECT_EQ(QColor::fromRgba(small.pixel(3, 3)).alpha(), 0);
    EXPECT_EQ(small.pixel(12, 3), 0xFFFF0000u);
    EXPECT_FALSE(kwt::user::IconAsQIcon(icon).isNull());
}

TEST(IconResources, ScalesAnotherSizeAndKeepsTheMask)
{
    HICON icon = LoadIconA(Program(), MAKEINTRESOURCEA(IDI_LARGE));
    ASSERT_NE(icon, nullptr);
    const kwt::user::IconRecord* record = kwt::user::IconFromHandle(icon);
    // The only picture is 48 by 48, so image has to be scaled by two thirds, while images keeps
    // the original size. Point (2, 2) of the result comes from around (3, 3) of the source and
    // (28, 28) from around (42, 42), so both masked and opaque areas are checked after scaling.
    ASSERT_EQ(record->images.size(), 1u);
    EXPECT_EQ(record->images[0].size(), QSize(48, 48));
    ASSERT_EQ(record->image.size(), QSize(32, 32));
    EXPECT_EQ(QColor::fromRgba(record->image.pixel(2, 2)).alpha(), 0);
    EXPECT_EQ(record->image.pixel(28, 28), 0xFF00FF00u);
}

// A window manager asks a window's icon for its small (title bar) and large
// designs at the screen's scale: each comes at that scale's device size, in
// its own design (the 16-pixel picture is red, the 32-pixel one blue).
TEST(IconResources, AWindowIconOffersBothDesignsAtTheDeviceSizeOfEveryScale)
{
    HICON icon = LoadIconA(Program(), MAKEINTRESOURCEA(IDI_APP));
    ASSERT_NE(icon, nullptr);
    const QIcon windowIcon = kwt::user::IconAsQIcon(icon);
    EXPECT_EQ(windowIcon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    for (double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        // Scales are counted with 120 as 1x, so 1.25 gives 150 and 1.75 gives 210. All the ratios
        // listed are exact in binary, so the cast loses nothing.
        const int scale = int(ratio * 120);
        // The size asked for is in logical units, and the image that comes back is measured in
        // device pixels.
        const QImage small = windowIcon.pixmap(QSize(16, 16), ratio).toImage();
        const QImage large = windowIcon.pixmap(QSize(32, 32), ratio).toImage();
        EXPECT_EQ(small.width(), kwt::gdi::ToDevice(16, scale));
        EXPECT_EQ(large.width(), kwt::gdi::ToDevice(32, scale));
        // The small design is sampled three quarters of the way across because its left half is
        // transparent. For an image 32 pixels wide that is x = 24.
        EXPECT_EQ(QColor(small.pixel(small.width() * 3 / 4, small.height() / 2)).red(), 255) << "the 16-pixel design";
        EXPECT_EQ(QColor(large.pixel(large.width() / 2, large.height() / 2)).blue(), 255) << "the 32-pixel design";
    }
}

// A picture of a size both designs divide (32: the 32 at 1x, or the 16 at
// 2x) counts as the design it looks like.
TEST(IconResources, APictureOfTheLargeDesignsSizeCanBeTheSmallDesignDrawnFiner)
{
    // Pictures of one solid colour let a single pixel tell which of them a result came from.
    const auto filled = [](int size, QRgb colour) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    };
    kwt::user::IconRecord record;
    // The two finer pictures are slightly off pure red and blue. They resemble their design
    // closely enough to be matched to it, yet can still be told apart from the basic 16 and 32
    // pictures.
    record.images = {filled(32, qRgb(0, 0, 255)), filled(16, qRgb(255, 0, 0)), filled(32, qRgb(250, 10, 0)),
                     filled(64, qRgb(0, 10, 250))};
    // Both requests need 32 pixels (16 at 240 and 32 at 120), so size alone cannot decide between
    // the two pictures of 32. The first must give the reddish one, the second the blue one.
    const QImage smallAt2 = kwt::user::IconPicture(record, 16, 240), largeAt1 = kwt::user::IconPicture(record, 32, 120);
    // 32 at 240 needs 64 pixels, which the list holds. 16 at 180 needs 24, which it does not, so
    // that picture must be scaled, and it must still come from a red design.
    const QImage largeAt2 = kwt::user::IconPicture(record, 32, 240), smallAt15 = kwt::user::IconPicture(record, 16, 180);
    EXPECT_EQ(smallAt2.size(), QSize(32, 32));
    EXPECT_EQ(smallAt2.pixel(5, 5), qRgb(250, 10, 0));
    EXPECT_EQ(largeAt1.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(largeAt2.pixel(5, 5), qRgb(0, 10, 250));
    EXPECT_EQ(smallAt15.size(), QSize(24, 24));
    EXPECT_GT(QColor(smallAt15.pixel(5, 5)).red(), 200) << "reduced from the small design at 2x";
}

TEST(IconResources, SharedIconsComeBackTheSame)
{
    HICON first = LoadIconA(Program(), MAKEINTRESOURCEA(IDI_APP));
    EXPECT_EQ(LoadIconA(Program(), MAKEINTRESOURCEA(IDI_APP)), first);
    // The number as text must reach the same shared icon as the number itself, not a second copy.
    EXPECT_EQ(LoadIconA(Program(), "#1004"), first);
    // Destroying a shared icon reports success but leaves the icon in place, so other holders of
    // the handle are unaffected.
    EXPECT_TRUE(DestroyIcon(first));
    EXPECT_NE(kwt::user::IconFromHandle(first), nullptr);  // shared: still there
}

TEST(IconResources, StockIconsFromNullInstance)
{
    for (LPCSTR stock : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK, IDI_WINLOGO}) {
        HICON icon = LoadIconA(NULL, stock);
        ASSERT_NE(icon, nullptr);
        const kwt::user::IconRecord* record = kwt::user::IconFromHandle(icon);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->image.size(), QSize(32, 32));
    }
    // Valid size alone would also pass if one picture stood for all the stock icons, so two of
    // them are compared.
    EXPECT_NE(LoadIconA(NULL, IDI_QUESTION), LoadIconA(NULL, IDI_HAND));
}

TEST(IconResources, MissingIconsFail)
{
    EXPECT_EQ(LoadIconA(Program(), MAKEINTRESOURCEA(4242)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(LoadIconA(Program(), IDI_QUESTION), nullptr);  // stock icons only with a NULL instance
    EXPECT_EQ(LoadIconA(NULL, MAKEINTRESOURCEA(1004)), nullptr);
    EXPECT_EQ(LoadIconA(NULL, "NOSUCH"), nullptr);
    EXPECT_EQ(LoadIconA(Program(), MAKEINTRESOURCEA(IDB_PICTURE)), nullptr);  // a bitmap is no icon
    // The address is readable memory but no icon, so the handle has to be recognised as unknown
    // and not simply followed.
    int notAnIcon = 0;
    EXPECT_EQ(kwt::user::IconFromHandle(reinterpret_cast<HICON>(&notAnIcon)), nullptr);
    EXPECT_FALSE(DestroyIcon(reinterpret_cast<HICON>(&notAnIcon)));
    EXPECT_TRUE(kwt::user::IconAsQIcon(nullptr).isNull());
}

TEST(DecodeIconFile, RejectsMalformedFiles)
{
    std::vector<QImage> images;
    // The decoder is called directly with bytes and a length, without a resource table. The length
    // is the limit that the entry in the last array oversteps.
    const uint8_t notIcon[] = {0, 0, 2, 0, 1, 0};
    EXPECT_FALSE(kwt::user::DecodeIconFile(notIcon, sizeof notIcon, images));
    const uint8_t noPictures[] = {0, 0, 1, 0, 0, 0};
    EXPECT_FALSE(kwt::user::DecodeIconFile(noPictures, sizeof noPictures, images));
    // One entry pointing past the end of the file.
    const uint8_t pastTheEnd[] = {0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 32, 0, 100, 0, 0, 0, 22, 0, 0, 0};
    EXPECT_FALSE(kwt::user::DecodeIconFile(pastTheEnd, sizeof pastTheEnd, images));
}

// ---- Templates ----

TEST(Templates, DialogTemplatesAsTheDialogCodeReadsThem)
{
    const kwt::resources::DialogTemplate* options = kwt::resources::FindDialogTemplate(Program(), MAKEINTRESOURCEA(1005));
    ASSERT_NE(options, nullptr);
    EXPECT_STREQ(options->caption, "Test Options");
    EXPECT_EQ(options->style, 0x80C800C0u);
    EXPECT_EQ(options->pointSize, 8);
    EXPECT_STREQ(options->faceName, "MS Sans Serif");
    // The count is asserted before the controls are indexed, since controls is a bare array with
    // no bounds of its own.
    ASSERT_EQ(options->controlCount, 10);
    const kwt::resources::DialogControl& scroll = options->controls[2];
    EXPECT_EQ(scroll.kind, kwt::resources::ControlScrollBar);
    EXPECT_EQ(scroll.id, 100);
    // The whole style is compared, so a missing default such as WS_VISIBLE would fail as surely as
    // a wrong scroll bar style.
    EXPECT_EQ(scroll.style, DWORD(WS_CHILD | WS_VISIBLE | SBS_HORZ | WS_TABSTOP));
    EXPECT_EQ(scroll.cx, 125);
    const kwt::resources::DialogTemplate* about = kwt::resources::FindDialogTemplate(NULL, MAKEINTRESOURCEA(3000));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->controls[0].kind, kwt::resources::ControlStatic);
    // The kind of a static control is a value within the bits of SS_TYPEMASK, not a flag of its
    // own, so it has to be masked out and compared.
    EXPECT_EQ(about->controls[0].style & SS_TYPEMASK, DWORD(SS_ICON));
    // The control's text stands for a number here. ResourceName gives it back as a number in
    // pointer form, so the pointers themselves are compared and never read as strings.
    EXPECT_EQ(kwt::resources::ResourceName(about->controls[0].text), MAKEINTRESOURCEA(1004));  // the icon by number
    EXPECT_EQ(kwt::resources::FindDialogTemplate(Program(), MAKEINTRESOURCEA(1006)), nullptr);
}

TEST(Templates, MenuTemplateKeepsTextsFlagsAndNesting)
{
    const kwt::resources::MenuTemplate* menu = kwt::resources::FindMenuTemplate(Program(), MAKEINTRESOURCEA(1000));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->itemCount, 2);
    const kwt::resources::MenuItemTemplate& game = menu->items[0];
    EXPECT_STREQ(game.text, "&Game");
    EXPECT_EQ(game.flags, UINT(MF_POPUP));
    ASSERT_EQ(game.itemCount, 5);
    EXPECT_STREQ(game.items[0].text, "&New\tF2");
    EXPECT_EQ(game.items[1].flags, UINT(MF_GRAYED));
    // A separator has a null text, so code walking the items must check for it before using the
    // text.
    EXPECT_EQ(game.items[2].text, nullptr);
    EXPECT_EQ(game.items[2].flags, UINT(MF_SEPARATOR));
    // This is the first item inside the popup at position 3 of the Game menu, two levels below the
    // menu bar.
    EXPECT_EQ(game.items[3].items[0].flags, UINT(MF_CHECKED));
    EXPECT_EQ(game.items[3].items[0].id, 200u);
    EXPECT_EQ(kwt::resources::FindMenuTemplate(Program(), MAKEINTRESOURCEA(1001)), nullptr);
}

// ---- Menus from resources ----

TEST(LoadMenuResource, BuildsTheMenuOfTheTemplate)
{
    HMENU menu = LoadMenuA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(1000));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    char text[64];
    // Popups of the menu bar are reached by position. Ordinary items are also looked up by command
    // id below, with MF_BYCOMMAND.
    GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Game");
    HMENU game = GetSubMenu(menu, 0);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(GetMenuItemCount(game), 5);
    EXPECT_EQ(GetMenuItemID(game, 0), 104u);
    GetMenuStringA(game, 104, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&New\tF2");
    EXPECT_TRUE(GetMenuState(game, 105, MF_BYCOMMAND) & MF_GRAYED);
    // The neighbouring item is checked as well, so that greying every item would not pass.
    EXPECT_FALSE(GetMenuState(game, 104, MF_BYCOMMAND) & MF_GRAYED);
    // The separator is found by position 2, counted from zero.
    EXPECT_TRUE(GetMenuState(game, 2, MF_BYPOSITION) & MF_SEPARATOR);
    HMENU sub = GetSubMenu(game, 3);
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(GetMenuState(sub, 200, MF_BYCOMMAND) & MF_CHECKED);
    // The item after the popup keeps its place and id, so building the nested menu has not
    // disturbed the order.
    EXPECT_EQ(GetMenuItemID(game, 4), 100u);
    // Destroying the menu also destroys its submenus, so game and sub must not be used or
    // destroyed after this.
    EXPECT_TRUE(DestroyMenu(menu));
}

TEST(LoadMenuResource, MissingMenuFails)
{
    EXPECT_EQ(LoadMenuA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(1001)), nullptr);
    // The error code is read straight after the failed load, before another call can change it.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(LoadMenuA(GetModuleHandleA(NULL), "NOMENU"), nullptr);
}

}  // namespace
