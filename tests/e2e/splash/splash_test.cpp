// The splash picture of each program in a real X server with a window
// manager: started as a player starts it, the program shows its splash
// picture whole in the middle of the screen, above the frame window and the
// table that the frame already shows around it; then the picture goes by
// itself and the table shows in its place, and stays.
//
// The splash is a popup owned by the frame. The window manager keeps it
// above the frame only when its native window says whose it is (transient
// for the frame); without that the frame, activated and raised after the
// splash was mapped, covers the picture.
//
// Usage: splash_e2e PICTURES_DIR NAME=PROGRAM..., under run-under-xvfb;
// NAME is brambles, oldharbor or lantern. With SPLASH_E2E_SHOTS set to a
// folder, a screenshot of a failure is written there.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string picturesDir;
std::map<std::string, std::string> programs;

constexpr uint32_t TableGreen = 0x008000;

using Clock = std::chrono::steady_clock;

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;   // 0xRRGGBB, rows top down
    uint32_t At(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

// The part of the screen of the X server in DISPLAY at x, y of the given
// size (the whole screen when width is 0); empty when it cannot be read.
Image Grab(int x = 0, int y = 0, int width = 0, int height = 0)
{
    std::string command = "import -window root ";
    if (width > 0)
        command += "-crop " + std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" +
                   std::to_string(y) + " +repage ";
    command += "-depth 8 ppm:- 2>/dev/null";
    Image image;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return image;
    int w = 0, h = 0, maximum = 0;
    if (fscanf(pipe, "P6 %d %d %d", &w, &h, &maximum) == 3 && maximum == 255 && fgetc(pipe) != EOF && w > 0 && h > 0) {
        std::vector<unsigned char> rgb((size_t)w * h * 3);
        if (fread(rgb.data(), 1, rgb.size(), pipe) == rgb.size()) {
            image.width = w;
            image.height = h;
            image.pixels.resize((size_t)w * h);
            for (size_t i = 0; i < image.pixels.size(); ++i)
                image.pixels[i] = (uint32_t)rgb[3 * i] << 16 | (uint32_t)rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
        }
    }
    pclose(pipe);
    return image;
}

uint32_t Bytes(const std::vector<unsigned char>& b, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | b[at + (size_t)i];
    return value;
}

// An uncompressed 24-bit BMP file, as the picture generator writes them.
Image ReadBmp(const std::string& path)
{
    Image image;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || Bytes(b, 28, 2) != 24 || Bytes(b, 30, 4) != 0) return image;
    const size_t offset = Bytes(b, 10, 4);
    const int width = (int)Bytes(b, 18, 4);
    const int stored = (int)Bytes(b, 22, 4);
    const int height = stored < 0 ? -stored : stored;
    const size_t stride = ((size_t)width * 3 + 3) & ~(size_t)3;
    if (width <= 0 || height == 0 || offset + stride * height > b.size()) return image;
    image.width = width;
    image.height = height;
    image.pixels.resize((size_t)width * height);
    for (int row = 0; row < height; ++row) {
        const int y = stored > 0 ? height - 1 - row : row;
        for (int x = 0; x < width; ++x) {
            const size_t at = offset + stride * row + (size_t)x * 3;
            image.pixels[(size_t)y * width + x] = (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 1] << 8 | b[at];
        }
    }
    return image;
}

void WritePng(const Image& image, const std::string& path)
{
    FILE* pipe = popen(("convert ppm:- '" + path + "' 2>/dev/null").c_str(), "w");
    if (!pipe) return;
    fprintf(pipe, "P6 %d %d 255\n", image.width, image.height);
    for (uint32_t pixel : image.pixels) {
        unsigned char rgb[3] = {(unsigned char)(pixel >> 16), (unsigned char)(pixel >> 8), (unsigned char)pixel};
        fwrite(rgb, 1, 3, pipe);
    }
    pclose(pipe);
}

void Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// What the screen shows where the picture belongs (a band around it included).
enum class Seen { Nothing, Splash, SplashOnTable, Table };

struct Game {
    const char* name;
    const char* picture;
};

void PrintTo(const Game& game, std::ostream* out)
{
    *out << game.name;
}

