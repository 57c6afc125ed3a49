// WinHelpA and the help viewer: finding a document, its contents, the keyword
// index searched as you type, topics, links, back and forward, the message
// for a missing document, and the shipped documents themselves.
#include <windows.h>

#include "help/help.h"
#include "user/icon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The document most tests here read. It has five h2 headings but four topics, since one has no id.
// The keyword "undo" belongs to two topics, "moves &amp; mistakes" has an entity whose own
// semicolon must not split the list, and the unlock heading quotes its attributes with single
// quotes. Many expected lists, row numbers and phrases below depend on this text, so a change here
// reaches most of the tests.
const char kHarbourDocument[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Test Patience Help</title>
<style>h2 { color: #204060; }</style></head>
<body>
<h1>Test Patience</h1>
<p>Welcome to the test game.</p>
<h2 id="table" data-keywords="table; piles; layout">The table</h2>
<p>The table has piles. See <a href="#undo">taking moves back</a>.</p>
<h2>A plain heading that starts no topic</h2>
<p>Still part of the table topic.</p>
<h2 id="undo" data-keywords="undo; taking back; moves &amp; mistakes">Taking moves back</h2>
<p>Undo takes back the last move.</p>
<h2 id='unlock' data-keywords='unlocking'>Unlocking the stock</h2>
<p>The stock unlocks.</p>
<h2 id="moves" data-keywords="moves; undo">Moving cards</h2>
<p>Drag a card.<a id="double"></a> Double-click a card.</p>
</body></html>
)";

// Finds a widget inside the viewer by object name and type. It gives null when there is no viewer
// or no such child; the tests that dereference the result at once rely on a WinHelpA call before
// it having opened the viewer.
template <typename T>
T* Child(const char* name)
{
    QWidget* viewer = kwt::help::HelpViewerWindow();
    return viewer ? viewer->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// Reads the index list from top to bottom as it stands now, after whatever filter the search field
// has applied. A missing viewer also gives an empty list, so the tests first assert that WinHelpA
// succeeded.
QStringList IndexEntries()
{
    QStringList entries;
    QListWidget* index = Child<QListWidget>("helpIndex");
    for (int i = 0; index && i < index->count(); ++i) entries << index->item(i)->text();
    return entries;
}

// Gives the page without its markup, so the tests look for phrases as a reader sees them. Without
// a viewer it is an empty string, in which no expected phrase is found.
QString ShownText()
{
    QTextBrowser* text = Child<QTextBrowser>("helpText");
    return text ? text->toPlainText() : QString();
}

// Each test runs in a fresh current directory holding the documents it
// writes, and ends with the viewer and its message gone.
class HelpViewerTest : public ::testing::Test {
protected:
    // The old directory is noted before the change, for TearDown to go back to. The tests pass
    // bare names such as TESTGAME.HLP, which are found here through the current directory.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        oldDir_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
        Write("TESTGAME.HLP", kHarbourDocument);
    }

    // The viewer and the message belong to the process and not to the fixture, so they would carry
    // over into the next test, where several checks expect no viewer at all. The directory is
    // changed back here, before dir_ is destroyed and its folder removed.
    void TearDown() override
    {
        WinHelpA(NULL, "TESTGAME.HLP", HELP_QUIT, 0);
        if (QWidget* message = kwt::help::HelpMessageWindow()) message->hide();
        QDir::setCurrent(oldDir_);
    }

    // The file is closed when the QFile goes out of scope, so its bytes are on disk before the
    // caller asks for the document. A failed assertion in here leaves only this helper; the test
    // itself runs on.
    void Write(const QString& name, const QByteArray& text)
    {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir dir_;
    QString oldDir_;
};

// Parses the document without a viewer. The introduction has to stop at the first heading with an
// id, which is why "The table" must not appear in it while the welcome text must.
TEST(HelpDocumentTest, SplitsTopicsAtHeadingsWithAnId)
{
    const kwt::help::HelpDocument document = kwt::help::ParseHelpDocument(QString::fromUtf8(kHarbourDocument));
    EXPECT_EQ(document.title, QStringLiteral("Test Patience Help"));
    EXPECT_TRUE(document.styleSheet.contains(QStringLiteral("#204060")));
    EXPECT_TRUE(document.introHtml.contains(QStringLiteral("Welcome to the test game.")));
    EXPECT_FALSE(document.introHtml.contains(QStringLiteral("The table")));

    // An ASSERT, because the loop below uses the topic's number as an index into the four expected
    // rows.
    ASSERT_EQ(document.topics.size(), 4u);
    const struct {
        const char* id;
        const char* title;
        QStringList keywords;
    } expected[] = {
        {"table", "The table", {"table", "piles", "layout"}},
        {"undo", "Taking moves back", {"undo", "taking back", "moves & mistakes"}},
        {"unlock", "Unlocking the stock", {"unlocking"}},
        {"moves", "Moving cards", {"moves", "undo"}},
    };
    for (size_t i = 0; i < document.topics.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(document.topics[i].id, QString::fromLatin1(expected[i].id));
        EXPECT_EQ(document.topics[i].title, QString::fromLatin1(expected[i].title));
        // Compares whole lists, so order counts. For the undo topic the entity must be decoded
        // after the split: "undo; taking back; moves &amp; mistakes" gives three keywords, the
        // last being "moves & mistakes".
        EXPECT_EQ(document.topics[i].keywords, expected[i].keywords);
    }
    // A heading without an id belongs to the topic before it.
    EXPECT_TRUE(document.topics[0].html.contains(QStringLiteral("Still part of the table topic.")));
}

// With no title element the title comes from the h1. In the document above both exist and differ,
// "Test Patience Help" against "Test Patience", and there the title element wins.
TEST(HelpDocumentTest, DocumentWithoutTopicsIsAllIntroduction)
{
    const kwt::help::HelpDocument document = kwt::help::ParseHelpDocument(
        QStringLiteral("<html><body><h1>Only a Title</h1><p>Text.</p></body></html>"));
    EXPECT_EQ(document.title, QStringLiteral("Only a Title"));
    EXPECT_TRUE(document.topics.empty());
    EXPECT_TRUE(document.introHtml.contains(QStringLiteral("Text.")));
}

// The links are checked in the form "#id", the same form the viewer follows when a link is
// clicked, for example "#undo".
TEST(HelpDocumentTest, ContentsPageLinksEveryTopic)
{
    const kwt::help::HelpDocument document = kwt::help::ParseHelpDocument(QString::fromUtf8(kHarbourDocument));
    const QString contents = kwt::help::HelpContentsHtml(document);
    for (const kwt::help::HelpTopic& topic : document.topics) {
        EXPECT_TRUE(contents.contains(QStringLiteral("href=\"#%1\"").arg(topic.id))) << topic.id.toStdString();
    }
}

TEST_F(HelpViewerTest, ContentsOpensTheViewerAtTheDocumentsContents)
{
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_INDEX, 0));
    QWidget* viewer = kwt::help::HelpViewerWindow();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Test Patience Help"));
    // Tab 0 holds the contents and tab 1 the index with its search field.
    EXPECT_EQ(Child<QTabWidget>("helpTabs")->currentIndex(), 0);
    const QString text = ShownText();
    EXPECT_TRUE(text.contains(QStringLiteral("Welcome to the test game.")));
    // This is a topic's title and not part of the introduction, so finding it shows that the page
    // lists the topics below the welcome text.
    EXPECT_TRUE(text.contains(QStringLiteral("Taking moves back")));

    QListWidget* contents = Child<QListWidget>("helpContents");
    ASSERT_EQ(contents->count(), 5);   // the contents page and four topics
    // Row 0 is the contents page, so row 3 is the third topic.
    EXPECT_EQ(contents->item(3)->text(), QStringLiteral("Unlocking the stock"));
}

