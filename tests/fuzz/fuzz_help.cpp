// The help document reader on any text: it splits it into topics and makes
// the contents page, and every topic is a part of the document's body.
#include "help/help.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Titles become plain text through a text document, which needs fonts.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const kwt::help::HelpDocument document = kwt::help::ParseHelpDocument(html);
    for (const kwt::help::HelpTopic& topic : document.topics)
        if (topic.id.isEmpty() || !html.contains(topic.html)) abort();
    if (!html.contains(document.introHtml)) abort();
    kwt::help::HelpContentsHtml(document);
    return 0;
}
