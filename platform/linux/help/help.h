// The help viewer behind WinHelpA, and the help document format it reads.
//
// A help document is one UTF-8 HTML file (help/README.md describes it in full):
// the body text before the first topic is the introduction of the contents
// page; every <h2 id="..."> starts a topic that runs to the next one, and its
// data-keywords attribute ("word; other word") lists the topic's entries in the
// keyword index. Links of the form href="#id" lead to other topics.
//
// The viewer is one window per program, made on first use and reused by every
// later call; it shows the contents, a keyword index searched as you type, the
// topic's text, and back and forward through the topics seen.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace kwt::help {

struct HelpTopic {
    QString id;
    QString title;
    QString html;   // the topic's heading and text, as written in the document
    QStringList keywords;
};

struct HelpDocument {
    QString title;        // from <title>, else the first <h1>, else empty
    QString styleSheet;   // the text of the head's <style> elements
    QString introHtml;    // the body before the first topic
    std::vector<HelpTopic> topics;
};

// Splits a help document into its topics. Never fails: a document without
// topics is all introduction.
HelpDocument ParseHelpDocument(const QString& html);

// The page that the viewer shows as the document's contents: the introduction
// followed by a link to every topic.
QString HelpContentsHtml(const HelpDocument& document);

// The folders a bare help file name is looked up in, in order: the program's
// own directory, the installed data directory beside it (<bin>/../share/
// kestrel-cards), and the current directory.
QStringList HelpSearchDirectories();

// The path of the named help file: a name with a directory part is taken as it
// stands, a bare name is looked up in HelpSearchDirectories(), matching case
// when it can and ignoring it otherwise (as file names on Win32 do). Empty when
// no such file exists.
QString FindHelpFile(const QString& name);

// The viewer window and the viewer's "not found" message, or null while there
// is none; for tests.
QWidget* HelpViewerWindow();
QWidget* HelpMessageWindow();

}   // namespace kwt::help
