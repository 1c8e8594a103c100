// The help window. A panel's Markdown is rendered by Qt (no raw HTML); after
// rendering, images are removed and every link that does not name a panel
// ("panel:811") becomes plain text, and the browser loads no resource at all,
// so nothing outside the library is ever fetched or opened.
#include "help_window.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QKeyEvent>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextListFormat>
#include <QAbstractTextDocumentLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include "help_test.h"

namespace {

constexpr const char* hwUsingTitle = "How to use the help window";
constexpr const char* hwIndexTitle = "Index";
static_assert(long(HELP_PANEL_INDEX) == HELP_SHOWN_INDEX);
constexpr const char* hwUsingBody =
    "This window shows the help of the program, one topic at a time.\n\n"
    "- **Topics.** The list on the left holds every topic by its title. Click one, or move to it "
    "with the arrow keys and press Enter.\n"
    "- **Search.** Type one or more words into the box above the list: only the topics that hold "
    "all of them stay in the list (the last word may be the start of a word). Enter opens the "
    "first topic found; empty the box to see every topic again.\n"
    "- **Links.** Underlined words lead to other topics.\n"
    "- **Back** and **Forward** (Alt+Left and Alt+Right) go through the topics you have read.\n"
    "- **F1** in any window of the program shows the help of the item that has the focus, also "
    "while a dialog or message is open. F1 on a highlighted menu item shows the help of that "
    "command.\n"
    "- **Escape** closes this window. It stays usable while a dialog is open, so you can read, "
    "scroll and close it and go on in the dialog.\n";

// A browser and a document that never load anything: no images, no files,
// no style sheets. (A document whose owner gives nothing would read a local
// file itself.)
class HwBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};
class HwDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

bool hwPanelLink(const QString& href, ULONG* id)
{
    uint16_t v = 0;
    if (!HelpParsePanelLink(href.toStdString(), &v))
        return false;
    if (id)
        *id = v;
    return true;
}

// Removes images and turns links that do not lead to a panel into plain text.
void hwSanitize(QTextDocument* doc)
{
    struct Range {
        int pos, len;
        bool image;
    };
    std::vector<Range> ranges;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            QTextFragment f = it.fragment();
            if (!f.isValid())
                continue;
            QTextCharFormat cf = f.charFormat();
            if (cf.isImageFormat())
                ranges.push_back({f.position(), f.length(), true});
            else if ((cf.isAnchor() || !cf.anchorHref().isEmpty()) && !hwPanelLink(cf.anchorHref(), nullptr))
                ranges.push_back({f.position(), f.length(), false});
        }
    // From the end, so that earlier positions stay valid.
    for (auto r = ranges.rbegin(); r != ranges.rend(); ++r) {
        QTextCursor c(doc);
        c.setPosition(r->pos);
        c.setPosition(r->pos + r->len, QTextCursor::KeepAnchor);
        if (r->image) {
            c.removeSelectedText();
            continue;
        }
        QTextCharFormat plain = c.charFormat();
        plain.setAnchor(false);
        plain.setAnchorHref(QString());
        plain.setAnchorNames({});
        plain.clearForeground();
        plain.setFontUnderline(false);
        c.setCharFormat(plain);
    }
}

// GitHub Markdown (tables, strike-through, task lists) with no raw HTML and
// without its links made of bare addresses (web, www. and e-mail; md4c's
// permissive autolinks): such a link would only be made text again, and a
// panel full of them would cost as many format runs.
constexpr int hwBareAddressLinks = 0x0004 | 0x0008 | 0x0400;
const QTextDocument::MarkdownFeatures hwMarkdownFeatures =
    QTextDocument::MarkdownFeatures(QTextDocument::MarkdownFeature(
        (QTextDocument::MarkdownDialectGitHub & ~hwBareAddressLinks) | QTextDocument::MarkdownNoHTML));

// A panel's Markdown made into a document apart from the browser, inside one
// edit block, then cleaned. Qt lays a shown document out again after every
// change, and outside an edit block each piece the Markdown reader inserts
// lays out the whole paragraph again: a panel took time growing with the
// square of its size. Made so and then set, it is laid out once.
QTextDocument* hwPanelDocument(const QString& body, const QFont& font, QObject* owner)
{
    auto* doc = new HwDocument(owner);
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(font);
    QTextCursor edit(doc);
    edit.beginEditBlock();
    doc->setMarkdown(body, hwMarkdownFeatures);
    hwSanitize(doc);
    edit.endEditBlock();
    return doc;
}

// A topic of the index: its title and panel id.
struct HwEntry {
    QString title;
    ULONG id;
};

