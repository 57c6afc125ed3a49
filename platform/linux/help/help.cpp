// WinHelpA on Linux: the layer's own help viewer, a Qt window over our HTML
// help documents (help.h describes the format).
#include <windows.h>

#include "help/help.h"
#include "user/user.h"
#include "user/window_private.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kwt::help {

namespace {

QString PlainText(const QString& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

// The value of one attribute in the text of a start tag, entities decoded.
QString Attribute(const QString& tag, const QString& name)
{
    const QRegularExpression pattern(QStringLiteral("\\b%1\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>\"']+))").arg(name),
                                     QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch()) return QString();
    for (int group = 1; group <= 3; ++group) {
        if (match.capturedStart(group) >= 0) return PlainText(match.captured(group));
    }
    return QString();
}

// One element of a document: <name attributes>inner</name>.
struct Element {
    qsizetype start;   // the '<' of its start tag
    qsizetype end;     // one past the '>' of its end tag (of its start tag when it has none)
    QString attributes;
    QString inner;
};

bool IsNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The next start tag <name ...> at or after from, its end tag not looked for;
// false when there is none. Case is ignored.
bool NextStartTag(const QString& html, const QString& name, qsizetype from, Element& element)
{
    const QString open = QLatin1Char('<') + name;
    for (qsizetype at = html.indexOf(open, from, Qt::CaseInsensitive); at >= 0;
         at = html.indexOf(open, at + 1, Qt::CaseInsensitive)) {
        const qsizetype after = at + open.size();
        if (after < html.size() && IsNameCharacter(html[after])) continue;
        const qsizetype close = html.indexOf(QLatin1Char('>'), after);
        if (close < 0) return false;   // no later tag can end either
        element.start = at;
        element.end = close + 1;
        element.attributes = html.mid(after, close - after);
        element.inner.clear();
        return true;
    }
    return false;
}

// The end tag </name> (blanks allowed before its '>') at or after from:
// where it starts and one past its end; false when there is none.
bool NextEndTag(const QString& html, const QString& name, qsizetype from, qsizetype& start, qsizetype& end)
{
    const QString close = QStringLiteral("</") + name;
    for (qsizetype at = html.indexOf(close, from, Qt::CaseInsensitive); at >= 0;
         at = html.indexOf(close, at + 1, Qt::CaseInsensitive)) {
        qsizetype after = at + close.size();
        while (after < html.size() && html[after].isSpace()) ++after;
        if (after < html.size() && html[after] == QLatin1Char('>')) {
            start = at;
            end = after + 1;
            return true;
        }
    }
    return false;
}

// Every <name ...>...</name> in order, each running to the first end tag after
// it, as a lazy pattern would find them, in time that grows with the length of
// the text alone: a document of unclosed tags costs one pass, not one per tag.
std::vector<Element> Elements(const QString& html, const QString& name, size_t most = SIZE_MAX)
{
    std::vector<Element> elements;
    Element element;
    qsizetype from = 0;
    while (elements.size() < most && NextStartTag(html, name, from, element)) {
        qsizetype closeStart, closeEnd;
        if (!NextEndTag(html, name, element.end, closeStart, closeEnd)) break;
        element.inner = html.mid(element.end, closeStart - element.end);
        element.end = closeEnd;
        elements.push_back(element);
        from = closeEnd;
    }
    return elements;
}

QString Body(const QString& html)
{
    Element body;
    const qsizetype from = NextStartTag(html, QStringLiteral("body"), 0, body) ? body.end : 0;
    qsizetype to, ignored;
    if (!NextEndTag(html, QStringLiteral("body"), from, to, ignored)) to = html.size();
    return html.mid(from, to - from);
}

}   // namespace

HelpDocument ParseHelpDocument(const QString& html)
{
    HelpDocument document;

    for (const Element& title : Elements(html, QStringLiteral("title"), 1)) document.title = PlainText(title.inner);
    for (const Element& style : Elements(html, QStringLiteral("style"))) document.styleSheet += style.inner;

    const QString body = Body(html);
    if (document.title.isEmpty()) {
        for (const Element& heading : Elements(body, QStringLiteral("h1"), 1))
            document.title = PlainText(heading.inner);
    }

    // A topic starts at a second-level heading that carries an id.
    std::vector<Element> starts;
    for (Element& heading : Elements(body, QStringLiteral("h2"))) {
        if (!Attribute(heading.attributes, QStringLiteral("id")).isEmpty()) starts.push_back(std::move(heading));
    }

    document.introHtml = body.left(starts.empty() ? body.size() : starts.front().start);
    for (size_t i = 0; i < starts.size(); ++i) {
        const Element& heading = starts[i];
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1].start : body.size();
        HelpTopic topic;
        topic.id = Attribute(heading.attributes, QStringLiteral("id"));
        topic.title = PlainText(heading.inner);
        topic.html = body.mid(heading.start, end - heading.start);
        const QString keywords = Attribute(heading.attributes, QStringLiteral("data-keywords"));
        for (const QString& keyword : keywords.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!keyword.trimmed().isEmpty()) topic.keywords.append(keyword.simplified());
        }
        document.topics.push_back(std::move(topic));
    }
    return document;
}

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
    dirs.removeDuplicates();
    return dirs;
}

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

