// WinMessageBox: a small window with the caption in its title bar, the text
// in its body and the buttons and icon of the style, run by the shared modal
// loop. Buttons only post to the box; the box's procedure records the answer.
// A Help button, or F1 in a box that has one, calls the HK_HELP hook with
// HLPM_WINDOW and the box's id.
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include "pm_internal.h"
#include "pm_qt.h"

namespace {

constexpr ULONG pmMbTypeMask = 0x000F, pmMbIconMask = 0x00F0;
constexpr ULONG pmMbYesNoCancel = 0x0005, pmMbCancel = 0x0006, pmMbQuery = 0x0010;
constexpr USHORT pmMbHelpId = 0xFFFE; // internal: the Help button

struct PmButton {
    const char* text;
    USHORT id;
};

std::vector<PmButton> pmButtons(ULONG style)
{
    std::vector<PmButton> b;
    switch (style & pmMbTypeMask) {
    case MB_OKCANCEL:
        b = {{"OK", MBID_OK}, {"Cancel", MBID_CANCEL}};
        break;
    case MB_YESNO:
        b = {{"Yes", MBID_YES}, {"No", MBID_NO}};
        break;
    case pmMbYesNoCancel:
        b = {{"Yes", MBID_YES}, {"No", MBID_NO}, {"Cancel", MBID_CANCEL}};
        break;
    case pmMbCancel:
        b = {{"Cancel", MBID_CANCEL}};
        break;
    default:
        b = {{"OK", MBID_OK}};
        break;
    }
    if (style & MB_HELP)
        b.push_back({"Help", pmMbHelpId});
    return b;
}

// The answer of Escape or the close button: Cancel when there is one, OK
// when it is the only answer, else none (the box stays).
ULONG pmEscapeAnswer(ULONG style)
{
    ULONG answer = 0;
    for (const PmButton& b : pmButtons(style))
        if (b.id == MBID_CANCEL)
            return MBID_CANCEL;
        else if (b.id == MBID_OK)
            answer = MBID_OK;
    return answer;
}

class PmBoxWidget : public QWidget {
public:
    explicit PmBoxWidget(HWND h)
        : QWidget(nullptr,
                  Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
          hwnd(h)
    {
    }
    HWND hwnd;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        WinPostMsg(hwnd, WM_CLOSE, 0, 0);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier)
            WinPostMsg(hwnd, WM_CLOSE, 0, 0);
        else
            QWidget::keyPressEvent(e);
    }
};

// The answer is taken; the box goes at once, even while a modal window
// opened above it still runs (its own loop then ends after that one's).
void pmAnswer(PmWindow* w, ULONG answer)
{
    w->result = answer;
    w->dismissed = true;
    if (w->widget)
        w->widget->hide();
}

MRESULT pmBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM)
{
    PmWindow* w = PmFind(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == pmMbHelpId) {
            if (PFNHELPHOOK hook = PmHelpHook()) {
                RECTL r{0, 0, 0, 0};
                hook(1, HLPM_WINDOW, w->id, 0, &r);
            }
            return 0;
        }
        pmAnswer(w, SHORT1FROMMP(mp1));
        return 0;
    case WM_HELP:
        // F1 in a box with a Help button does what the button does.
        if (w->style & MB_HELP)
            WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(pmMbHelpId), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return 0;
    case WM_CLOSE:
        if (ULONG a = pmEscapeAnswer(w->style))
            pmAnswer(w, a);
        return 0;
    default:
        return 0;
    }
}

QStyle::StandardPixmap pmIconOf(ULONG style, bool* has)
{
    *has = true;
    switch (style & pmMbIconMask) {
    case MB_INFORMATION:
        return QStyle::SP_MessageBoxInformation;
    case MB_ERROR:
        return QStyle::SP_MessageBoxCritical;
    case MB_WARNING:
        return QStyle::SP_MessageBoxWarning;
    case pmMbQuery:
        return QStyle::SP_MessageBoxQuestion;
    default:
        *has = false;
        return QStyle::SP_MessageBoxInformation;
    }
}