class SplashInX : public ::testing::TestWithParam<Game> {
protected:
    void SetUp() override
    {
        auto program = programs.find(GetParam().name);
        ASSERT_NE(program, programs.end()) << "no program given for " << GetParam().name;
        picture_ = ReadBmp(picturesDir + "/" + GetParam().picture);
        ASSERT_GT(picture_.width, 0) << "cannot read " << GetParam().picture << " in " << picturesDir;
        Image screen = Grab();
        ASSERT_GT(screen.width, 0) << "cannot read the screen";
        screenWidth_ = screen.width;
        screenHeight_ = screen.height;
        // Where the picture belongs: the middle of the screen.
        left_ = (screenWidth_ - picture_.width) / 2;
        top_ = (screenHeight_ - picture_.height) / 2;

        work_ = std::filesystem::temp_directory_path() / ("splash-e2e-" + std::to_string(getpid()));
        std::filesystem::create_directories(work_);
        start_ = Clock::now();
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(work_.c_str()) != 0) _exit(127);
            execl(program->second.c_str(), program->second.c_str(), (char*)nullptr);
            _exit(127);
        }
        ASSERT_GT(pid_, 0);
    }

    void TearDown() override
    {
        if (HasFailure()) {
            if (const char* shots = getenv("SPLASH_E2E_SHOTS"))
                WritePng(Grab(), std::string(shots) + "/" + GetParam().name + "-failure.png");
        }
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(work_, ignored);
    }

    // Reads the middle of the screen: the picture's place and a band of
    // eight pixels around it.
    Seen Look()
    {
        const int band = 8;
        Image shot = Grab(left_ - band, top_ - band, picture_.width + 2 * band, picture_.height + 2 * band);
        if (shot.width != picture_.width + 2 * band || shot.height != picture_.height + 2 * band) return Seen::Nothing;
        bool whole = true;
        for (int y = 0; y < picture_.height && whole; ++y)
            for (int x = 0; x < picture_.width && whole; ++x)
                whole = shot.At(x + band, y + band) == picture_.At(x, y);
        // The table beside and below the picture's place (the frame and its
        // table are on the screen there; piles may reach its top).
        bool tableAround = true;
        for (int y = shot.height / 3; y < shot.height * 2 / 3; y += 4)
            tableAround = tableAround && shot.At(0, y) == TableGreen && shot.At(shot.width - 1, y) == TableGreen;
        for (int x = shot.width / 3; x < shot.width * 2 / 3; x += 4)
            tableAround = tableAround && shot.At(x, shot.height - 1) == TableGreen;
        if (whole) return tableAround ? Seen::SplashOnTable : Seen::Splash;
        // The table where the picture was, a grid across the middle of its
        // place included.
        const int inset = band + 30;
        bool table = tableAround;
        for (int y = inset; y < shot.height - inset && table; y += 12)
            for (int x = inset; x < shot.width - inset && table; x += 12) table = shot.At(x, y) == TableGreen;
        return table ? Seen::Table : Seen::Nothing;
    }

    // Whether a window of class KWTSplash is mapped (and viewable).
    static bool SplashShown()
    {
        FILE* pipe = popen("xdotool search --onlyvisible --classname KWTSplash 2>/dev/null", "r");
        if (!pipe) return false;
        char line[64];
        bool found = fgets(line, sizeof line, pipe) != nullptr;
        pclose(pipe);
        return found;
    }

    double Seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

    Image picture_;
    int screenWidth_ = 0, screenHeight_ = 0;
    int left_ = 0, top_ = 0;
    std::filesystem::path work_;
    Clock::time_point start_;
    pid_t pid_ = -1;
};

TEST_P(SplashInX, PictureStandsAboveTheTableThenGoes)
{
    // The picture above the table: the splash window, centred on the screen,
    // over the frame that fills it.
    bool onTable = false;
    Seen seen = Seen::Nothing;
    while (!onTable && Seconds() < 15) {
        seen = Look();
        onTable = seen == Seen::SplashOnTable;
        if (!onTable) Pause(20);
    }
    ASSERT_TRUE(onTable) << "the splash picture never stood whole in the middle of the screen above the table (last "
                         << (seen == Seen::Splash ? "the picture without the table around it" : "something else")
                         << ")";
    const double shown = Seconds();

    // It stays whole on the screen for as long as its window is shown: the
    // frame, activated and raised meanwhile, never covers it. (The screen is
    // read first: a window shown after the reading was shown during it.)
    bool mapped = true;
    while (mapped && Seconds() < shown + 3.5) {
        seen = Look();
        mapped = SplashShown();
        ASSERT_TRUE(!mapped || seen == Seen::SplashOnTable)
            << "the splash window is shown but its picture is not whole on the screen, " << Seconds() - shown
            << " s after it was seen";
        Pause(20);
    }
    // Its timer takes it away after a second and a half.
    ASSERT_FALSE(mapped) << "the splash window was still shown " << Seconds() - shown << " s after it was seen";

    // The table shows where it was, and the picture does not come back.
    bool table = false;
    for (int look = 0; look < 50 && !table; ++look, Pause(20)) table = Look() == Seen::Table;
    ASSERT_TRUE(table) << "the table did not show where the splash picture was";
    for (int look = 0; look < 5; ++look) {
        Pause(100);
        EXPECT_EQ(Look(), Seen::Table) << "the middle of the screen changed again after the splash";
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, SplashInX,
                         ::testing::Values(Game{"brambles", "splash_brambles.bmp"},
                                           Game{"oldharbor", "splash_oldharbor.bmp"},
                                           Game{"lantern", "splash_lantern.bmp"}),
                         [](const ::testing::TestParamInfo<Game>& info) { return std::string(info.param.name); });

}   // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1) picturesDir = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string argument = argv[i];
        size_t equals = argument.find('=');
        if (equals != std::string::npos) programs[argument.substr(0, equals)] = argument.substr(equals + 1);
    }
    return RUN_ALL_TESTS();
}