// The library's panels by title, alphabetically (case folded; the file's
// order among equal titles).
std::vector<HwEntry> hwTopics(const HelpLibrary& library)
{
    std::vector<HwEntry> topics;
    for (const HelpPanel& p : library.panels)
        topics.push_back({QString::fromUtf8(p.title.data(), qsizetype(p.title.size())), p.id});
    std::stable_sort(topics.begin(), topics.end(), [](const HwEntry& a, const HwEntry& b) {
        return QString::compare(a.title, b.title, Qt::CaseInsensitive) < 0;
    });
    return topics;
}

// The index panel: a list of every topic, each its title as a link to it.
// Written straight into a document (not through Markdown), so a title shows
// as it stands, whatever characters it holds.
QTextDocument* hwIndexDocument(const std::vector<HwEntry>& topics, bool showIds, const QFont& font,
                               const QColor& linkColor, QObject* owner)
{
    auto* doc = new HwDocument(owner);
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(font);
    QTextCursor c(doc);
    c.beginEditBlock();
    QTextListFormat list;
    list.setStyle(QTextListFormat::ListDisc);
    for (size_t i = 0; i < topics.size(); ++i) {
        if (i == 0)
            c.createList(list);
        else
            c.insertBlock(c.blockFormat(), QTextCharFormat());
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref(QStringLiteral("panel:%1").arg(topics[i].id));
        link.setFontUnderline(true);
        link.setForeground(linkColor);
        c.insertText(topics[i].title, link);
        if (showIds)
            c.insertText(QStringLiteral("  [%1]").arg(topics[i].id), QTextCharFormat());
    }
    c.endEditBlock();
    return doc;
}

class HwWindow : public QWidget {
public:
    HwWindow();
    void setSource(const HelpWindowSource& s);
    BOOL showPanel(ULONG panel, bool record);
    void showIndex();
    void bringUp();
    // Lays the panel shown out whole (Qt lays out a long one piece by piece).
    void finishLayout() { browser->document()->documentLayout()->documentSize(); }
    const HelpLibrary* library = nullptr;
    long shown = -1;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void fillIndex();
    void setDocument(QTextDocument* doc);
    void filter(const QString& text);
    void openFirstFound();
    void step(int delta);
    const std::vector<std::string>& wordsOf(size_t index);

    bool showIds = false;
    QLineEdit* search;
    QListWidget* index;
    QLabel* heading;
    HwBrowser* browser;
    QToolButton* back;
    QToolButton* forward;
    std::vector<ULONG> history;
    size_t at = 0;
    std::vector<std::vector<std::string>> words; // per library panel, sorted, made on first search
    QPointer<QWidget> returnTo;                  // the window that was active before
};

HwWindow* hwWindow = nullptr;

HwWindow::HwWindow() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("helpWindow"));
    auto* outer = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    back = new QToolButton(this);
    back->setText(QStringLiteral("Back"));
    back->setObjectName(QStringLiteral("back"));
    back->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    back->setToolTip(QStringLiteral("Back (Alt+Left)"));
    forward = new QToolButton(this);
    forward->setText(QStringLiteral("Forward"));
    forward->setObjectName(QStringLiteral("forward"));
    forward->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    forward->setToolTip(QStringLiteral("Forward (Alt+Right)"));
    heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setTextFormat(Qt::PlainText);
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSizeF(hf.pointSizeF() * 1.3);
    heading->setFont(hf);
    bar->addWidget(back);
    bar->addWidget(forward);
    bar->addSpacing(12);
    bar->addWidget(heading, 1);
    outer->addLayout(bar);

    auto* split = new QSplitter(this);
    auto* left = new QWidget(split);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    search = new QLineEdit(left);
    search->setObjectName(QStringLiteral("search"));
    search->setPlaceholderText(QStringLiteral("Search"));
    search->setClearButtonEnabled(true);
    index = new QListWidget(left);
    index->setObjectName(QStringLiteral("index"));
    leftLayout->addWidget(search);
    leftLayout->addWidget(index, 1);
    browser = new HwBrowser(split);
    browser->setObjectName(QStringLiteral("panel"));
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    browser->installEventFilter(this);
    index->installEventFilter(this);
    split->addWidget(left);
    split->addWidget(browser);
    split->setStretchFactor(1, 3);
    split->setSizes({270, 530});
    outer->addWidget(split, 1);

    QObject::connect(back, &QToolButton::clicked, [this] { step(-1); });
    QObject::connect(forward, &QToolButton::clicked, [this] { step(+1); });
    QObject::connect(browser, &QTextBrowser::anchorClicked, [this](const QUrl& url) {
        ULONG id = 0;
        if (hwPanelLink(url.toString(), &id))
            showPanel(id, true);
    });
    QObject::connect(index, &QListWidget::itemActivated,
                     [this](QListWidgetItem* it) { showPanel(it->data(Qt::UserRole).toUInt(), true); });
    QObject::connect(index, &QListWidget::itemClicked,
                     [this](QListWidgetItem* it) { showPanel(it->data(Qt::UserRole).toUInt(), true); });
    QObject::connect(search, &QLineEdit::textChanged, [this](const QString& t) { filter(t); });
    QObject::connect(search, &QLineEdit::returnPressed, [this] { openFirstFound(); });
    resize(800, 560);
}

