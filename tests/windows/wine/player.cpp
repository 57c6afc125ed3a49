/*
 * Turns screenshots, input and window queries into shell commands and parses what they print.
 * Pictures enter through ReadPpm or ReadBmp as packed pixels, so a screen grab and a file on disk
 * can be compared directly. Pointer, key and window calls go through Run, which blocks until the
 * command ends, so successive calls act in order. Failures mostly come back as empty images or
 * strings, which lets them be polled inside WaitUntil. The only state kept between calls is the
 * failure counter there.
 */
#include "player.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <sys/wait.h>

namespace wine_e2e {

namespace {

Image ReadPpm(const std::string& command)
{
    Image image;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return image;
    int width = 0, height = 0, maximum = 0;
    // The format ends without a space on purpose: a trailing one would also swallow pixel bytes
    // that look like white space. The fgetc takes the single separator after the maximum instead.
    if (fscanf(pipe, "P6 %d %d %d", &width, &height, &maximum) == 3 && maximum == 255 && fgetc(pipe) != EOF &&
        width > 0 && height > 0) {
        std::vector<unsigned char> rgb((size_t)width * height * 3);
        // The size is set only after a full read, so a truncated stream leaves the image empty
        // rather than half filled.
        if (fread(rgb.data(), 1, rgb.size(), pipe) == rgb.size()) {
            image.width = width;
            image.height = height;
            image.pixels.resize((size_t)width * height);
            for (size_t i = 0; i < image.pixels.size(); ++i)
                image.pixels[i] = (uint32_t)rgb[3 * i] << 16 | (uint32_t)rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
        }
    }
    pclose(pipe);
    return image;
}

uint32_t LittleEndian(const std::vector<unsigned char>& bytes, size_t at, int count)
{
    uint32_t value = 0;
    // Goes from the last byte to the first: bytes 36 04 (hex) give 0x04, then 0x0436. The caller
    // must make sure that at + count is within the vector.
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + (size_t)i];
    return value;
}

std::string TestName()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "wine";
    // Parameterised tests have slashes in their names, which would otherwise be taken for folders
    // in the screenshot's path.
    for (char& c : name)
        if (c == '/' || c == ' ') c = '_';
    return name;
}

}   // namespace

Image GrabScreen()
{
    return ReadPpm("import -window root -depth 8 ppm:- 2>/dev/null");
}

Image GrabRegion(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0) return Image();
    Image image = ReadPpm("import -window root -crop " + std::to_string(width) + "x" + std::to_string(height) + "+" +
                          std::to_string(x) + "+" + std::to_string(y) + " +repage -depth 8 ppm:- 2>/dev/null");
    // A region reaching past the screen's edge can come back smaller; it is dropped, so a
    // non-empty result has exactly the size asked for.
    return image.width == width && image.height == height ? image : Image();
}

bool WritePng(const Image& image, const std::string& path)
{
    if (image.Empty()) return false;
    FILE* pipe = popen(("convert ppm:- " + Quote(path) + " 2>/dev/null").c_str(), "w");
    if (!pipe) return false;
    fprintf(pipe, "P6 %d %d 255\n", image.width, image.height);
    for (uint32_t pixel : image.pixels) {
        unsigned char rgb[3] = {(unsigned char)(pixel >> 16), (unsigned char)(pixel >> 8), (unsigned char)pixel};
        fwrite(rgb, 1, 3, pipe);
    }
    // pclose waits for convert to exit, so the file is finished by the time this returns true.
    return pclose(pipe) == 0;
}

Image ReadBmp(const std::string& path)
{
    Image image;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 54 bytes are the 14-byte file header and the 40-byte info header; this check keeps the
    // fixed-offset reads below in range.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return image;
    const uint32_t offset = LittleEndian(b, 10, 4);
    const int width = (int)LittleEndian(b, 18, 4);
    const int stored = (int)LittleEndian(b, 22, 4);
    if (LittleEndian(b, 28, 2) != 24 || LittleEndian(b, 30, 4) != 0 || width <= 0 || stored == 0) return image;
    const int height = stored < 0 ? -stored : stored;
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    const size_t stride = ((size_t)width * 3 + 3) & ~(size_t)3;
    // Covers every index the loops below use, so a truncated file gives an empty image.
    if (offset + stride * height > b.size()) return image;
    image.width = width;
    image.height = height;
    image.pixels.resize((size_t)width * height);
    for (int row = 0; row < height; ++row) {
        const int y = stored > 0 ? height - 1 - row : row;   // bottom-up unless the height is negative
        for (int x = 0; x < width; ++x) {
            const size_t at = offset + stride * row + (size_t)x * 3;
            image.pixels[(size_t)y * width + x] = (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 1] << 8 | b[at];
        }
    }
    return image;
}

int CountColour(const Image& image, uint32_t colour)
{
    int count = 0;
    for (uint32_t pixel : image.pixels) count += pixel == colour;
    return count;
}

bool Shows(const Image& image, const Image& picture, int x, int y, int corner)
{
    if (picture.Empty()) return false;
    for (int row = 0; row < picture.height; ++row)
        for (int column = 0; column < picture.width; ++column) {
            // With a width of 10 and a corner of 2, columns 0, 1, 8 and 9 are skipped, but only in
            // the top two and bottom two rows. If both sides are at most twice the corner, nothing
            // is compared and the result is true.
            const bool inCorner = (column < corner || column >= picture.width - corner) &&
                                  (row < corner || row >= picture.height - corner);
            // Where the picture hangs over the edge, At gives Outside, whose top byte is set;
            // pixels read from a PPM or BMP never have that, so the picture does not match.
            if (!inCorner && image.At(x + column, y + row) != picture.At(column, row)) return false;
        }
    return true;
}

