// Help documents that try to do harm: links to anything but a web page,
// images from elsewhere, devices, FIFOs and huge pictures, documents that are
// no file or too large, and markup that would take long to split. Nothing
// opens, nothing is read that should not be, and the viewer goes on.
#include <windows.h>

#include "help/help.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

// Every URL handed to the desktop to open, of the schemes the tests register.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

namespace {

const char* const kSchemes[] = {"http", "https", "mailto", "file", "ftp", "smb", "javascript", "data"};

QTextBrowser* TopicText()
{
    QWidget* viewer = kwt::help::HelpViewerWindow();
    return viewer ? viewer->findChild<QTextBrowser*>(QStringLiteral("helpText")) : nullptr;
}

// Each test has a folder of its own: the document lies in doc/, the current
// directory; what lies beside doc/ is "elsewhere".
class HostileHelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("doc/sub")));
        doc_ = root_.filePath(QStringLiteral("doc"));
        oldDir_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(doc_));
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &opened_, "open");
    }

    void TearDown() override
    {
        for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        WinHelpA(NULL, "HOSTILE.HLP", HELP_QUIT, 0);
        if (QWidget* message = kwt::help::HelpMessageWindow()) message->hide();
        QDir::setCurrent(oldDir_);
    }

    void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void WritePicture(const QString& path)
    {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(path, "PNG"));
    }

    QString InDoc(const char* name) const { return QDir(doc_).filePath(QString::fromLatin1(name)); }
    QString Elsewhere(const char* name) const { return root_.filePath(QString::fromLatin1(name)); }

    QTemporaryDir root_;
    QString doc_;
    QString oldDir_;
    OpenedUrls opened_;
};

const char kLinks[] = R"(<html><head><title>Hostile</title>
<meta http-equiv="refresh" content="0; url=http://example.org/refresh"></head><body>
<p><a href="http://example.org/start">web</a> <a href="mailto:someone@example.org">mail</a></p>
<h2 id="one">One</h2><p><a href="#two">two</a> <a href="file:///bin/sh">shell</a></p>
<h2 id="two">Two</h2><p>Second topic.</p>
</body></html>
)";

// Showing a document opens nothing; a click opens a web page in the
// desktop's browser and nothing else.
TEST_F(HostileHelpTest, LinksOpenOnlyWebPagesAndOnlyOnAClick)
{
    Write(InDoc("HOSTILE.HLP"), kLinks);
    ASSERT_TRUE(WinHelpA(NULL, "HOSTILE.HLP", HELP_CONTENTS, 0));
    QApplication::processEvents();
    EXPECT_TRUE(opened_.urls.isEmpty()) << opened_.urls.value(0).toString().toStdString();

    struct Click {
        const char* url;
        bool opens;
    } const clicks[] = {
        {"http://example.org/start", true},
        {"https://example.org/", true},
        {"HTTPS://EXAMPLE.ORG/upper", true},
        {"http:no-host", false},
        {"mailto:someone@example.org", false},
        {"file:///bin/sh", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/file", false},
        {"smb://server/share", false},
        {"data:text/html,<b>x</b>", false},
        {"other.html", false},
        {"/bin/sh", false},
    };
    QTextBrowser* text = TopicText();
    ASSERT_NE(text, nullptr);
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.url);
        opened_.urls.clear();
        emit text->anchorClicked(QUrl(QString::fromLatin1(click.url)));
        QApplication::processEvents();
        if (click.opens) {
            ASSERT_EQ(opened_.urls.size(), 1);
            EXPECT_EQ(opened_.urls.front(), QUrl(QString::fromLatin1(click.url)));
        } else {
            EXPECT_TRUE(opened_.urls.isEmpty()) << opened_.urls.value(0).toString().toStdString();
        }
    }
    // A topic link still leads to its topic.
    emit text->anchorClicked(QUrl(QStringLiteral("#two")));
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Second topic.")));
    EXPECT_TRUE(kwt::help::HelpViewerWindow()->isVisible());
}