void HwWindow::setSource(const HelpWindowSource& s)
{
    setWindowTitle(QString::fromLatin1(s.title.c_str()));
    if (library == s.library && showIds == s.showIds)
        return;
    library = s.library;
    showIds = s.showIds;
    history.clear();
    at = 0;
    words.clear();
    fillIndex();
}

void HwWindow::fillIndex()
{
    index->clear();
    std::vector<HwEntry> entries = hwTopics(*library);
    entries.push_back({QString::fromLatin1(hwUsingTitle), HELP_PANEL_USING});
    for (const HwEntry& e : entries) {
        QString text = e.title;
        if (showIds && e.id != HELP_PANEL_USING)
            text += QStringLiteral("  [%1]").arg(e.id);
        auto* it = new QListWidgetItem(text, index);
        it->setData(Qt::UserRole, uint(e.id));
    }
}

const std::vector<std::string>& HwWindow::wordsOf(size_t i)
{
    if (words.size() != library->panels.size()) {
        words.assign(library->panels.size(), {});
        for (size_t k = 0; k < library->panels.size(); ++k) {
            const HelpPanel& p = library->panels[k];
            std::vector<std::string> w = HelpWords(p.title);
            std::vector<std::string> b = HelpWords(p.body);
            w.insert(w.end(), b.begin(), b.end());
            std::sort(w.begin(), w.end());
            w.erase(std::unique(w.begin(), w.end()), w.end());
            words[k] = std::move(w);
        }
    }
    return words[i];
}

// Whether sorted words hold every word of the query; the last may be the
// start of a word.
bool hwHolds(const std::vector<std::string>& words, const std::vector<std::string>& query)
{
    for (size_t q = 0; q < query.size(); ++q) {
        auto hit = std::lower_bound(words.begin(), words.end(), query[q]);
        bool prefixOk = q + 1 == query.size();
        if (hit == words.end() ||
            !(*hit == query[q] || (prefixOk && hit->compare(0, query[q].size(), query[q]) == 0)))
            return false;
    }
    return true;
}

// Keeps in the index only the panels that hold every word of the query, and
// notes those whose title holds them all.
void HwWindow::filter(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    std::vector<std::string> query = HelpWords(std::string_view(utf8.constData(), size_t(utf8.size())));
    for (int row = 0; row < index->count(); ++row) {
        QListWidgetItem* it = index->item(row);
        ULONG id = it->data(Qt::UserRole).toUInt();
        bool match = true, inTitle = false;
        if (!query.empty()) {
            size_t k = 0;
            while (k < library->panels.size() && library->panels[k].id != id)
                ++k;
            match = k < library->panels.size() && hwHolds(wordsOf(k), query);
            if (match) {
                std::vector<std::string> title = HelpWords(library->panels[k].title);
                std::sort(title.begin(), title.end());
                inTitle = hwHolds(title, query);
            }
        }
        it->setHidden(!match);
        it->setData(Qt::UserRole + 1, inTitle);
    }
}

// Enter in the search box: the first topic whose title holds the words, else
// the first topic found.
void HwWindow::openFirstFound()
{
    int first = -1;
    for (int row = 0; row < index->count(); ++row) {
        QListWidgetItem* it = index->item(row);
        if (it->isHidden())
            continue;
        if (first < 0)
            first = row;
        if (it->data(Qt::UserRole + 1).toBool()) {
            first = row;
            break;
        }
    }
    if (first < 0)
        return;
    index->setCurrentRow(first);
    showPanel(index->item(first)->data(Qt::UserRole).toUInt(), true);
}

void HwWindow::step(int delta)
{
    if (delta < 0 && at > 0)
        showPanel(history[--at], false);
    else if (delta > 0 && at + 1 < history.size())
        showPanel(history[++at], false);
}

