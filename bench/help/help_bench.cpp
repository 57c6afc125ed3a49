// Opening a help document as HELP_PARTIALKEY does, laid out and painted: the
// heaviest documents the viewer's bounds let through should each show within
// a second, and those past the bounds be refused at once. Run on Qt's
// offscreen platform: QT_QPA_PLATFORM=offscreen build/bench/help/help_bench
#include "help/help.h"

#include <windows.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

// Builds a document of count headed topics. Each topic's first keyword is its own and the rest are
// shared by all: Topics(1000, 5) gives topic 7 the id t7 and the keywords k7, w1, w2, w3 and w4,
// so 5000 keywords in all.
QByteArray Topics(int count, int keywords)
{
    QByteArray html = "<html><body>";
    for (int i = 0; i < count; ++i) {
        html += "<h2 id=\"t" + QByteArray::number(i) + "\" data-keywords=\"k" + QByteArray::number(i);
        for (int k = 1; k < keywords; ++k) html += "; w" + QByteArray::number(k);
        html += "\">T" + QByteArray::number(i) + "</h2><p>x</p>";
    }
    return html;
}

QByteArray Document(int kind)
{
    // The repeated tags are left open on purpose. Each table, div or b therefore lands inside the
    // one before it, while a new p, tr or td closes its predecessor, so those cases grow in length
    // and not in depth. Case 4 makes 5000 rows of two cells.
    switch (kind) {
    case 0: return "<body>" + QByteArray("<table><tr><td>x").repeated(8);
    case 1: return "<body>" + QByteArray("<div>x").repeated(62);
    case 2: return "<body>" + QByteArray("<b>x").repeated(63);
    case 3: return "<body>" + QByteArray("<p>x").repeated(49999);
    case 4: return "<body><table>" + QByteArray("<tr><td>x<td>y").repeated(5000);
    case 5: return Topics(1000, 5);
    case 6: return "<body>" + QByteArray("<div>x").repeated(100000);   // past the bounds
    default: return Topics(100000, 2);                                 // past the bounds
    }
}

// Indexed by the benchmark's argument, so the order must match the cases of Document and the range
// 0 to 7 registered below.
const char* const kNames[] = {"tables nested 8", "divs nested 62",     "bold nested 63", "49999 paragraphs",
                              "10000 cells",     "1000 topics 5000 keywords", "divs nested 100000 (refused)",
                              "100000 topics (refused)"};

void OpenDocument(benchmark::State& state)
{
    const int kind = int(state.range(0));
    state.SetLabel(kNames[kind]);
    QFile file(QStringLiteral("BENCH.HLP"));
    file.open(QIODevice::WriteOnly);
    file.write(Document(kind));
    // Closing flushes the buffered bytes, so the whole document is on disk before the first open.
    file.close();
    for (auto _ : state) {
        if (WinHelpA(NULL, "BENCH.HLP", HELP_PARTIALKEY, reinterpret_cast<ULONG_PTR>("k7"))) {
            // Grabbing renders the widget into a pixmap, which brings layout and painting into the
            // measured time without an event loop.
            kwt::help::HelpViewerWindow()->grab();
        } else if (QWidget* message = kwt::help::HelpMessageWindow()) {
            message->hide();
        }
        // Quitting inside the loop keeps one iteration's viewer from serving the next; its cost is
        // timed too.
        WinHelpA(NULL, "BENCH.HLP", HELP_QUIT, 0);
    }
}
BENCHMARK(OpenDocument)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QTemporaryDir folder;
    // BENCH.HLP is a relative name for both QFile and WinHelpA, so this must come before the
    // benchmarks run.
    QDir::setCurrent(folder.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
