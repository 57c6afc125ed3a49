// WinHelpA on Linux: the layer's own help viewer, a Qt window over our HTML
// help documents (help.h describes the format).
#include <windows.h>

#include "help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace kwt {

namespace {

// Qt's HTML parser drops the tags and decodes the entities; simplified() then trims the ends and
// turns each run of white space into one space. "<b>Undo</b> &amp;  Redo" gives "Undo & Redo".
QString PlainText(const QString& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

// The value of one attribute in the text of a start tag, entities decoded.
QString Attribute(const QString& tag, const QString& name)
{
    // The three alternatives are a double-quoted, a single-quoted and a bare value, each in its
    // own group. The name goes into the pattern unescaped, so it must contain no characters
    // special to regular expressions.
    const QRegularExpression pattern(
        QStringLiteral("\\b%1\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>\"']+))").arg(name),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch()) return QString();
    // capturedStart is -1 for a group that took no part in the match, which finds the right
    // alternative even when its value is empty, as in id="".
    for (int group = 1; group <= 3; ++group) {
        if (match.capturedStart(group) >= 0) return PlainText(match.captured(group));
    }
    return QString();
}

// A missing start tag means from the beginning and a missing end tag means to the end, so a bare
// fragment is returned whole. The end tag is searched for only after the start tag, which keeps
// the length from going negative.
QString Body(const QString& html)
{
    static const QRegularExpression bodyStart(QStringLiteral("<body\\b[^>]*>"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bodyEnd(QStringLiteral("</body\\s*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch start = bodyStart.match(html);
    const qsizetype from = start.hasMatch() ? start.capturedEnd() : 0;
    const QRegularExpressionMatch end = bodyEnd.match(html, from);
    const qsizetype to = end.hasMatch() ? end.capturedStart() : html.size();
    return html.mid(from, to - from);
}

} // namespace

// Cuts the text up with regular expressions. A topic runs from its own heading to the next h2 that
// has an id, or to the end of the body, and whatever stands before the first topic is the
// introduction. A document without such headings is all introduction.
HelpDocument ParseHelpDocument(const QString& html)
{
    HelpDocument document;

    // The lazy (.*?) stops at the first closing tag, and the dot option lets the content span
    // lines. The patterns are static so that they are built only once.
    static const QRegularExpression title(QStringLiteral("<title\\b[^>]*>(.*?)</title\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression heading1(QStringLiteral("<h1\\b[^>]*>(.*?)</h1\\s*>"),
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression style(QStringLiteral("<style\\b[^>]*>(.*?)</style\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    // A topic starts at a second-level heading that carries an id.
    static const QRegularExpression topicHeading(QStringLiteral("<h2\\b([^>]*)>(.*?)</h2\\s*>"),
                                                 QRegularExpression::CaseInsensitiveOption |
                                                     QRegularExpression::DotMatchesEverythingOption);

    if (const QRegularExpressionMatch match = title.match(html); match.hasMatch())
        document.title = PlainText(match.captured(1));
    // The styles have to be kept apart because the viewer shows pieces of the body, which no
    // longer include them. Several style blocks are joined in document order.
    for (auto it = style.globalMatch(html); it.hasNext();) document.styleSheet += it.next().captured(1);

    const QString body = Body(html);
    // A title that is missing, or blank once its tags are gone, is replaced by the first h1 of the
    // body.
    if (document.title.isEmpty()) {
        if (const QRegularExpressionMatch match = heading1.match(body); match.hasMatch())
            document.title = PlainText(match.captured(1));
    }

    // All the starts are gathered first because a topic ends where the next one begins. An h2
    // without an id is no start and stays inside the text before it.
    std::vector<QRegularExpressionMatch> starts;
    for (auto it = topicHeading.globalMatch(body); it.hasNext();) {
        QRegularExpressionMatch match = it.next();
        if (!Attribute(match.captured(1), QStringLiteral("id")).isEmpty()) starts.push_back(match);
    }

    document.introHtml = body.left(starts.empty() ? body.size() : starts.front().capturedStart());
    for (size_t i = 0; i < starts.size(); ++i) {
        const QRegularExpressionMatch& match = starts[i];
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1].capturedStart() : body.size();
        HelpTopic topic;
        topic.id = Attribute(match.captured(1), QStringLiteral("id"));
        topic.title = PlainText(match.captured(2));
        // The slice begins at the heading tag itself, so the topic's page shows its own title.
        topic.html = body.mid(match.capturedStart(), end - match.capturedStart());
        const QString keywords = Attribute(match.captured(1), QStringLiteral("data-keywords"));
        // "Undo; take back;;" gives the two keywords "Undo" and "take back"; empty and blank parts
        // are dropped, so a stored keyword is never empty.
        for (const QString& keyword : keywords.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!keyword.trimmed().isEmpty()) topic.keywords.append(keyword.simplified());
        }
        document.topics.push_back(std::move(topic));
    }
    return document;
}

// The introduction followed by one link a topic, whose fragment is the topic's id for followLink
// to look up. Ids and titles were decoded while parsing and must be escaped again. Both go through
// a single arg call, so a "%2" inside an id stays plain text.
QString HelpContentsHtml(const HelpDocument& document)
{
    QString html = document.introHtml;
    if (!document.topics.empty()) {
        html += QStringLiteral("<ul class=\"contents\">");
        for (const HelpTopic& topic : document.topics) {
            html += QStringLiteral("<li><a href=\"#%1\">%2</a></li>")
                        .arg(topic.id.toHtmlEscaped(), topic.title.toHtmlEscaped());
        }
        html += QStringLiteral("</ul>");
    }
    return html;
}

// The program's own directory first (the build puts each document beside
// its program), then the data directory of an installed program, found from
// the program's own place so that no path of the build is compiled in, and
// the current directory last: a document in whatever folder the program was
// started from never takes the place of the program's own.
QStringList HelpSearchDirectories()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    QStringList dirs = {
        programDir,
        QDir::cleanPath(programDir + QStringLiteral("/../share/kestrel-cards")),
        QDir::currentPath(),
    };
    // The program folder and the current one are often the same. The first of two equal entries is
    // kept, so the order of the search does not change.
    dirs.removeDuplicates();
    return dirs;
}

// Returns an absolute path, or an empty string when nothing is found. A name with a slash is taken
// as a path and is not searched for. For a bare name each directory is tried with the exact
// spelling and then ignoring case before the next one, so CARDS.HTM finds cards.htm beside the
// program ahead of an exact match further on.
QString FindHelpFile(const QString& name)
{
    if (name.isEmpty()) return QString();
    if (name.contains(QLatin1Char('/'))) {
        const QFileInfo info(name);
        return info.isFile() ? info.absoluteFilePath() : QString();
    }
    for (const QString& dirPath : HelpSearchDirectories()) {
        const QDir dir(dirPath);
        const QFileInfo exact(dir.filePath(name));
        if (exact.isFile()) return exact.absoluteFilePath();
        const QStringList entries = dir.entryList(QDir::Files | QDir::Readable);
        for (const QString& entry : entries) {
            if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.absoluteFilePath(entry);
        }
    }
    return QString();
}

namespace {

// One keyword of one topic; a keyword carried by two topics makes two entries. The topic is an
// index into document_.topics, so entries are valid only for the document they were built from.
struct IndexEntry {
    QString keyword;
    QString text;  // as listed: the keyword, with the topic's title when it leads to several
    int topic;
};

// Takes the place of a topic index in the history and in the list items. It is negative so that it
// cannot meet a real index.
constexpr int kContentsPage = -1;

// A window with a contents list, a keyword index and a text pane. Items in both lists carry their
// page number under Qt::UserRole, and every change of page passes through navigate, which also
// keeps the history. A document has to be loaded before there is anything to show.
class HelpViewer : public QWidget {
public:
    HelpViewer()
    {
        setObjectName(QStringLiteral("kwtHelpViewer"));
        // Without this an open help window would keep the program running after its other windows
        // have closed.
        setAttribute(Qt::WA_QuitOnClose, false);
        resize(720, 520);

        // The widgets here are made without a parent; the layouts, the tabs and the splitter hand
        // them one, so deleting the viewer deletes them too.
        backButton_ = new QPushButton(QStringLiteral("< &Back"));
        backButton_->setObjectName(QStringLiteral("helpBack"));
        forwardButton_ = new QPushButton(QStringLiteral("&Forward >"));
        forwardButton_->setObjectName(QStringLiteral("helpForward"));
        auto* contentsButton = new QPushButton(QStringLiteral("&Contents"));
        contentsButton->setObjectName(QStringLiteral("helpContentsButton"));
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(contentsButton);
        buttons->addWidget(backButton_);
        buttons->addWidget(forwardButton_);
        buttons->addStretch(1);

        contentsList_ = new QListWidget;
        contentsList_->setObjectName(QStringLiteral("helpContents"));

        search_ = new QLineEdit;
        search_->setObjectName(QStringLiteral("helpSearch"));
        search_->setPlaceholderText(QStringLiteral("Type the first letters of a word"));
        search_->installEventFilter(this);
        indexList_ = new QListWidget;
        indexList_->setObjectName(QStringLiteral("helpIndex"));
        auto* indexPage = new QWidget;
        auto* indexLayout = new QVBoxLayout(indexPage);
        auto* searchLabel = new QLabel(QStringLiteral("&Look for:"));
        searchLabel->setBuddy(search_);
        indexLayout->addWidget(searchLabel);
        indexLayout->addWidget(search_);
        indexLayout->addWidget(indexList_, 1);

        tabs_ = new QTabWidget;
        tabs_->setObjectName(QStringLiteral("helpTabs"));
        tabs_->addTab(contentsList_, QStringLiteral("Contents"));
        tabs_->addTab(indexPage, QStringLiteral("Index"));

        text_ = new QTextBrowser;
        text_->setObjectName(QStringLiteral("helpText"));
        // The browser must not follow links itself, since its pages are set as text and not loaded
        // from an address. It still emits anchorClicked, which leads to followLink.
        text_->setOpenLinks(false);

        auto* splitter = new QSplitter;
        splitter->addWidget(tabs_);
        splitter->addWidget(text_);
        splitter->setStretchFactor(1, 1);
        splitter->setSizes({220, 500});

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(buttons);
        layout->addWidget(splitter, 1);

        connect(contentsButton, &QPushButton::clicked, this, [this] { showContents(); });
        connect(backButton_, &QPushButton::clicked, this, [this] { goBack(); });
        connect(forwardButton_, &QPushButton::clicked, this, [this] { goForward(); });
        new QShortcut(QKeySequence::Back, this, [this] { goBack(); });
        new QShortcut(QKeySequence::Forward, this, [this] { goForward(); });
        connect(contentsList_, &QListWidget::itemActivated, this,
                [this](QListWidgetItem* item) { showTopic(item->data(Qt::UserRole).toInt()); });
        // Activation can take a double click, depending on the desktop, so a single click is
        // connected too. When both signals come for one item, navigate does not record the page
        // twice.
        connect(contentsList_, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { showTopic(item->data(Qt::UserRole).toInt()); });
        connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { filterIndex(text); });
        connect(search_, &QLineEdit::returnPressed, this, [this] { showSelectedKeyword(); });
        connect(indexList_, &QListWidget::itemActivated, this, [this] { showSelectedKeyword(); });
        connect(indexList_, &QListWidget::itemClicked, this, [this] { showSelectedKeyword(); });
        connect(text_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { followLink(url); });
        // Nothing is loaded yet: the history is empty and historyPos_ is -1, so both buttons start
        // disabled.
        updateButtons();
    }

    const QString& path() const { return path_; }

    // When the file cannot be opened, the document shown before stays as it was. Otherwise the
    // lists, the index and the history are all replaced, because the topic numbers they hold
    // belong to the old document.
    bool load(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return false;
        path_ = path;
        document_ = ParseHelpDocument(QString::fromUtf8(file.readAll()));
        // Qt applies a default style sheet only to HTML set after it, so this has to come before
        // showTopic.
        text_->document()->setDefaultStyleSheet(document_.styleSheet);
        setWindowTitle(document_.title.isEmpty() ? QFileInfo(path).fileName() : document_.title);

        contentsList_->clear();
        auto* home = new QListWidgetItem(document_.title.isEmpty() ? QStringLiteral("Contents") : document_.title);
        home->setData(Qt::UserRole, kContentsPage);
        contentsList_->addItem(home);
        // Row 0 is the contents page, so topic i sits in row i + 1. The page number is read from
        // the item's data, not from its row.
        for (size_t i = 0; i < document_.topics.size(); ++i) {
            auto* item = new QListWidgetItem(document_.topics[i].title);
            item->setData(Qt::UserRole, int(i));
            contentsList_->addItem(item);
        }
        buildIndex();
        // With the position back at -1, the showTopic call below records the contents page as the
        // first entry of the new history.
        history_.clear();
        historyPos_ = -1;
        showTopic(kContentsPage);
        return true;
    }

    void showContents()
    {
        tabs_->setCurrentIndex(0);
        showTopic(kContentsPage);
        contentsList_->setCurrentRow(0);
        contentsList_->setFocus();
    }

    // The index with the key typed into its search field. A key that matches
    // shows the topic of its first entry; an empty key leaves the field ready
    // for typing.
    void showIndex(const QString& key)
    {
        tabs_->setCurrentIndex(1);
        search_->setText(key);
        // setText signals only a real change of text. The direct call makes sure that asking for
        // the same key again selects the first match once more.
        filterIndex(key);
        if (!key.isEmpty() && indexList_->currentItem()) showSelectedKeyword();
        search_->setFocus();
        search_->selectAll();
    }

    // The topic of a keyword matched exactly, ignoring case; false when none.
    bool showKeyword(const QString& key)
    {
        // The entries are sorted stably, so of several topics that share a keyword the first in
        // the document is shown. An empty key matches nothing, because no stored keyword is empty.
        for (const IndexEntry& entry : entries_) {
            if (entry.keyword.compare(key.simplified(), Qt::CaseInsensitive) == 0) {
                showTopic(entry.topic);
                return true;
            }
        }
        return false;
    }

    // Pages opened by the user or by the program are recorded; goBack and goForward call navigate
    // with false, as they move within the history and must not add to it.
    void showTopic(int topic) { navigate(topic, true); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The arrow and page keys in the search field walk the keyword list.
        if (watched == search_ && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
                // The selection moves while the focus stays in the field, and the page changes
                // only on Return. Returning true keeps the field from handling the key as well.
                QCoreApplication::sendEvent(indexList_, event);
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    void buildIndex()
    {
        entries_.clear();
        for (size_t i = 0; i < document_.topics.size(); ++i) {
            for (const QString& keyword : document_.topics[i].keywords) {
                entries_.push_back({keyword, keyword, int(i)});
            }
        }
        // A stable sort keeps topics with the same keyword in document order, which showKeyword
        // and the listed order depend on.
        std::stable_sort(entries_.begin(), entries_.end(), [](const IndexEntry& a, const IndexEntry& b) {
            return a.keyword.compare(b.keyword, Qt::CaseInsensitive) < 0;
        });
        for (size_t i = 0; i < entries_.size(); ++i) {
            // Equal keywords are neighbours after the sort, so looking one entry back and one
            // ahead finds every shared one.
            const bool shared = (i > 0 && entries_[i - 1].keyword.compare(entries_[i].keyword, Qt::CaseInsensitive) == 0) ||
                                (i + 1 < entries_.size() &&
                                 entries_[i + 1].keyword.compare(entries_[i].keyword, Qt::CaseInsensitive) == 0);
            // Two topics under "Undo" are listed as "Undo: Moves" and "Undo: Options". Only the
            // text grows; the keyword stays bare, as the next comparison and filterIndex need it.
            if (shared) entries_[i].text += QStringLiteral(": ") + document_.topics[entries_[i].topic].title;
        }
        // The items in the list still carry topic numbers of the former document, so the list is
        // refilled with whatever the field holds.
        filterIndex(search_->text());
    }

    // Keywords that begin with the typed text come first, then those with a
    // later word beginning with it; the first match is selected.
    void filterIndex(const QString& typed)
    {
        const QString key = typed.simplified();
        indexList_->clear();
        std::vector<int> prefixed, inner;
        for (size_t i = 0; i < entries_.size(); ++i) {
            const QString& keyword = entries_[i].keyword;
            if (key.isEmpty() || keyword.startsWith(key, Qt::CaseInsensitive)) {
                prefixed.push_back(int(i));
                continue;
            }
            const qsizetype at = keyword.indexOf(key, 0, Qt::CaseInsensitive);
            // For the key "card", "Card backs" was taken above and "Drawing cards" is taken here,
            // but "Discard" is not, since a letter stands before the match.
            if (at > 0 && !keyword[at - 1].isLetterOrNumber()) inner.push_back(int(i));
        }
        // Each group is already in keyword order, so joining the two keeps that order within each.
        prefixed.insert(prefixed.end(), inner.begin(), inner.end());
        for (int i : prefixed) {
            auto* item = new QListWidgetItem(entries_[i].text);
            item->setData(Qt::UserRole, entries_[i].topic);
            indexList_->addItem(item);
        }
        // Return in the search field acts on the current item, so one is selected whenever there
        // is a match.
        if (indexList_->count() > 0) indexList_->setCurrentRow(0);
    }

    // With no match there is no current item, and the page on show stays.
    void showSelectedKeyword()
    {
        if (QListWidgetItem* item = indexList_->currentItem()) showTopic(item->data(Qt::UserRole).toInt());
    }

    // Tries the fragment as the contents page, then as a topic's id, then as an anchor within a
    // topic. A fragment found nowhere changes nothing.
    void followLink(const QUrl& url)
    {
        // Only an absolute address with a scheme other than file goes to the desktop. Any other
        // link is taken as pointing into this document, and just its fragment counts.
        if (!url.isRelative() && url.scheme() != QStringLiteral("file")) {
            QDesktopServices::openUrl(url);
            return;
        }
        const QString anchor = url.fragment();
        if (anchor.isEmpty() || anchor == QStringLiteral("contents")) {
            showTopic(kContentsPage);
            return;
        }
        for (size_t i = 0; i < document_.topics.size(); ++i) {
            if (document_.topics[i].id == anchor) {
                showTopic(int(i));
                return;
            }
        }
        // An anchor inside a topic: show that topic, scrolled to it.
        const QRegularExpression named(
            QStringLiteral("\\b(?:id|name)\\s*=\\s*[\"']?%1[\"'\\s>]").arg(QRegularExpression::escape(anchor)));
        for (size_t i = 0; i < document_.topics.size(); ++i) {
            if (document_.topics[i].html.contains(named)) {
                showTopic(int(i));
                // Scrolling works on the page that is loaded, so it has to follow showTopic.
                text_->scrollToAnchor(anchor);
                return;
            }
        }
    }

    // The one place that fills the text pane. A topic number out of range is ignored, and the page
    // already at the current position is shown again without a new history entry.
    void navigate(int topic, bool record)
    {
        if (topic != kContentsPage && (topic < 0 || topic >= int(document_.topics.size()))) return;
        if (record && (historyPos_ < 0 || history_[historyPos_] != topic)) {
            // A new page drops whatever lay ahead: with pages 0, 1, 2 and the position at 1,
            // opening topic 5 leaves 0, 1, 5. At position -1 this empties the list.
            history_.resize(historyPos_ + 1);
            history_.push_back(topic);
            historyPos_ = int(history_.size()) - 1;
        }
        text_->setHtml(topic == kContentsPage ? HelpContentsHtml(document_) : document_.topics[topic].html);
        updateButtons();
    }

    void goBack()
    {
        if (historyPos_ <= 0) return;
        // The position moves first, because navigate updates the buttons from it.
        --historyPos_;
        navigate(history_[historyPos_], false);
    }

    void goForward()
    {
        // Before the first page this compares 0 with 0 and returns.
        if (historyPos_ + 1 >= int(history_.size())) return;
        ++historyPos_;
        navigate(history_[historyPos_], false);
    }

    void updateButtons()
    {
        backButton_->setEnabled(historyPos_ > 0);
        forwardButton_->setEnabled(historyPos_ + 1 < int(history_.size()));
    }

    // The file last loaded, empty before the first. OpenViewer compares it to decide whether to
    // load again.
    QString path_;
    HelpDocument document_;
    std::vector<IndexEntry> entries_;
    // Page numbers in the order visited, each a topic index or kContentsPage. historyPos_ is the
    // place of the page on show and is -1 only while the list is empty.
    std::vector<int> history_;
    int historyPos_ = -1;

    QPushButton* backButton_;
    QPushButton* forwardButton_;
    QTabWidget* tabs_;
    QListWidget* contentsList_;
    QLineEdit* search_;
    QListWidget* indexList_;
    QTextBrowser* text_;
};

// Both windows live until HELP_QUIT or the end of the program; closing one
// only hides it, so a later call finds it again.
QPointer<HelpViewer> viewer;
// A QPointer turns null when its widget is deleted, so the tests for an existing window stay right
// after a delete.
QPointer<QMessageBox> message;

// One box is reused, so a later message replaces the text of an earlier one. It is shown without
// blocking, and the caller goes on at once.
void ShowMessage(const QString& text, const QString& details)
{
    if (!message) {
        message = new QMessageBox(QMessageBox::Warning, QStringLiteral("Help"), QString(), QMessageBox::Ok);
        message->setObjectName(QStringLiteral("kwtHelpMessage"));
        message->setAttribute(Qt::WA_QuitOnClose, false);
        message->setWindowModality(Qt::NonModal);
    }
    message->setText(text);
    message->setInformativeText(details);
    message->show();
    message->raise();
    message->activateWindow();
}

// Gives the visible viewer with the named document loaded, or null after a message has been shown.
// The name is looked up first, so a missing file creates no viewer and leaves an open one alone.
HelpViewer* OpenViewer(const QString& name)
{
    const QString path = FindHelpFile(name);
    if (path.isEmpty()) {
        ShowMessage(QStringLiteral("Cannot find the help file %1.").arg(name),
                    QStringLiteral("Looked in:\n") + HelpSearchDirectories().join(QLatin1Char('\n')));
        return nullptr;
    }
    if (!viewer) viewer = new HelpViewer;
    // A document already loaded is not read again, which keeps its history. When load fails, an
    // existing viewer goes on showing its former document.
    if (viewer->path() != path && !viewer->load(path)) {
        ShowMessage(QStringLiteral("Cannot read the help file %1.").arg(name), path);
        return nullptr;
    }
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

// For the key commands data is the address of a string in the local 8-bit encoding. Null gives an
// empty key, which opens the index without choosing a topic.
QString KeyText(ULONG_PTR data)
{
    const char* key = reinterpret_cast<const char*>(data);
    return key ? QString::fromLocal8Bit(key) : QString();
}

} // namespace

// Null before the first document is opened and again after HELP_QUIT, which deletes the viewer.
QWidget* HelpViewerWindow()
{
    return viewer.data();
}

// Null until the first message. HELP_QUIT only hides this box, so the pointer stays valid
// afterwards.
QWidget* HelpMessageWindow()
{
    return message.data();
}

} // namespace kwt

BOOL WINAPI WinHelpA(HWND, LPCSTR helpFile, UINT command, ULONG_PTR data)
{
    using namespace kwt;
    // Handled before the test for a file name, because quitting needs none. It succeeds even when
    // no help window was ever opened.
    if (command == HELP_QUIT) {
        delete viewer.data();
        if (message) message->hide();
        return TRUE;
    }
    if (!helpFile) return FALSE;
    const QString name = QString::fromLocal8Bit(helpFile);

    switch (command) {
    case HELP_CONTENTS:
    case HELP_FINDER:
        if (HelpViewer* open = OpenViewer(name)) {
            open->showContents();
            return TRUE;
        }
        return FALSE;
    // Goes straight to the index with the key typed in, where the first match is shown. A null key
    // just opens the index.
    case HELP_PARTIALKEY:
        if (HelpViewer* open = OpenViewer(name)) {
            open->showIndex(KeyText(data));
            return TRUE;
        }
        return FALSE;
    case HELP_KEY:
        if (HelpViewer* open = OpenViewer(name)) {
            // Without an exact match the key is put into the index search, where the beginning of
            // a word is enough. The call returns TRUE even when nothing matches there, since the
            // viewer is open.
            if (!open->showKeyword(KeyText(data))) open->showIndex(KeyText(data));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;  // context numbers, macros and window positions have no meaning here
    }
}