TEST_F(HelpViewerTest, LaterCallsReuseTheOneViewer)
{
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_CONTENTS, 0));
    QWidget* first = kwt::help::HelpViewerWindow();
    // Closing by hand only hides the window: the next call must show this same object again. That
    // differs from HELP_QUIT, after which HelpViewerWindow() gives null.
    first->close();
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_PARTIALKEY, (ULONG_PTR) ""));
    EXPECT_EQ(kwt::help::HelpViewerWindow(), first);
    EXPECT_TRUE(first->isVisible());

    int viewers = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        viewers += widget->objectName() == QStringLiteral("kwtHelpViewer");
    // Counts by object name over all top-level widgets, hidden ones included, so a second viewer
    // left behind unseen would be caught too.
    EXPECT_EQ(viewers, 1);
}

// TearDown sends HELP_QUIT once more after this test, so the command also has to cope with a
// viewer that is already gone.
TEST_F(HelpViewerTest, QuitClosesTheViewer)
{
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_INDEX, 0));
    ASSERT_NE(kwt::help::HelpViewerWindow(), nullptr);
    EXPECT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_QUIT, 0));
    EXPECT_EQ(kwt::help::HelpViewerWindow(), nullptr);
}

TEST_F(HelpViewerTest, EmptyPartialKeyLeavesTheSearchFieldReadyForTyping)
{
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_PARTIALKEY, (ULONG_PTR) ""));
    QWidget* viewer = kwt::help::HelpViewerWindow();
    // Qt reports a focus widget only for an active window, so the check of the keyboard focus
    // below has to wait for the window system to activate the viewer.
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
    QLineEdit* search = Child<QLineEdit>("helpSearch");
    EXPECT_EQ(Child<QTabWidget>("helpTabs")->currentIndex(), 1);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), search);
    // Every keyword is listed, in order, those of several topics with the title.
    EXPECT_EQ(IndexEntries(), (QStringList{"layout", "moves", "moves & mistakes", "piles", "table", "taking back",
                                           "undo: Taking moves back", "undo: Moving cards", "unlocking"}));

    // Typing narrows the list as you type; Enter shows the first entry's topic.
    QTest::keyClicks(search, "un");
    // "un" begins "undo", which two topics share, and "unlocking". Entries of the same keyword
    // stand in document order and not by title, so "Taking moves back" comes before "Moving
    // cards". One more letter makes it "unl" and leaves only "unlocking".
    EXPECT_EQ(IndexEntries(), (QStringList{"undo: Taking moves back", "undo: Moving cards", "unlocking"}));
    QTest::keyClicks(search, "l");
    EXPECT_EQ(IndexEntries(), QStringList{"unlocking"});
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_TRUE(ShownText().contains(QStringLiteral("The stock unlocks.")));
}