constexpr qint64 kMostDocumentBytes = qint64(8) << 20;
constexpr qint64 kMostResourceBytes = qint64(4) << 20;
constexpr qint64 kMostImagePixels = qint64(4096) * 4096;

// The whole of a regular file of at most `most` bytes; false for anything
// else. It is looked at before it is opened, so a FIFO or a device is never
// opened, and again once open, without blocking, in case it was swapped.
bool ReadRegularFile(const QString& path, qint64 most, QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > most) return false;
    const int fd = open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool whole = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= most;
    bytes.clear();
    while (whole) {
        char chunk[65536];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            whole = got == 0;
            break;
        }
        bytes.append(chunk, got);
        if (bytes.size() > most) whole = false;
    }
    close(fd);
    return whole;
}

// ---- The work a document asks for ----
//
// Qt's rich text costs a little for every element and lays deep nesting out
// in time that grows far faster than the text, tables fastest of all;
// a flood of topics and keywords fills the lists and the index. A document
// is shown only when its markup stays within these bounds, which the
// shipped documents keep with room to spare (about a thousand elements,
// nesting a few levels deep, sixteen topics). The rest is refused with the
// viewer's message, at once.
constexpr qsizetype kMostElements = 50000;
constexpr qsizetype kMostTableCells = 10000;
constexpr size_t kMostNesting = 64;
constexpr int kMostTableNesting = 8;
constexpr size_t kMostTopics = 1000;
constexpr qsizetype kMostKeywords = 5000;

bool IsVoidElement(const QByteArray& name)
{
    static const char* const kVoid[] = {"area", "base", "br",   "col",   "embed", "hr",    "img",
                                        "input", "link", "meta", "param", "source", "track", "wbr"};
    for (const char* element : kVoid)
        if (name == element) return true;
    return false;
}

// Whether a start tag of name closes the open element top, whose end tag may
// be left out (a new paragraph ends the last one, a new cell the last cell).
bool Closes(const QByteArray& name, const QByteArray& top)
{
    if (name == "p" || name == "li" || name == "option") return top == name;
    if (name == "dt" || name == "dd") return top == "dt" || top == "dd";
    if (name == "td" || name == "th") return top == "td" || top == "th";
    if (name == "tr") return top == "tr" || top == "td" || top == "th";
    return false;
}

