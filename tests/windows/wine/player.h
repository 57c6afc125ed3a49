// The player's side of the Wine tests: the screen of the X server in DISPLAY
// read as pictures (ImageMagick's import), the real pointer and keyboard
// (xdotool), windows as the window manager shows them (xdotool, xwininfo,
// xprop), and waits for a condition that say what they waited for and save
// the screen when it never came. The names follow the end-to-end tests'
// shared helpers, so that these can move onto them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wine_e2e {

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;   // 0xRRGGBB, rows top down
    bool Empty() const { return pixels.empty(); }
    uint32_t At(int x, int y) const
    {
        return x < 0 || y < 0 || x >= width || y >= height ? Outside : pixels[(size_t)y * width + x];
    }
    bool operator==(const Image&) const = default;
    static constexpr uint32_t Outside = 0xFF000000u;
};

// The whole screen, or the part at x, y of the given size; empty when it
// cannot be read.
Image GrabScreen();
Image GrabRegion(int x, int y, int width, int height);
bool WritePng(const Image& image, const std::string& path);
// An uncompressed 24-bit BMP file, as the picture generator writes them.
Image ReadBmp(const std::string& path);
// How many pixels of exactly the colour the image holds.
int CountColour(const Image& image, uint32_t colour);
// Whether the picture shows whole in the image with its top left corner at
// x, y; the corners (a card's rounded ones) are left out when cornered.
bool Shows(const Image& image, const Image& picture, int x, int y, int corner = 0);
// The part of the image at x, y of the given size.
Image Crop(const Image& image, int x, int y, int width, int height);

// Runs a shell command; its standard output without the last line feed.
std::string Run(const std::string& command, int* status = nullptr);
// The text in single quotes for the shell.
std::string Quote(const std::string& text);

void MovePointer(int x, int y);
void Press();
void Release();
void ClickAt(int x, int y);
void DoubleClickAt(int x, int y);
// Keys in xdotool's names, sent to the window with the focus.
void Keys(const std::string& keys);

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};
// An X window's client area on the screen; false when it cannot be read.
bool WindowRect(const std::string& window, Rect* rect);
// A property of an X window as xprop prints it; empty without it.
std::string Property(const std::string& window, const std::string& name);
std::string ActiveWindow();
// The visible windows whose title is exactly title.
std::vector<std::string> VisibleWindowsNamed(const std::string& title);

inline constexpr std::chrono::milliseconds Patience{60000};

// Polls the condition until it holds; a failure names what was awaited and
// the last thing seen (when lastSeen is given), and saves the screen in the
// folder KWT_E2E_SHOTS names (else the current directory).
::testing::AssertionResult WaitUntil(const std::string& what, const std::function<bool()>& condition,
                                     const std::function<std::string()>& lastSeen = {},
                                     std::chrono::milliseconds deadline = Patience);
std::string SaveScreen(const std::string& name);

}   // namespace wine_e2e