// The match ignores case, so "TAK" finds "taking back", yet the search field keeps the text as the
// caller gave it. A key that is not empty also shows the first entry's topic at once, without
// Enter.
TEST_F(HelpViewerTest, PartialKeyShowsTheFirstMatchingTopic)
{
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_PARTIALKEY, (ULONG_PTR) "TAK"));
    EXPECT_EQ(Child<QLineEdit>("helpSearch")->text(), QStringLiteral("TAK"));
    EXPECT_EQ(IndexEntries(), QStringList{"taking back"});
    EXPECT_TRUE(ShownText().contains(QStringLiteral("Undo takes back the last move.")));
}

TEST_F(HelpViewerTest, SearchFindsLaterWordsAfterLeadingOnes)
{
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_PARTIALKEY, (ULONG_PTR) "back"));
    // "back" begins the second word of the keyword. The entry also tells which search answered: a
    // match in the topics' text would be listed by its title, "Taking moves back".
    EXPECT_EQ(IndexEntries(), QStringList{"taking back"});
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_PARTIALKEY, (ULONG_PTR) "mo"));
    // "moves" and "moves & mistakes" begin with it; nothing has it inside a word.
    EXPECT_EQ(IndexEntries(), (QStringList{"moves", "moves & mistakes"}));
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_PARTIALKEY, (ULONG_PTR) "zebra"));
    // "zebra" is neither a keyword nor in any topic's text, so the list stays empty, but the call
    // still succeeds and the viewer stays open.
    EXPECT_TRUE(IndexEntries().isEmpty());
}

// The list for "un" starts with its first entry chosen, so a single Down moves to the second,
// "undo: Moving cards", and Enter shows that topic. The keys go to the search field, which must
// pass the arrow on to the list and keep the keyboard.
TEST_F(HelpViewerTest, ArrowKeysInTheSearchFieldWalkTheList)
{
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_PARTIALKEY, (ULONG_PTR) "un"));
    QLineEdit* search = Child<QLineEdit>("helpSearch");
    QTest::keyClick(search, Qt::Key_Down);
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_TRUE(ShownText().contains(QStringLiteral("Drag a card.")));
}

// HELP_KEY wants the whole keyword, though in any case: "Piles" finds "piles", while "pil" is only
// its beginning and so leads to the index. Both calls return success.
TEST_F(HelpViewerTest, ExactKeyShowsItsTopic)
{
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_KEY, (ULONG_PTR) "Piles"));
    EXPECT_TRUE(ShownText().contains(QStringLiteral("The table has piles.")));
    // An unknown key opens the index with it.
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_KEY, (ULONG_PTR) "pil"));
    EXPECT_EQ(Child<QTabWidget>("helpTabs")->currentIndex(), 1);
    EXPECT_EQ(Child<QLineEdit>("helpSearch")->text(), QStringLiteral("pil"));
}