// One pass over the markup, as an HTML reader nests it: whether its element
// count and nesting stay within the bounds.
bool MarkupWithinBounds(const QByteArray& html)
{
    std::vector<QByteArray> open;
    int tables = 0;
    qsizetype elements = 0, cells = 0;
    auto pop = [&] {
        if (open.back() == "table") --tables;
        open.pop_back();
    };
    for (qsizetype at = html.indexOf('<'); at >= 0; at = html.indexOf('<', at + 1)) {
        if (qstrncmp(html.constData() + at, "<!--", 4) == 0) {
            at = html.indexOf("-->", at + 4);
            if (at < 0) break;
            continue;
        }
        const bool end = at + 1 < html.size() && html[at + 1] == '/';
        qsizetype nameEnd = at + (end ? 2 : 1);
        while (nameEnd < html.size() && (isalnum(uchar(html[nameEnd])))) ++nameEnd;
        const QByteArray name = html.mid(at + (end ? 2 : 1), nameEnd - at - (end ? 2 : 1)).toLower();
        if (name.isEmpty() || !isalpha(uchar(name[0]))) continue;   // text, a declaration
        const qsizetype close = html.indexOf('>', nameEnd);
        if (close < 0) break;
        if (end) {
            for (size_t depth = open.size(); depth-- > 0;) {
                if (open[depth] != name) continue;
                while (open.size() > depth) pop();
                break;
            }
        } else {
            if (++elements > kMostElements) return false;
            if ((name == "td" || name == "th") && ++cells > kMostTableCells) return false;
            if (name == "script" || name == "style") {
                const qsizetype after = html.indexOf("</" + name, close);
                if (after < 0) break;
                at = after;
                continue;
            }
            while (!open.empty() && Closes(name, open.back())) pop();
            if (!IsVoidElement(name) && html[close - 1] != '/') {
                open.push_back(name);
                if (name == "table") ++tables;
                if (open.size() > kMostNesting || tables > kMostTableNesting) return false;
            }
        }
        at = close;
    }
    return true;
}

bool TopicsWithinBounds(const HelpDocument& document)
{
    if (document.topics.size() > kMostTopics) return false;
    qsizetype keywords = 0;
    for (const HelpTopic& topic : document.topics) keywords += topic.keywords.size();
    return keywords <= kMostKeywords;
}

// The topic text. What it shows beside the text (images, style sheets) comes
// only from the document's own folder, as regular files of bounded size, and
// images of bounded dimensions; anything else is left out unread, so that a
// help document cannot make the program read a device or a file elsewhere,
// nor run out of memory. A refused resource is answered with an empty one of
// its kind, not with none, and a refused image with a blank pixel: for none,
// or an empty image, the text document would read the file itself.
class HelpText : public QTextBrowser {
public:
    void setDocumentFolder(const QString& folder) { folder_ = QDir(folder).canonicalPath(); }