// Images and style sheets come only from the document's own folder, as
// regular files of bounded size, images of bounded dimensions; showing a
// topic that asks for all the others ends and leaves the viewer working.
TEST_F(HostileHelpTest, ResourcesComeOnlyFromTheDocumentsFolder)
{
    WritePicture(InDoc("inside.png"));
    WritePicture(Elsewhere("outside.png"));
    WritePicture(InDoc("sub/below.png"));
    Write(InDoc("style.css"), "p { color: red; }");
    Write(Elsewhere("style.css"), "p { color: blue; }");
    ASSERT_EQ(mkfifo(InDoc("fifo.png").toLocal8Bit().constData(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", InDoc("zero.png").toLocal8Bit().constData()), 0);
    ASSERT_EQ(symlink("../outside.png", InDoc("away.png").toLocal8Bit().constData()), 0);
    ASSERT_EQ(symlink("inside.png", InDoc("near.png").toLocal8Bit().constData()), 0);
    // A picture that says it is 30000 x 30000 pixels (a BMP header), and a
    // file larger than any picture of a help document.
    QByteArray huge("BM", 2);
    auto put32 = [&](quint32 value) {
        for (int i = 0; i < 4; ++i) huge.append(char(value >> (8 * i)));
    };
    put32(54 + 12);
    put32(0);
    put32(54);
    put32(40);
    put32(30000);
    put32(30000);
    huge.append("\x01\x00\x18\x00", 4);   // one plane, 24 bits
    put32(0);
    put32(0);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    huge.append(QByteArray(12, '\x7f'));
    Write(InDoc("huge.bmp"), huge);
    Write(InDoc("large.png"), QByteArray());
    ASSERT_EQ(truncate(InDoc("large.png").toLocal8Bit().constData(), 64 << 20), 0);

    struct Resource {
        int type;
        QString name;
        bool loads;
    } const resources[] = {
        {QTextDocument::ImageResource, QStringLiteral("inside.png"), true},
        {QTextDocument::ImageResource, InDoc("inside.png"), true},
        {QTextDocument::ImageResource, QUrl::fromLocalFile(InDoc("inside.png")).toString(), true},
        {QTextDocument::ImageResource, QStringLiteral("near.png"), true},   // a link within the folder
        {QTextDocument::StyleSheetResource, QStringLiteral("style.css"), true},
        {QTextDocument::ImageResource, QStringLiteral("../outside.png"), false},
        {QTextDocument::ImageResource, Elsewhere("outside.png"), false},
        {QTextDocument::ImageResource, QStringLiteral("away.png"), false},
        {QTextDocument::ImageResource, QStringLiteral("sub/below.png"), false},
        {QTextDocument::StyleSheetResource, QStringLiteral("../style.css"), false},
        {QTextDocument::ImageResource, QStringLiteral("/dev/zero"), false},
        {QTextDocument::ImageResource, QStringLiteral("zero.png"), false},
        {QTextDocument::ImageResource, QStringLiteral("fifo.png"), false},
        {QTextDocument::ImageResource, QStringLiteral("huge.bmp"), false},
        {QTextDocument::ImageResource, QStringLiteral("large.png"), false},
        {QTextDocument::ImageResource, QStringLiteral("missing.png"), false},
        {QTextDocument::ImageResource, QStringLiteral("http://example.org/a.png"), false},
        {QTextDocument::HtmlResource, QStringLiteral("inside.png"), false},
    };
    QByteArray links, pictures;
    for (const Resource& resource : resources) {
        if (resource.type == QTextDocument::StyleSheetResource)
            links += "<link rel=\"stylesheet\" href=\"" + resource.name.toUtf8() + "\">";
        if (resource.type == QTextDocument::ImageResource) pictures += "<img src=\"" + resource.name.toUtf8() + "\">";
    }
    // The viewer shows the body alone: the style sheets are asked for there.
    const QByteArray html = "<html><body><h2 id=\"all\">All</h2><p>" + pictures + "</p><p>Still here.</p>" + links +
                            "</body></html>";
    Write(InDoc("HOSTILE.HLP"), html);

    ASSERT_TRUE(WinHelpA(NULL, "HOSTILE.HLP", HELP_KEY, (ULONG_PTR) "none"));
    QTextBrowser* text = TopicText();
    ASSERT_NE(text, nullptr);
    emit text->anchorClicked(QUrl(QStringLiteral("#all")));   // the topic shows, images and all
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Still here.")));
    for (const Resource& resource : resources) {
        SCOPED_TRACE(resource.name.toStdString());
        // What the topic's text got, as it asked its viewer or read it itself.
        const QVariant loaded = text->document()->resource(resource.type, QUrl(resource.name));
        if (resource.type == QTextDocument::ImageResource) {
            // A refused picture is a blank pixel in its place.
            EXPECT_EQ(loaded.value<QImage>().size(), resource.loads ? QSize(4, 4) : QSize(1, 1));
        } else if (resource.type == QTextDocument::StyleSheetResource) {
            EXPECT_EQ(loaded.toString().contains(QStringLiteral("red")), resource.loads);
        } else {
            EXPECT_TRUE(loaded.toByteArray().isEmpty());
        }
    }
    EXPECT_TRUE(opened_.urls.isEmpty());
}

// A document that is no regular file, or larger than any help document, is
// not read: the viewer says it cannot find or read it, and goes on.
TEST_F(HostileHelpTest, DocumentsThatAreNoFileOrTooLargeAreNotRead)
{
    ASSERT_EQ(mkfifo(InDoc("FIFO.HLP").toLocal8Bit().constData(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", InDoc("ZERO.HLP").toLocal8Bit().constData()), 0);
    Write(InDoc("LARGE.HLP"), "<html><body><h2 id=\"a\">A</h2>");
    ASSERT_EQ(truncate(InDoc("LARGE.HLP").toLocal8Bit().constData(), 64 << 20), 0);
    for (const char* name : {"FIFO.HLP", "ZERO.HLP", "LARGE.HLP"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(WinHelpA(NULL, name, HELP_CONTENTS, 0));
        ASSERT_NE(kwt::help::HelpMessageWindow(), nullptr);
        EXPECT_TRUE(kwt::help::HelpMessageWindow()->isVisible());
        kwt::help::HelpMessageWindow()->hide();
    }
    Write(InDoc("HOSTILE.HLP"), kLinks);
    EXPECT_TRUE(WinHelpA(NULL, "HOSTILE.HLP", HELP_CONTENTS, 0));   // and the next one opens
}

// Documents within the size bound whose markup asks for a great deal of work:
// deep nesting of every kind, a flood of elements, a flood of topics with
// keywords. Each one is shown, laid out and searched, or refused with the
// viewer's message, without the program stopping to answer for long (the
// suite's timeout is the outer bound; bench/ measures how long each takes).
TEST_F(HostileHelpTest, DocumentsThatAskForTooMuchWorkAnswerAtOnce)
{
    const int count = 100000;
    QByteArray keywordTopics = "<html><body>";
    for (int i = 0; i < count; ++i)
        keywordTopics += "<h2 id=\"t" + QByteArray::number(i) + "\" data-keywords=\"k" + QByteArray::number(i) +
                         "; shared\">T" + QByteArray::number(i) + "</h2><p>x</p>";
    // As much as a document may ask for, which it gets.
    QByteArray boundTopics = "<html><body>";
    for (int i = 0; i < 1000; ++i)
        boundTopics += "<h2 id=\"t" + QByteArray::number(i) + "\" data-keywords=\"k" + QByteArray::number(i) +
                       "; a; b; c; shared\">T" + QByteArray::number(i) + "</h2><p>x</p>";
    struct Case {
        const char* name;
        QByteArray html;
        bool shown;
    } const cases[] = {
        {"nested table cells", "<body>" + QByteArray("<table><tr><td>x").repeated(20000), false},
        {"nested divs", "<body>" + QByteArray("<div>x").repeated(count), false},
        {"many nested divs", "<body>" + QByteArray("<div>").repeated(2 * count), false},
        {"unclosed bold", "<body>" + QByteArray("<b>x").repeated(5 * count), false},
        {"nested lists", "<body>" + QByteArray("<ul><li>x").repeated(count), false},
        {"flat paragraphs", "<body>" + QByteArray("<p>x</p>").repeated(5 * count), false},
        {"keyword topics", keywordTopics, false},
        {"tables nested to the bound", "<body>" + QByteArray("<table><tr><td>x").repeated(8), true},
        {"divs nested to the bound", "<body>" + QByteArray("<div>x").repeated(62), true},
        {"lists nested to the bound", "<body>" + QByteArray("<ul><li>x").repeated(31), true},
        {"bold nested to the bound", "<body>" + QByteArray("<b>x").repeated(63), true},
        {"paragraphs to the bound", "<body>" + QByteArray("<p>x").repeated(49999), true},
        {"cells to the bound", "<body><table>" + QByteArray("<tr><td>x<td>y").repeated(5000), true},
        {"many cells", "<body><table>" + QByteArray("<tr><td>x<td>y").repeated(16000), false},
        {"topics to the bound", boundTopics, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.html.size(), 8 << 20) << "within the size bound";
        Write(InDoc("WORK.HLP"), c.html);
        const BOOL shown = WinHelpA(NULL, "WORK.HLP", HELP_PARTIALKEY, reinterpret_cast<ULONG_PTR>("k7"));
        EXPECT_EQ(bool(shown), c.shown);
        if (shown) {
            QWidget* viewer = kwt::help::HelpViewerWindow();
            ASSERT_NE(viewer, nullptr);
            EXPECT_TRUE(viewer->isVisible());
            viewer->grab();   // laid out and painted as the screen shows it
            for (const char* typed : {"k", "k9", "shared", "nothing like it"}) {
                QTest::keyClicks(viewer->focusWidget(), QString::fromLatin1(typed));
                viewer->grab();
            }
        } else {
            ASSERT_NE(kwt::help::HelpMessageWindow(), nullptr);
            EXPECT_TRUE(kwt::help::HelpMessageWindow()->isVisible()) << "refused with the viewer's message";
            kwt::help::HelpMessageWindow()->hide();
        }
        WinHelpA(NULL, "WORK.HLP", HELP_QUIT, 0);
    }
    Write(InDoc("HOSTILE.HLP"), kLinks);
    EXPECT_TRUE(WinHelpA(NULL, "HOSTILE.HLP", HELP_CONTENTS, 0));   // and the next one opens
}

// Markup a pattern would search again from every tag: thousands of unclosed
// headings, style and title elements. They split in one pass, and what they
// hold stays text of the introduction.
TEST(HostileHelpDocumentTest, UnclosedTagsSplitInOnePass)
{
    const int count = 100000;
    struct Case {
        const char* name;
        QString html;
        size_t topics;
    } const cases[] = {
        {"headings", QStringLiteral("<body>") + QStringLiteral("<h2 id=x>").repeated(count), 0},
        {"open tags", QStringLiteral("<h2").repeated(count) + QStringLiteral("<h2 id=\"a\">A</h2>"), 1},
        {"styles", QStringLiteral("<style>").repeated(count), 0},
        {"titles", QStringLiteral("<title>").repeated(count) + QStringLiteral("<h1>").repeated(count), 0},
        {"bodies", QStringLiteral("<body").repeated(count), 0},
        {"end tags", QStringLiteral("<h2 id=a>A").repeated(count) + QStringLiteral("</h2 x>").repeated(count), 0},
        {"closed after", QStringLiteral("<h2 id=a>A</h2>").repeated(1000), 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const kwt::help::HelpDocument document = kwt::help::ParseHelpDocument(c.html);
        EXPECT_EQ(document.topics.size(), c.topics);
        EXPECT_TRUE(document.title.isEmpty());
    }
}

}   // namespace

#include "help_hostile_test.moc"