BOOL HwWindow::showPanel(ULONG panel, bool record)
{
    QString title, body;
    BOOL found = TRUE;
    if (panel == HELP_PANEL_INDEX) {
        heading->setText(QString::fromLatin1(hwIndexTitle));
        setDocument(hwIndexDocument(library ? hwTopics(*library) : std::vector<HwEntry>(), showIds,
                                    browser->font(), browser->palette().color(QPalette::Link), browser));
    } else if (panel == HELP_PANEL_USING) {
        title = QString::fromLatin1(hwUsingTitle);
        body = QString::fromLatin1(hwUsingBody);
    } else if (const HelpPanel* p = library ? HelpFindPanel(*library, uint16_t(panel)) : nullptr;
               p && panel <= 65535) {
        title = QString::fromUtf8(p->title.data(), qsizetype(p->title.size()));
        body = QString::fromUtf8(p->body.data(), qsizetype(p->body.size()));
    } else {
        title = QStringLiteral("No help available");
        body = QStringLiteral("There is no help for this item in the help library (panel %1).").arg(panel);
        found = FALSE;
    }
    if (panel != HELP_PANEL_INDEX) {
        if (showIds && panel != HELP_PANEL_USING)
            title += QStringLiteral("  [%1]").arg(panel);
        heading->setText(title);
        setDocument(hwPanelDocument(body, browser->font(), browser));
    }
    browser->moveCursor(QTextCursor::Start);
    if (record) {
        if (!history.empty())
            history.resize(at + 1);
        if (history.empty() || history.back() != panel)
            history.push_back(panel);
        at = history.size() - 1;
    }
    back->setEnabled(at > 0);
    forward->setEnabled(at + 1 < history.size());
    shown = long(panel);
    // The list marks the topic shown, or none (the index, a missing panel).
    QSignalBlocker quiet(index);
    index->setCurrentRow(-1);
    for (int row = 0; row < index->count(); ++row)
        if (index->item(row)->data(Qt::UserRole).toUInt() == panel && !index->item(row)->isHidden())
            index->setCurrentRow(row);
    return found;
}

// Shows a document made for the browser (owned by it) and drops the one
// shown: ours here, the browser's own first one by the browser itself.
void HwWindow::setDocument(QTextDocument* doc)
{
    QTextDocument* old = browser->document();
    const bool ours = old != doc && old->parent() == browser;
    browser->setDocument(doc);
    if (ours)
        delete old;
}

void HwWindow::showIndex()
{
    search->clear();
    showPanel(HELP_PANEL_INDEX, true);
    bringUp();
    index->setFocus(Qt::OtherFocusReason);
}

void HwWindow::bringUp()
{
    QWidget* active = QApplication::activeWindow();
    if (active && active != this)
        returnTo = active;
    if (!isVisible()) {
        if (QScreen* s = QApplication::primaryScreen()) {
            QRect r(QPoint(0, 0), size());
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
        }
        QWidget::show();
    }
    raise();
    activateWindow();
    browser->setFocus(Qt::OtherFocusReason);
}

// Escape closes the window, F1 shows its own panel (from any part of it).
void HwWindow::keyPressEvent(QKeyEvent* e)
{
    Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
    if (e->key() == Qt::Key_Escape && m == Qt::NoModifier)
        hide();
    else if (e->key() == Qt::Key_F1 && m == Qt::NoModifier)
        showPanel(HELP_PANEL_USING, true);
    else
        QWidget::keyPressEvent(e);
}

// Text typed in the panel or the index goes to the search box.
bool HwWindow::eventFilter(QObject* obj, QEvent* ev)
{
    if (ev->type() != QEvent::KeyPress || (obj != browser && obj != index))
        return false;
    auto* e = static_cast<QKeyEvent*>(ev);
    Qt::KeyboardModifiers m = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    QString t = e->text();
    if (m != Qt::NoModifier || t.isEmpty() || !t.at(0).isPrint() ||
        (t == QLatin1String(" ") && obj == browser))
        return false; // Space still pages the panel down
    search->setFocus(Qt::ShortcutFocusReason);
    search->insert(t);
    return true;
}

void HwWindow::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // The user goes on where they pressed F1.
    if (returnTo && returnTo->isVisible())
        returnTo->activateWindow();
}

HwWindow* hwFor(const HelpWindowSource& s)
{
    if (!hwWindow)
        hwWindow = new HwWindow;
    hwWindow->setSource(s);
    return hwWindow;
}

} // namespace

BOOL HelpWindowShowPanel(const HelpWindowSource& source, ULONG panel)
{
    if (!source.library || !QApplication::instance())
        return FALSE;
    HwWindow* w = hwFor(source);
    BOOL found = w->showPanel(panel, true);
    w->bringUp();
    return found;
}

void HelpWindowShowIndex(const HelpWindowSource& source)
{
    if (!source.library || !QApplication::instance())
        return;
    hwFor(source)->showIndex();
}

void HelpWindowForget(const HelpLibrary* library)
{
    if (hwWindow && hwWindow->library == library) {
        delete hwWindow;
        hwWindow = nullptr;
    }
}

long HelpShownPanel() { return hwWindow && hwWindow->isVisible() ? hwWindow->shown : -1; }

QWidget* HelpWindowWidget() { return hwWindow; }

void HelpWindowHide()
{
    if (hwWindow)
        hwWindow->hide();
    QCoreApplication::processEvents();
}

void HelpWindowSettle()
{
    QCoreApplication::processEvents();
    if (hwWindow)
        hwWindow->finishLayout();
}