    QVariant loadResource(int type, const QUrl& name) override
    {
        QByteArray bytes;
        const bool allowed = (type == QTextDocument::ImageResource || type == QTextDocument::StyleSheetResource) &&
                             readFromFolder(name, bytes);
        if (type == QTextDocument::StyleSheetResource) return allowed ? QString::fromUtf8(bytes) : QString();
        if (type != QTextDocument::ImageResource) return QByteArray();
        QImage image;
        if (allowed) {
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            const QSize size = reader.size();
            if (size.isValid() && qint64(size.width()) * size.height() <= kMostImagePixels) image = reader.read();
        }
        if (image.isNull()) {
            image = QImage(1, 1, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
        }
        return image;
    }

private:
    bool readFromFolder(const QUrl& name, QByteArray& bytes) const
    {
        if (folder_.isEmpty() || !(name.isRelative() || name.isLocalFile())) return false;
        const QString path = name.isRelative() ? QDir(folder_).filePath(name.path()) : name.toLocalFile();
        const QFileInfo file(QFileInfo(path).canonicalFilePath());
        if (file.filePath().isEmpty() || file.absolutePath() != folder_) return false;
        return ReadRegularFile(file.filePath(), kMostResourceBytes, bytes);
    }

private:
    QString folder_;
};

struct IndexEntry {
    QString keyword;
    QString text;   // as listed: the keyword, with the topic's title when it leads to several
    int topic;
};

constexpr int kContentsPage = -1;

class HelpViewer : public QWidget {
public:
    HelpViewer()
    {
        setObjectName(QStringLiteral("kwtHelpViewer"));
        setAttribute(Qt::WA_QuitOnClose, false);
        resize(720, 520);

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

        text_ = new HelpText;
        text_->setObjectName(QStringLiteral("helpText"));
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
        // The Index tab is for typing: its search field takes the keyboard.
        connect(tabs_, &QTabWidget::currentChanged, this, [this](int page) {
            if (page != 1) return;
            search_->setFocus(Qt::TabFocusReason);
            search_->selectAll();
        });
        new QShortcut(QKeySequence::Back, this, [this] { goBack(); });
        new QShortcut(QKeySequence::Forward, this, [this] { goForward(); });
        connect(contentsList_, &QListWidget::itemActivated, this,
                [this](QListWidgetItem* item) { showTopic(item->data(Qt::UserRole).toInt()); });
        connect(contentsList_, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { showTopic(item->data(Qt::UserRole).toInt()); });
        connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { filterIndex(text); });
        connect(search_, &QLineEdit::returnPressed, this, [this] { showSelectedKeyword(); });
        connect(indexList_, &QListWidget::itemActivated, this, [this] { showSelectedKeyword(); });
        connect(indexList_, &QListWidget::itemClicked, this, [this] { showSelectedKeyword(); });
        connect(text_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { followLink(url); });
        updateButtons();
    }

    const QString& path() const { return path_; }

    enum class Loaded { Yes, Unreadable, TooMuchWork };
    Loaded load(const QString& path)
    {
        QByteArray bytes;
        if (!ReadRegularFile(path, kMostDocumentBytes, bytes)) return Loaded::Unreadable;
        if (!MarkupWithinBounds(bytes)) return Loaded::TooMuchWork;
        HelpDocument document = ParseHelpDocument(QString::fromUtf8(bytes));
        if (!TopicsWithinBounds(document)) return Loaded::TooMuchWork;
        path_ = path;
        text_->setDocumentFolder(QFileInfo(path).absolutePath());
        document_ = std::move(document);
        text_->document()->setDefaultStyleSheet(document_.styleSheet);
        setWindowTitle(document_.title.isEmpty() ? QFileInfo(path).fileName() : document_.title);

        contentsList_->clear();
        auto* home = new QListWidgetItem(document_.title.isEmpty() ? QStringLiteral("Contents") : document_.title);
        home->setData(Qt::UserRole, kContentsPage);
        contentsList_->addItem(home);
        for (size_t i = 0; i < document_.topics.size(); ++i) {
            auto* item = new QListWidgetItem(document_.topics[i].title);
            item->setData(Qt::UserRole, int(i));
            contentsList_->addItem(item);
        }
        buildIndex();
        history_.clear();
        historyPos_ = -1;
        showTopic(kContentsPage);
        return Loaded::Yes;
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
        filterIndex(key);
        if (!key.isEmpty() && indexList_->currentItem()) showSelectedKeyword();
        search_->setFocus();
        search_->selectAll();
    }

    // The topic of a keyword matched exactly, ignoring case; false when none.
    bool showKeyword(const QString& key)
    {
        for (const IndexEntry& entry : entries_) {
            if (entry.keyword.compare(key.simplified(), Qt::CaseInsensitive) == 0) {
                showTopic(entry.topic);
                return true;
            }
        }
        return false;
    }

    void showTopic(int topic) { navigate(topic, true); }