// Follows the history step by step. After the two links it holds contents, table, undo. Going back
// twice and forward once stands on table with undo still ahead; the keyword then replaces undo
// with the moves topic, and the Contents button adds a page of its own, so Back from there returns
// to moves.
TEST_F(HelpViewerTest, LinksContentsBackAndForward)
{
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_CONTENTS, 0));
    QTextBrowser* text = Child<QTextBrowser>("helpText");
    QPushButton* back = Child<QPushButton>("helpBack");
    QPushButton* forward = Child<QPushButton>("helpForward");
    EXPECT_FALSE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());

    // A click on the contents page's link, then on the topic's own link.
    auto clickLink = [text](const QString& linkText) {
        // The search runs over the text shown and takes the first match, so the link's words must
        // not occur earlier on the page.
        QTextCursor cursor = text->document()->find(linkText);
        ASSERT_FALSE(cursor.isNull()) << linkText.toStdString();
        // One character into the link, so that the point clicked lies within its text and not on
        // its left edge, where the click could miss it.
        cursor.setPosition(cursor.selectionStart() + 1);
        const QPoint at = text->cursorRect(cursor).center();
        // cursorRect() counts from the viewport and not from the browser's frame, so the click has
        // to go to the viewport as well.
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, at);
    };
    clickLink(QStringLiteral("The table"));
    EXPECT_TRUE(ShownText().contains(QStringLiteral("The table has piles.")));
    clickLink(QStringLiteral("taking moves back"));
    EXPECT_TRUE(ShownText().contains(QStringLiteral("Undo takes back the last move.")));

    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_TRUE(ShownText().contains(QStringLiteral("The table has piles.")));
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_TRUE(ShownText().contains(QStringLiteral("Welcome to the test game.")));
    EXPECT_FALSE(back->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    EXPECT_TRUE(ShownText().contains(QStringLiteral("The table has piles.")));

    // Going somewhere new drops the pages ahead.
    Child<QListWidget>("helpContents")->setFocus();
    // The exact key "moves" belongs to the last topic alone; "moves & mistakes" is a different
    // keyword, of the undo topic.
    WinHelpA(NULL, "TESTGAME.HLP", HELP_KEY, (ULONG_PTR) "moves");
    EXPECT_FALSE(forward->isEnabled());
    QTest::mouseClick(Child<QPushButton>("helpContentsButton"), Qt::LeftButton);
    EXPECT_TRUE(ShownText().contains(QStringLiteral("Welcome to the test game.")));
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_TRUE(ShownText().contains(QStringLiteral("Drag a card.")));
}

TEST_F(HelpViewerTest, ContentsListShowsTheChosenTopic)
{
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_CONTENTS, 0));
    QListWidget* contents = Child<QListWidget>("helpContents");
    // The fourth topic, as row 0 is the contents page.
    QListWidgetItem* item = contents->item(4);
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {}, contents->visualItemRect(item).center());
    EXPECT_TRUE(ShownText().contains(QStringLiteral("Drag a card.")));
}

TEST_F(HelpViewerTest, EscPutsTheViewerAway)
{
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_CONTENTS, 0));
    QWidget* viewer = kwt::help::HelpViewerWindow();
    ASSERT_TRUE(viewer && viewer->isVisible());
    // From the list that has the keyboard; the key goes up to the viewer.
    QTest::keyClick(Child<QListWidget>("helpContents"), Qt::Key_Escape);
    // Esc hides the viewer without destroying it, so the pointer can still be used and compared
    // after the next call.
    EXPECT_FALSE(viewer->isVisible());
    // The next call finds it again.
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_CONTENTS, 0));
    EXPECT_EQ(kwt::help::HelpViewerWindow(), viewer);
    EXPECT_TRUE(viewer->isVisible());
}

