// Starting Qt on the display, and the program's word when it has none.
#include "user/display.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

namespace kwt::user {

namespace {

// The platform Qt chooses, as far as the display goes: QT_QPA_PLATFORM's
// first name, else xcb, Qt's default on this system.
std::string PlatformName()
{
    const char* chosen = getenv("QT_QPA_PLATFORM");
    std::string platform = chosen && *chosen ? chosen : "xcb";
    return platform.substr(0, platform.find_first_of(";:"));
}

const char* DisplayVariable()
{
    const std::string platform = PlatformName();
    if (platform == "xcb") return "DISPLAY";
    if (platform.rfind("wayland", 0) == 0) return "WAYLAND_DISPLAY";
    return nullptr;
}

// Qt's messages while the application is being made: held until it stands,
// then passed on; dropped when it cannot start, for the one line instead.
// Their places in the source are Qt's own constant strings.
struct HeldMessage {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};
std::vector<HeldMessage>* heldMessages = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // Qt would abort: the platform could not be made on the display.
        ReportDisplayProblem("cannot open the display");
        _exit(1);
    }
    heldMessages->push_back({type, context.file, context.line, context.function, context.category, text});
}

}   // namespace

std::string DisplayBackendFor(const std::string& chosen, const std::string& display,
                              const std::string& waylandDisplay)
{
    if (!chosen.empty()) return chosen;
    if (!display.empty()) return "xcb";
    if (!waylandDisplay.empty()) return "wayland";
    return "";
}

void ChooseDisplayBackend()
{
    const auto environment = [](const char* name) {
        const char* value = getenv(name);
        return std::string(value ? value : "");
    };
    const std::string chosen = environment("QT_QPA_PLATFORM");
    const std::string backend = DisplayBackendFor(chosen, environment("DISPLAY"), environment("WAYLAND_DISPLAY"));
    if (!backend.empty() && backend != chosen) setenv("QT_QPA_PLATFORM", backend.c_str(), 1);
}

std::string DisplayName()
{
    if (const char* variable = DisplayVariable()) {
        const char* value = getenv(variable);
        return value ? value : "";
    }
    return PlatformName();
}

void ReportDisplayProblem(const char* problem)
{
    const char* variable = DisplayVariable();
    const std::string display = DisplayName();
    if (variable && display.empty())
        fprintf(stderr, "%s: %s: %s is not set\n", program_invocation_short_name, problem, variable);
    else
        fprintf(stderr, "%s: %s \"%s\"\n", program_invocation_short_name, problem, display.c_str());
    fflush(stderr);
}

std::unique_ptr<QApplication> StartApplication(int& argc, char** argv)
{
    ChooseDisplayBackend();
    std::vector<HeldMessage> held;
    heldMessages = &held;
    const QtMessageHandler qtHandler = qInstallMessageHandler(HoldMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(qtHandler);
    heldMessages = nullptr;
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(message.file, message.line, message.function, message.category);
        if (qtHandler) qtHandler(message.type, context, message.text);
        else fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(message.type, context, message.text)));
    }
    return application;
}

namespace {

std::thread& SessionBusConnector()
{
    static std::thread* connector = new std::thread;
    return *connector;
}

}   // namespace

void ConnectSessionBusAhead()
{
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland"))) return;
    std::thread& connector = SessionBusConnector();
    if (connector.joinable()) return;
    // Without a thread to spare Qt connects as the first window shows, as it would.
    try {
        connector = std::thread([] { QDBusConnection::sessionBus(); });
    } catch (const std::system_error&) {
    }
}

void AwaitSessionBus()
{
    std::thread& connector = SessionBusConnector();
    if (connector.joinable()) connector.join();
}

}   // namespace kwt::user