    // The window that asked for help last: the keyboard goes back to it when
    // the viewer is put away.
    void setAskingWindow(HWND window) { asking_ = window; }

protected:
    // Closed with the keyboard on it, the viewer hands the keyboard back to
    // the window that asked for help, as the system activates the window
    // below a program's window that closes. A window manager may do so
    // itself; without one nothing would, and the keyboard would be left on
    // the root window.
    void closeEvent(QCloseEvent* event) override
    {
        QWidget::closeEvent(event);
        if (!event->isAccepted() || !isActiveWindow() || !IsWindow(asking_)) return;
        const HWND top = user::TopLevelOf(asking_);
        QTimer::singleShot(0, [top] {
            if (IsWindow(top) && IsWindowEnabled(top) && IsWindowVisible(top)) SetActiveWindow(top);
        });
    }

    // Esc puts the viewer away (it stays, hidden, for the next call).
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The arrow and page keys in the search field walk the keyword list.
        if (watched == search_ && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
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
        topicTexts_.clear();
        for (const HelpTopic& topic : document_.topics) topicTexts_.push_back(PlainText(topic.html));
        for (size_t i = 0; i < document_.topics.size(); ++i) {
            for (const QString& keyword : document_.topics[i].keywords) {
                entries_.push_back({keyword, keyword, int(i)});
            }
        }
        std::stable_sort(entries_.begin(), entries_.end(), [](const IndexEntry& a, const IndexEntry& b) {
            return a.keyword.compare(b.keyword, Qt::CaseInsensitive) < 0;
        });
        for (size_t i = 0; i < entries_.size(); ++i) {
            const bool shared = (i > 0 &&
                                 entries_[i - 1].keyword.compare(entries_[i].keyword, Qt::CaseInsensitive) == 0) ||
                                (i + 1 < entries_.size() &&
                                 entries_[i + 1].keyword.compare(entries_[i].keyword, Qt::CaseInsensitive) == 0);
            if (shared) entries_[i].text += QStringLiteral(": ") + document_.topics[entries_[i].topic].title;
        }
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
            if (at > 0 && !keyword[at - 1].isLetterOrNumber()) inner.push_back(int(i));
        }
        prefixed.insert(prefixed.end(), inner.begin(), inner.end());
        for (int i : prefixed) {
            auto* item = new QListWidgetItem(entries_[i].text);
            item->setData(Qt::UserRole, entries_[i].topic);
            indexList_->addItem(item);
        }
        // No keyword has it: the topics whose text has it, by their titles.
        if (prefixed.empty() && !key.isEmpty()) {
            for (size_t i = 0; i < document_.topics.size(); ++i) {
                if (!topicTexts_[i].contains(key, Qt::CaseInsensitive)) continue;
                auto* item = new QListWidgetItem(document_.topics[i].title);
                item->setData(Qt::UserRole, int(i));
                indexList_->addItem(item);
            }
        }
        if (indexList_->count() > 0) indexList_->setCurrentRow(0);
    }

    void showSelectedKeyword()
    {
        if (QListWidgetItem* item = indexList_->currentItem()) showTopic(item->data(Qt::UserRole).toInt());
    }

    // Called only for the player's click on a link. A web page opens in the
    // desktop's browser; any other scheme (mail, other programs, files
    // elsewhere) opens nothing.
    void followLink(const QUrl& url)
    {
        const QString scheme = url.scheme().toLower();
        if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) {
            if (url.isValid() && !url.host().isEmpty()) QDesktopServices::openUrl(url);
            return;
        }
        if (!url.isRelative() && scheme != QStringLiteral("file")) return;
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
                text_->scrollToAnchor(anchor);
                return;
            }
        }
    }

    void navigate(int topic, bool record)
    {
        if (topic != kContentsPage && (topic < 0 || topic >= int(document_.topics.size()))) return;
        if (record && (historyPos_ < 0 || history_[historyPos_] != topic)) {
            history_.resize(historyPos_ + 1);
            history_.push_back(topic);
            historyPos_ = int(history_.size()) - 1;
        }
        text_->setHtml(topic == kContentsPage ? HelpContentsHtml(document_) : document_.topics[topic].html);
        // The contents list marks the page shown, however it was reached.
        const QSignalBlocker quiet(contentsList_);
        contentsList_->setCurrentRow(topic == kContentsPage ? 0 : topic + 1);
        updateButtons();
    }

    void goBack()
    {
        if (historyPos_ <= 0) return;
        --historyPos_;
        navigate(history_[historyPos_], false);
    }

    void goForward()
    {
        if (historyPos_ + 1 >= int(history_.size())) return;
        ++historyPos_;
        navigate(history_[historyPos_], false);
    }

    void updateButtons()
    {
        backButton_->setEnabled(historyPos_ > 0);
        forwardButton_->setEnabled(historyPos_ + 1 < int(history_.size()));
    }

    QString path_;
    HelpDocument document_;
    std::vector<IndexEntry> entries_;
    std::vector<QString> topicTexts_;   // each topic's words, for a search that no keyword answers
    std::vector<int> history_;
    int historyPos_ = -1;

    HWND asking_ = nullptr;
    QPushButton* backButton_;
    QPushButton* forwardButton_;
    QTabWidget* tabs_;
    QListWidget* contentsList_;
    QLineEdit* search_;
    QListWidget* indexList_;
    HelpText* text_;
};