void pmBuildBox(PmBoxWidget* box, HWND hwnd, const char* text, const char* caption, ULONG style)
{
    // Qt puts the program's name into an empty title; a blank keeps it empty.
    box->setWindowTitle(*caption ? PmTitleText(caption) : QStringLiteral(" "));
    auto* outer = new QVBoxLayout(box);
    auto* body = new QHBoxLayout;
    bool hasIcon = false;
    QStyle::StandardPixmap sp = pmIconOf(style, &hasIcon);
    if (hasIcon) {
        auto* icon = new QLabel(box);
        int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
        icon->setPixmap(box->style()->standardIcon(sp, nullptr, box).pixmap(size, size));
        body->addWidget(icon, 0, Qt::AlignTop);
    }
    auto* label = new QLabel(PmQText(text), box);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setObjectName("text");
    body->addWidget(label, 1);
    outer->addLayout(body);
    auto* row = new QHBoxLayout;
    row->addStretch();
    bool first = true;
    for (const PmButton& b : pmButtons(style)) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), box);
        button->setAutoDefault(true);
        USHORT id = b.id;
        QObject::connect(button, &QPushButton::clicked, [hwnd, id] {
            WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
        });
        row->addWidget(button);
        if (first)
            button->setFocus();
        first = false;
    }
    row->addStretch();
    outer->addLayout(row);
    // The message is often in the caption alone: keep the whole title readable.
    // Window managers draw titles bold, often in a larger font (a quarter more
    // allowed for), and put up to four buttons of about 40 pixels beside them.
    constexpr int titleButtons = 4 * 40 + 10;           // the buttons and the title's margins
    constexpr int boxWidthMin = 240, boxWidthMax = 900; // never tiny, never wider than a small screen
    QFont titleFont = box->font();
    titleFont.setBold(true);
    int titleText = QFontMetrics(titleFont).horizontalAdvance(box->windowTitle());
    int captionWidth = titleText * 5 / 4 + titleButtons;
    box->setMinimumWidth(std::min(std::max(boxWidthMin, captionWidth), boxWidthMax));
}

} // namespace

QWidget* PmActiveMessageBox()
{
    QWidget* top = nullptr;
    for (PmWindow* w : PmTopLevels())
        if (w->kind == PmKind::MessageBox && !w->dismissed)
            top = w->widget;
    return top;
}

ULONG WinMessageBox(HWND, HWND owner, const char* text, const char* caption, ULONG idWindow, ULONG flStyle)
{
    if (!PmAppReady())
        return MBID_ERROR;
    PmModalStart start;
    start.messageBox = true;
    start.id = idWindow;
    start.caption = caption ? caption : "";
    start.text = text ? text : "";
    start.style = flStyle;
    if (ULONG answer = PmCallModalHook(start))
        return answer;

    HWND hwnd = PmCreateWindow(PmKind::MessageBox, HWND_DESKTOP, owner, idWindow, pmBoxProc);
    PmWindow* w = PmFind(hwnd);
    w->style = flStyle;
    w->text = start.caption;
    auto* box = new PmBoxWidget(hwnd);
    w->widget = box;
    pmBuildBox(box, hwnd, start.text.c_str(), start.caption.c_str(), flStyle);
    box->adjustSize();
    // A box of fixed size: window managers then offer no maximise button.
    box->setFixedSize(box->size());
    PmSetTransient(box, owner);
    QWidget* ownerWidget = PmWidget(owner);
    QRect area =
        ownerWidget && ownerWidget->isVisible() ? ownerWidget->window()->frameGeometry() : PmDesktop();
    QRect r(QPoint(0, 0), box->size());
    r.moveCenter(area.center());
    box->move(PmToQt(PmKeepOnScreen(PmToPm(r))).topLeft());
    box->show();
    PmRaise(box);
    box->activateWindow();

    PmRunModal(hwnd, nullptr);
    return PmEndModal(hwnd, owner, MBID_ERROR);
}