TEST_F(HelpViewerTest, TheIndexTabPutsTheKeyboardInTheSearchField)
{
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_CONTENTS, 0));
    QWidget* viewer = kwt::help::HelpViewerWindow();
    viewer->activateWindow();
    // Makes the viewer Qt's active window at once, without waiting for the window system as
    // activateWindow() alone would need; the focus checks below depend on it.
    QApplication::setActiveWindow(viewer);
    QLineEdit* search = Child<QLineEdit>("helpSearch");
    // The keyboard must start elsewhere, or the check after the change of tab would prove nothing.
    EXPECT_NE(QApplication::focusWidget(), search);
    Child<QTabWidget>("helpTabs")->setCurrentIndex(1);
    EXPECT_EQ(QApplication::focusWidget(), search);
}

TEST_F(HelpViewerTest, TheContentsListMarksThePageShown)
{
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_CONTENTS, 0));
    QListWidget* contents = Child<QListWidget>("helpContents");
    EXPECT_EQ(contents->currentRow(), 0);
    // By keyword, by a link in the text, back and forward: row 0 is the
    // contents page, row n the n-th topic.
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_KEY, (ULONG_PTR) "moves & mistakes"));
    // This keyword belongs to the undo topic, the second one. It is passed with a plain "&", as
    // keywords are kept decoded.
    EXPECT_EQ(contents->currentRow(), 2);
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_KEY, (ULONG_PTR) "unlocking"));
    EXPECT_EQ(contents->currentRow(), 3);
    Child<QPushButton>("helpBack")->click();
    EXPECT_EQ(contents->currentRow(), 2);
    Child<QPushButton>("helpContentsButton")->click();
    EXPECT_EQ(contents->currentRow(), 0);
    // Emits the browser's own signal, which takes the way of a clicked link without having to find
    // one on the page; the contents page is shown at this moment.
    emit Child<QTextBrowser>("helpText")->anchorClicked(QUrl(QStringLiteral("#moves")));
    EXPECT_EQ(contents->currentRow(), 4);
}

// Checks the order of the two searches: keywords first, and the topics' text only when no keyword
// matches. Entries found in the text show the topic's title instead of a keyword.
TEST_F(HelpViewerTest, ASearchNoKeywordAnswersFindsTheTopicsText)
{
    // "card" is no keyword; the moving topic's text has it.
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_PARTIALKEY, (ULONG_PTR) "card"));
    EXPECT_EQ(IndexEntries(), QStringList{"Moving cards"});
    EXPECT_TRUE(ShownText().contains(QStringLiteral("Drag a card.")));
    // In two topics' text, in their order.
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_PARTIALKEY, (ULONG_PTR) "the"));
    // The moving topic is left out because "the" appears nowhere in it.
    EXPECT_EQ(IndexEntries(), (QStringList{"The table", "Taking moves back", "Unlocking the stock"}));
    // A keyword that answers keeps the text out of it.
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_PARTIALKEY, (ULONG_PTR) "tab"));
    // The table topic's text also contains "tab", and a search of the text would have listed "The
    // table"; the entry "table" shows that the keyword answered.
    EXPECT_EQ(IndexEntries(), QStringList{"table"});
}

// The window that asks has no icon of its own, only its class has one, so the viewer must take the
// class icon.
TEST_F(HelpViewerTest, TheViewerCarriesTheIconOfTheWindowThatAsks)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hIcon = LoadIconA(NULL, IDI_APPLICATION);
    windowClass.lpszClassName = "HelpAsker";
    ASSERT_TRUE(windowClass.hIcon);
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND asker = CreateWindowExA(0, "HelpAsker", "Asker", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(asker);
    ASSERT_TRUE(WinHelpA(asker, "TESTGAME.HLP", HELP_CONTENTS, 0));
    QWidget* viewer = kwt::help::HelpViewerWindow();
    ASSERT_TRUE(viewer);
    // Checked first, because two icons that are both missing would give equal empty images below.
    // The icons are compared as pictures of the same size, since QIcon has no comparison of its
    // own.
    EXPECT_FALSE(viewer->windowIcon().isNull());
    EXPECT_EQ(viewer->windowIcon().pixmap(32).toImage(),
              kwt::user::IconAsQIcon(windowClass.hIcon).pixmap(32).toImage());
    // The window goes before its class: a class cannot be unregistered while a window of it
    // exists. Both would otherwise stay registered for the tests that follow in this process.
    DestroyWindow(asker);
    UnregisterClassA("HelpAsker", NULL);
}