// Both windows live until HELP_QUIT or the end of the program; closing one
// only hides it, so a later call finds it again.
QPointer<HelpViewer> viewer;
QPointer<QMessageBox> message;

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

// The icon of the program's window that asks for help.
QIcon ProgramIcon(HWND owner)
{
    const user::Window* window = user::FindWindowRecord(owner);
    return window && window->outer ? window->outer->window()->windowIcon() : QIcon();
}

HelpViewer* OpenViewer(const QString& name, HWND owner)
{
    const QString path = FindHelpFile(name);
    if (path.isEmpty()) {
        ShowMessage(QStringLiteral("Cannot find the help file %1.").arg(name),
                    QStringLiteral("Looked in:\n") + HelpSearchDirectories().join(QLatin1Char('\n')));
        return nullptr;
    }
    if (!viewer) viewer = new HelpViewer;
    if (const QIcon icon = ProgramIcon(owner); !icon.isNull()) viewer->setWindowIcon(icon);
    if (viewer->path() != path) {
        switch (viewer->load(path)) {
        case HelpViewer::Loaded::Yes: break;
        case HelpViewer::Loaded::Unreadable:
            ShowMessage(QStringLiteral("Cannot read the help file %1.").arg(name), path);
            return nullptr;
        case HelpViewer::Loaded::TooMuchWork:
            ShowMessage(QStringLiteral("The help file %1 is too complex to show.").arg(name), path);
            return nullptr;
        }
    }
    viewer->setAskingWindow(owner);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

QString KeyText(ULONG_PTR data)
{
    const char* key = reinterpret_cast<const char*>(data);
    return key ? QString::fromLocal8Bit(key) : QString();
}

}   // namespace

QWidget* HelpViewerWindow()
{
    return viewer.data();
}

QWidget* HelpMessageWindow()
{
    return message.data();
}

}   // namespace kwt::help

BOOL WINAPI WinHelpA(HWND owner, LPCSTR helpFile, UINT command, ULONG_PTR data)
{
    using namespace kwt::help;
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
        if (HelpViewer* open = OpenViewer(name, owner)) {
            open->showContents();
            return TRUE;
        }
        return FALSE;
    case HELP_PARTIALKEY:
        if (HelpViewer* open = OpenViewer(name, owner)) {
            open->showIndex(KeyText(data));
            return TRUE;
        }
        return FALSE;
    case HELP_KEY:
        if (HelpViewer* open = OpenViewer(name, owner)) {
            if (!open->showKeyword(KeyText(data))) open->showIndex(KeyText(data));
            return TRUE;
        }
        return FALSE;
    default: return FALSE;   // context numbers, macros and window positions have no meaning here
    }
}