Image Crop(const Image& image, int x, int y, int width, int height)
{
    Image part;
    part.width = width;
    part.height = height;
    part.pixels.resize((size_t)width * height);
    // Unlike GrabRegion, this keeps the requested size and fills parts beyond the image with
    // Outside.
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            part.pixels[(size_t)row * width + column] = image.At(x + column, y + row);
    return part;
}

std::string Run(const std::string& command, int* status)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status) *status = -1;
        return output;
    }
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
    const int result = pclose(pipe);
    // -1 stands for a command that did not exit normally, such as one killed by a signal, and also
    // for a pipe that could not be opened.
    if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    // A single quote cannot be escaped inside single quotes, so the string is closed, an escaped
    // quote added and the string reopened: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void MovePointer(int x, int y)
{
    // --sync waits for the pointer to have moved, so a click that follows lands at the new place.
    Run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
}

// The button stays down until Release, so a MovePointer in between drags.
void Press() { Run("xdotool mousedown 1"); }
void Release() { Run("xdotool mouseup 1"); }

void ClickAt(int x, int y)
{
    MovePointer(x, y);
    Run("xdotool click 1");
}

void DoubleClickAt(int x, int y)
{
    MovePointer(x, y);
    Run("xdotool click --repeat 2 --delay 60 1");
}

void Keys(const std::string& keys)
{
    Run("xdotool key --delay 40 " + keys);
}

bool WindowRect(const std::string& window, Rect* rect)
{
    std::istringstream info(Run("xwininfo -id " + window + " 2>/dev/null"));
    std::string line;
    // One bit for each of the four values; only 15, all of them seen, counts as success. On false,
    // rect may already be partly overwritten.
    int found = 0;
    while (std::getline(info, line)) {
        int value;
        if (sscanf(line.c_str(), " Absolute upper-left X: %d", &value) == 1) rect->x = value, found |= 1;
        if (sscanf(line.c_str(), " Absolute upper-left Y: %d", &value) == 1) rect->y = value, found |= 2;
        if (sscanf(line.c_str(), " Width: %d", &value) == 1) rect->width = value, found |= 4;
        if (sscanf(line.c_str(), " Height: %d", &value) == 1) rect->height = value, found |= 8;
    }
    return found == 15;
}

std::string Property(const std::string& window, const std::string& name)
{
    std::string value = Run("xprop -id " + window + " " + name + " 2>/dev/null");
    // xprop reports a missing property in words on its output, which must not pass for a value.
    return value.find("not found") != std::string::npos || value.find("no such atom") != std::string::npos
               ? std::string()
               : value;
}

std::string ActiveWindow()
{
    return Run("xdotool getactivewindow 2>/dev/null");
}

std::vector<std::string> VisibleWindowsNamed(const std::string& title)
{
    // xdotool matches the name as a regular expression.
    std::string pattern = "^";
    // A title a.b becomes ^a\.b$, so the dot matches only a dot and longer titles are left out.
    for (char c : title) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
        pattern += c;
    }
    pattern += "$";
    std::istringstream ids(Run("xdotool search --onlyvisible --name " + Quote(pattern) + " 2>/dev/null"));
    std::vector<std::string> windows;
    for (std::string id; std::getline(ids, id);)
        if (!id.empty()) windows.push_back(id);
    return windows;
}

::testing::AssertionResult WaitUntil(const std::string& what, const std::function<bool()>& condition,
                                     const std::function<std::string()>& lastSeen, std::chrono::milliseconds deadline)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // Tested before the clock, so the condition is tried at least once even with a zero
        // deadline, and once more after the last sleep. A slow condition can overrun the deadline,
        // since it is not interrupted.
        if (condition()) return ::testing::AssertionSuccess();
        if (std::chrono::steady_clock::now() - start >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));   // between two looks
    }
    // Counts over the whole process, so several failed waits in one test get separate screenshots.
    static int failures = 0;
    std::ostringstream message;
    message << "waited " << std::chrono::duration_cast<std::chrono::seconds>(deadline).count() << " s for " << what;
    if (lastSeen) message << "; last seen: " << lastSeen();
    const std::string shot = SaveScreen("failure-" + std::to_string(++failures));
    message << (shot.empty() ? "\n(the screen could not be saved)" : "\nthe screen is in " + shot);
    return ::testing::AssertionFailure() << message.str();
}

std::string SaveScreen(const std::string& name)
{
    const char* folder = std::getenv("KWT_E2E_SHOTS");
    std::error_code ignored;
    // An empty variable counts as unset.
    const std::filesystem::path where = folder && *folder ? std::filesystem::path(folder) : std::filesystem::current_path();
    // Errors are not reported here; a folder that cannot be used shows up as a failed WritePng and
    // thus an empty result.
    std::filesystem::create_directories(where, ignored);
    const std::string path = std::filesystem::absolute(where, ignored) / (TestName() + "-" + name + ".png");
    return WritePng(GrabScreen(), path) ? path : std::string();
}

}   // namespace wine_e2e