// A document that is not found must not leave an empty viewer behind. The message names the file
// in its main text and, in the further text, the current directory as one of the places searched.
TEST_F(HelpViewerTest, MissingDocumentShowsAMessageNamingIt)
{
    EXPECT_FALSE(WinHelpA(NULL, "NOSUCH.HLP", HELP_INDEX, 0));
    EXPECT_EQ(kwt::help::HelpViewerWindow(), nullptr);
    auto* message = qobject_cast<QMessageBox*>(kwt::help::HelpMessageWindow());
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->text().contains(QStringLiteral("NOSUCH.HLP")));
    EXPECT_TRUE(message->informativeText().contains(QDir::currentPath()));

    // The search command reports it the same way.
    message->hide();
    // The message was hidden just before, so its being visible again comes from this call. The
    // same box is used anew, as the old pointer is checked.
    EXPECT_FALSE(WinHelpA(NULL, "NOSUCH.HLP", HELP_PARTIALKEY, (ULONG_PTR) ""));
    EXPECT_TRUE(message->isVisible());
}

TEST_F(HelpViewerTest, UnreadableDocumentShowsAMessageNamingIt)
{
    if (geteuid() == 0) GTEST_SKIP() << "root reads files whatever their permissions";
    Write("LOCKED.HLP", kHarbourDocument);
    // Takes away every permission: the file is there to be found, but opening it fails, which is a
    // different path from a missing document.
    ASSERT_TRUE(QFile::setPermissions(dir_.filePath("LOCKED.HLP"), QFileDevice::Permissions()));
    EXPECT_FALSE(WinHelpA(NULL, "LOCKED.HLP", HELP_INDEX, 0));
    auto* message = qobject_cast<QMessageBox*>(kwt::help::HelpMessageWindow());
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().contains(QStringLiteral("LOCKED.HLP")));
}

// The first two calls name a document that exists, so it is the command that is refused; the third
// has a valid command but no document name.
TEST_F(HelpViewerTest, UnknownCommandsFailWithoutOpeningAnything)
{
    EXPECT_FALSE(WinHelpA(NULL, "TESTGAME.HLP", HELP_CONTEXT, 42));
    EXPECT_FALSE(WinHelpA(NULL, "TESTGAME.HLP", HELP_COMMAND, (ULONG_PTR) "Macro()"));
    EXPECT_FALSE(WinHelpA(NULL, NULL, HELP_INDEX, 0));
    EXPECT_EQ(kwt::help::HelpViewerWindow(), nullptr);
}

TEST_F(HelpViewerTest, BareNamesMatchFilesWhateverTheirCase)
{
    Write("lower.hlp", "<html><head><title>Lower Case</title></head><body><p>x</p></body></html>");
    // The result carries the spelling on disk and not the one asked for, so that it can be opened
    // where file names are case-sensitive.
    EXPECT_EQ(kwt::help::FindHelpFile(QStringLiteral("LOWER.HLP")), dir_.filePath("lower.hlp"));
    ASSERT_TRUE(WinHelpA(NULL, "LOWER.HLP", HELP_INDEX, 0));
    EXPECT_EQ(kwt::help::HelpViewerWindow()->windowTitle(), QStringLiteral("Lower Case"));
}

TEST_F(HelpViewerTest, TheProgramsOwnDocumentComesBeforeTheCurrentDirectory)
{
    // The places in order: beside the program, the installed data directory
    // beside the program's bin, the current directory. A document planted in
    // the current directory never wins over the program's own, not even with
    // the exact spelling against one that matches only without regard to case.
    const QString programDir = QCoreApplication::applicationDirPath();
    // cleanPath() folds the "..", so /x/bin leads to /x/share/kestrel-cards; the paths below are
    // compared as plain strings and would differ otherwise.
    const QString dataDir = QDir::cleanPath(programDir + QStringLiteral("/../share/kestrel-cards"));
    ASSERT_TRUE(QDir().mkpath(dataDir));
    const QString name = QStringLiteral("ORDERTST.HLP");
    // Lower case on purpose: the first place has only the inexact spelling while both later ones
    // have the exact one, so the place must outweigh the spelling.
    const QString besideProgram = QDir(programDir).filePath(QStringLiteral("ordertst.hlp"));
    const QString inDataDir = QDir(dataDir).filePath(name);
    const QString inCurrentDir = dir_.filePath(name);
    // Two of these files lie outside the temporary folder and are not removed with it, so the test
    // deletes them itself. Each removal uncovers the next place in the order.
    for (const QString& path : {besideProgram, inDataDir, inCurrentDir}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write("<html><body><p>x</p></body></html>");
    }
    EXPECT_EQ(kwt::help::FindHelpFile(name), besideProgram);
    QFile::remove(besideProgram);
    EXPECT_EQ(kwt::help::FindHelpFile(name), inDataDir);
    QFile::remove(inDataDir);
    QDir().rmpath(dataDir);
    EXPECT_EQ(kwt::help::FindHelpFile(name), inCurrentDir);
    // rmpath() has by now removed the data directory if it was empty, and the list is still
    // expected to name it: a place is listed whether it exists or not.
    EXPECT_EQ(kwt::help::HelpSearchDirectories(), (QStringList{programDir, dataDir, dir_.path()}));

    // A name with a directory part is taken as it stands.
    EXPECT_EQ(kwt::help::FindHelpFile(dir_.filePath("TESTGAME.HLP")), dir_.filePath("TESTGAME.HLP"));
    // The "./" counts as a directory part, so the other places are not tried and the result is
    // empty.
    EXPECT_TRUE(kwt::help::FindHelpFile(QStringLiteral("./NOSUCH.HLP")).isEmpty());
}

