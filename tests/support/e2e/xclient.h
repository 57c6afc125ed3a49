// A client of the test's own on the X server in DISPLAY, to leave there what
// other programs leave: windows it makes and destroys, and properties (of the
// root window too) that name them after they are gone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace kwt::e2e {

class XClient {
public:
    XClient();   // connects to DISPLAY
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool Connected() const { return connection_ != nullptr; }
    uint32_t Root() const { return root_; }
    // An unmapped window of this client's own.
    uint32_t MakeWindow();
    void DestroyWindow(uint32_t window);
    // Replaces the property with windows (type WINDOW), atoms (ATOM) or text
    // (UTF8_STRING).
    void SetWindows(uint32_t window, const std::string& property, const std::vector<uint32_t>& windows);
    void SetAtoms(uint32_t window, const std::string& property, const std::vector<std::string>& atoms);
    void SetText(uint32_t window, const std::string& property, const std::string& text);
    void DeleteProperty(uint32_t window, const std::string& property);
    // Returns once the server has carried out every request so far.
    void Sync();
    // From now on, records each size the server gives the window (another
    // client's too), as its configure events tell it, whoever asked for it.
    void WatchSizes(uint32_t window);
    // The sizes given to the watched windows since the last call (or the
    // watch), in order, each as "window WIDTHxHEIGHT".
    std::vector<std::string> SizesGiven();

private:
    uint32_t Atom(const std::string& name);

    xcb_connection_t* connection_ = nullptr;
    uint32_t root_ = 0;
    uint32_t visual_ = 0;
};

}   // namespace kwt::e2e