TEST_F(HelpViewerTest, OpeningAnotherDocumentReplacesTheFirst)
{
    Write("OTHER.HLP", "<html><head><title>Other Game Help</title></head><body><p>Other.</p></body></html>");
    ASSERT_TRUE(WinHelpA(NULL, "TESTGAME.HLP", HELP_INDEX, 0));
    QWidget* viewer = kwt::help::HelpViewerWindow();
    ASSERT_TRUE(WinHelpA(NULL, "OTHER.HLP", HELP_INDEX, 0));
    // The same window takes the new document, and its title and page change with it.
    EXPECT_EQ(kwt::help::HelpViewerWindow(), viewer);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Other Game Help"));
    EXPECT_TRUE(ShownText().contains(QStringLiteral("Other.")));
}

// The three programs' documents, as the build installs them.
class ShippedHelpTest : public ::testing::TestWithParam<const char*> {};

// Runs once for each shipped document and checks the text itself: a mistake in a help file fails
// here, without a viewer being opened.
TEST_P(ShippedHelpTest, HasTopicsKeywordsAndLinksThatLead)
{
    QFile file(QDir(QStringLiteral(KWT_TEST_HELP_DIR)).filePath(QString::fromLatin1(GetParam())));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QString html = QString::fromUtf8(file.readAll());
    const kwt::help::HelpDocument document = kwt::help::ParseHelpDocument(html);
    EXPECT_FALSE(document.title.isEmpty());
    EXPECT_FALSE(kwt::help::ParseHelpDocument(html).introHtml.trimmed().isEmpty());
    ASSERT_GE(document.topics.size(), 8u);

    QStringList ids;
    for (const kwt::help::HelpTopic& topic : document.topics) {
        SCOPED_TRACE(topic.id.toStdString());
        // Links and the contents page name a topic by its id, so an id used twice would leave one
        // topic out of reach.
        EXPECT_FALSE(ids.contains(topic.id));
        ids << topic.id;
        EXPECT_FALSE(topic.title.isEmpty());
        EXPECT_FALSE(topic.keywords.isEmpty());
    }
    for (const char* keyword : {"undo", "options", "new game", "keyboard"}) {
        bool found = false;
        for (const kwt::help::HelpTopic& topic : document.topics)
            found |= topic.keywords.contains(QString::fromLatin1(keyword), Qt::CaseInsensitive);
        // One topic with the keyword is enough, but the whole keyword must match, in any case:
        // "Options" would do for "options", "game options" would not.
        EXPECT_TRUE(found) << keyword;
    }

    // Every link inside the document leads to one of its topics.
    static const QRegularExpression link(QStringLiteral("href\\s*=\\s*\"#([^\"]*)\""));
    for (auto it = link.globalMatch(html); it.hasNext();) {
        const QString target = it.next().captured(1);
        // For href="#undo" the target is "undo". "contents" is also accepted, though it need not
        // be a topic's id.
        EXPECT_TRUE(ids.contains(target) || target == QStringLiteral("contents")) << target.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ShippedHelpTest, ::testing::Values("BRAMBLES.HLP", "OLDHAR.HLP", "LNT.HLP"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // ending is cut off at the dot: "LNT.HLP" becomes "LNT".
                             return std::string(info.param).substr(0, std::string(info.param).find('.'));
                         });

}   // namespace
