// The controls of dialog templates (list box, push button, check box, radio
// button, entry field, static text, group box) and their messages. User input
// on a control only posts WM_COMMAND or WM_CONTROL to its dialog, so no
// procedure ever runs inside a Qt input handler.
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>
#include <cstring>
#include "codepage.h"
#include "pm_internal.h"

namespace {

// PmCreateControl turns one template item into a registered window with a Qt widget, and
// PmControlProc later answers messages by testing which kind of widget the window holds. In the
// other direction the widgets' signals become posted messages to the owner, which is the dialog.
// List entries, selections, check marks and typed text live in the Qt widgets, while PmWindow
// keeps the style, class and group that decide how a message is handled. The window must be
// registered before its widget is made, because the widget code finds it through its handle.
constexpr ULONG pmButtonTypeMask = 0x000F;
// Tells a bad index apart from an entry with empty text, whose length is 0.
constexpr SHORT pmLitError = -3;
constexpr int pmDefaultTextLimit = 32; // an entry field's limit until EM_SETTEXTLIMIT

class PmListWidget : public QListWidget {
public:
    PmListWidget(HWND h, QWidget* parent) : QListWidget(parent), hwnd(h) {}
    HWND hwnd;

protected:
    // In a single-selection list the cursor is the selection, as on PM: the
    // entry the keyboard stands on is the one Enter acts on.
    void selectCurrent()
    {
        // A multiple-selection list is left alone, since its cursor may stand on an entry that is
        // not selected. Selecting here raises itemSelectionChanged, so the owner also gets
        // LN_SELECT.
        if (selectionMode() == QAbstractItemView::SingleSelection && currentItem() &&
            !currentItem()->isSelected())
            setCurrentItem(currentItem(), QItemSelectionModel::ClearAndSelect);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        // Qt's own handler runs first because it may give a list without a cursor its first
        // current item, which selectCurrent then selects.
        QListWidget::focusInEvent(e);
        selectCurrent();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentItem()) {
            // Selecting before posting puts a resulting LN_SELECT ahead of LN_ENTER.
            selectCurrent();
            PmWindow* w = PmFind(hwnd);
            if (w)
                WinPostMsg(w->owner, WM_CONTROL, MPFROM2SHORT(w->id, LN_ENTER), MPFROMHWND(hwnd));
            // An accepted key goes no further. Otherwise Enter could reach the dialog as well,
            // whose key handler presses the default push button.
            e->accept();
            return;
        }
        QListWidget::keyPressEvent(e);
    }
};

// A group box drawn as PM draws one: the frame's top line runs through the
// middle of the title, so frame and title stay inside the template's
// rectangle and clear of controls placed just below its top.
class PmGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QFontMetrics fm(font());
        p.setPen(palette().color(QPalette::Mid));
        // The one-pixel pen draws a rectangle one pixel wider and taller than given, hence the -1
        // on the right and bottom. With a font height of 16 the top line lies at y = 8.
        p.drawRect(rect().adjusted(0, fm.height() / 2, -1, -1));
        QRect label(6, 0, fm.horizontalAdvance(title()) + 6, fm.height());
        // Wipes the stretch of frame line behind the title, so it must come after drawRect and
        // before drawText. The 6 extra pixels of width leave 3 on either side of the centred text.
        p.fillRect(label, palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(label, Qt::AlignCenter, title());
    }
};

// Program texts are single bytes (Windows-1252): a character that has no byte
// is refused as it is typed, rather than stored as "?".
class PmByteTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& text, int&) const override
    {
        // Invalid, unlike Intermediate, makes the entry field drop the edit and keep its previous
        // text. An empty text passes, so a field can be cleared.
        for (QChar c : text)
            if (CharToCp1252(c.unicode()) < 0)
                return Invalid;
        return Acceptable;
    }
};

// Packs the control's id and the notification code into the first parameter and the handle into
// the second. The lookup happens when the signal arrives, so a notification from a control that is
// no longer registered is dropped.
void pmNotify(HWND hwnd, USHORT code)
{
    if (PmWindow* w = PmFind(hwnd))
        WinPostMsg(w->owner, WM_CONTROL, MPFROM2SHORT(w->id, code), MPFROMHWND(hwnd));
}

// The low four bits hold one number, not separate flags, so kinds must be compared by value.
ULONG pmButtonType(const PmWindow* w) { return w->style & pmButtonTypeMask; }

bool pmIsRadio(const PmWindow* w)
{
    return w->controlClass == WC_BUTTON &&
           (pmButtonType(w) == BS_RADIOBUTTON || pmButtonType(w) == BS_AUTORADIOBUTTON);
}

// Checks one radio button and clears the others of its group.
void pmCheckRadio(PmWindow* w)
{
    // Siblings with the same group number belong together. The dialog raises the number at each
    // WS_GROUP item: with that style on the first and fourth items, items one to three are group 1
    // and the fourth starts group 2. setChecked does not emit clicked, so no BN_CLICKED is posted
    // for the buttons changed here.
    for (PmWindow* other : PmChildren(w->parent))
        if (other != w && other->group == w->group && pmIsRadio(other))
            if (auto* b = qobject_cast<QAbstractButton*>(other->widget.data()))
                b->setChecked(false);
    if (auto* b = qobject_cast<QAbstractButton*>(w->widget.data()))
        b->setChecked(true);
}

// A click on a check box or radio button: the automatic kinds change their
// state as PM's do, the others keep it for the program to set.
void pmButtonClicked(HWND hwnd, bool checkedNow)
{
    PmWindow* w = PmFind(hwnd);
    if (!w)
        return;
    auto* b = qobject_cast<QAbstractButton*>(w->widget.data());
    ULONG type = pmButtonType(w);
    // Qt has already toggled the button when this runs. A second click on a checked automatic
    // radio button has therefore unchecked it, and pmCheckRadio checks it again. For the
    // non-automatic kinds the toggle is undone, and an automatic check box keeps it.
    if (type == BS_AUTORADIOBUTTON)
        pmCheckRadio(w);
    else if (type == BS_RADIOBUTTON || type == BS_CHECKBOX)
        b->setChecked(!checkedNow);
    pmNotify(hwnd, BN_CLICKED);
}

QWidget* pmMakeButton(HWND hwnd, const DLGITEMDEF& item, QWidget* parent)
{
    ULONG type = item.style & pmButtonTypeMask;
    QAbstractButton* b = nullptr;
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) {
        b = new QCheckBox(PmMnemonic(item.text), parent);
    } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
        b = new QRadioButton(PmMnemonic(item.text), parent);
        b->setAutoExclusive(false); // groups are the template's, kept by pmCheckRadio
    } else {
        auto* p = new QPushButton(PmMnemonic(item.text), parent);
        p->setAutoDefault(true); // Enter presses the focused push button
        // Relies on PmCreateControl having registered the window already. The handler below copies
        // owner and id, so it needs no lookup when the button is pressed.
        HWND owner = PmFind(hwnd)->owner;
        USHORT id = USHORT(item.id);
        QObject::connect(p, &QPushButton::clicked, [owner, id] {
            WinPostMsg(owner, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
        });
        return p;
    }
    // Connected to clicked rather than toggled, so a BM_SETCHECK from the program does not report
    // itself as a click.
    QObject::connect(b, &QAbstractButton::clicked, [hwnd](bool checked) { pmButtonClicked(hwnd, checked); });
    return b;
}

QWidget* pmMakeList(HWND hwnd, const DLGITEMDEF& item, QWidget* parent)
{
    auto* l = new PmListWidget(hwnd, parent);
    l->setUniformItemSizes(true); // one line each: laying out 100,000 entries stays cheap
    l->setSelectionMode((item.style & LS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                                      : QAbstractItemView::SingleSelection);
    QObject::connect(l, &QListWidget::itemDoubleClicked,
                     [hwnd](QListWidgetItem*) { pmNotify(hwnd, LN_ENTER); });
    // This also fires when LM_SELECTITEM changes the selection, so a program gets LN_SELECT for
    // its own changes too.
    QObject::connect(l, &QListWidget::itemSelectionChanged, [hwnd] { pmNotify(hwnd, LN_SELECT); });
    return l;
}

QWidget* pmMakeEntry(HWND hwnd, const DLGITEMDEF& item, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    // Set before the text, so a longer template text is cut as well: of 40 characters the first 32
    // remain.
    e->setMaxLength(pmDefaultTextLimit);
    e->setValidator(new PmByteTextValidator(e));
    e->setFrame((item.style & ES_MARGIN) != 0);
    e->setText(PmQText(item.text));
    // Connected after setText, so the initial text posts no EN_CHANGE.
    QObject::connect(e, &QLineEdit::textChanged, [hwnd] { pmNotify(hwnd, EN_CHANGE); });
    return e;
}

QWidget* pmMakeStatic(const DLGITEMDEF& item, QWidget* parent)
{
    if (item.style & SS_GROUPBOX)
        return new PmGroupBox(PmQText(item.text), parent);
    // A mnemonic shows once the dialog gives the label its buddy.
    auto* l = new QLabel((item.style & DT_MNEMONIC) ? PmMnemonic(item.text) : PmQText(item.text), parent);
    // Without this QLabel guesses the format, and a text that looks like HTML would be shown as
    // markup.
    l->setTextFormat(Qt::PlainText);
    Qt::Alignment a = (item.style & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    a |= (item.style & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
    l->setAlignment(a);
    l->setWordWrap((item.style & DT_WORDBREAK) != 0);
    return l;
}

MRESULT pmListProc(QListWidget* l, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    int count = l->count();
    // Read as a signed number, because special positions such as LIT_NONE share this parameter
    // with real indexes.
    SHORT index = SHORT(SHORT1FROMMP(mp1));
    bool valid = index >= 0 && index < count;
    switch (msg) {
    case LM_QUERYITEMCOUNT:
        return MRFROMLONG(count);
    case LM_INSERTITEM: {
        // A negative index or one past the end appends: with 3 entries, both -1 and 5 insert at 3.
        // The answer is the position actually used.
        int at = (index < 0 || index > count) ? count : index;
        l->insertItem(at, PmQText(static_cast<const char*>(PVOIDFROMMP(mp2))));
        return MRFROMLONG(at);
    }
    case LM_DELETEITEM:
        // takeItem hands the entry over to the caller, so it must be deleted here. A bad index
        // removes nothing and still returns the count.
        if (valid)
            delete l->takeItem(index);
        return MRFROMLONG(l->count());
    case LM_DELETEALL:
        l->clear();
        return MRFROMLONG(TRUE);
    case LM_SELECTITEM:
        if (index == LIT_NONE && !mp2) {
            l->clearSelection();
            return MRFROMLONG(TRUE);
        }
        if (!valid)
            return MRFROMLONG(FALSE);
        // Moves the keyboard cursor along with the selection. In a multiple-selection list the
        // entry's mark changes and the cursor stays where it is.
        if (mp2 && l->selectionMode() == QAbstractItemView::SingleSelection)
            l->setCurrentRow(index);
        l->item(index)->setSelected(mp2 != nullptr);
        return MRFROMLONG(TRUE);
    case LM_QUERYSELECTION:
        // The search starts behind the given index, so a program walks the selection by passing
        // back the last answer. With entries 1 and 4 selected, LIT_FIRST gives 1, then 1 gives 4,
        // and 4 gives LIT_NONE.
        for (int i = (index == LIT_FIRST) ? 0 : index + 1; i >= 0 && i < count; ++i)
            if (l->item(i)->isSelected())
                return MRFROMSHORT(i);
        return MRFROMSHORT(LIT_NONE);
    case LM_QUERYITEMTEXTLENGTH:
        if (!valid)
            return MRFROMSHORT(pmLitError);
        return MRFROMLONG(LONG(PmCText(l->item(index)->text()).size()));
    case LM_QUERYITEMTEXT: {
        USHORT cch = SHORT2FROMMP(mp1);
        char* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
        // A size of 0 must stop here: cch - 1 below would be -1 and turn into a huge size_t.
        if (!buffer || cch == 0)
            return 0;
        // Ended before the index is checked, so a bad index leaves the caller an empty string.
        buffer[0] = 0;
        if (!valid)
            return 0;
        std::string t = PmCText(l->item(index)->text());
        // The size includes the closing zero byte: with cch 5, "Window" is stored as "Wind" and 4
        // is returned.
        size_t n = std::min(t.size(), size_t(cch - 1));
        std::memcpy(buffer, t.data(), n);
        buffer[n] = 0;
        return MRFROMLONG(LONG(n));
    }
    case LM_SETITEMTEXT:
        if (!valid)
            return MRFROMLONG(FALSE);
        l->item(index)->setText(PmQText(static_cast<const char*>(PVOIDFROMMP(mp2))));
        return MRFROMLONG(TRUE);
    default:
        return 0;
    }
}

MRESULT pmButtonProc(PmWindow* w, ULONG msg, MPARAM mp1)
{
    auto* b = qobject_cast<QAbstractButton*>(w->widget.data());
    if (!b)
        return 0;
    bool checkable = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
    switch (msg) {
    case BM_QUERYCHECK:
        return MRFROMSHORT(checkable && b->isChecked() ? 1 : 0);
    case BM_SETCHECK: {
        // Read before the change, since BM_SETCHECK answers with the previous state.
        SHORT was = checkable && b->isChecked() ? 1 : 0;
        if (!checkable)
            return 0;
        // Only checking involves the group. Unchecking touches this button alone and may leave the
        // group with none checked.
        if (SHORT1FROMMP(mp1) && pmButtonType(w) == BS_AUTORADIOBUTTON)
            pmCheckRadio(w);
        else
            b->setChecked(SHORT1FROMMP(mp1) != 0);
        return MRFROMSHORT(was);
    }
    case BM_CLICK:
        // Takes the same path as a user's click, including the state change and the posted
        // message. Qt ignores it on a disabled button.
        b->click();
        return 0;
    default:
        return 0;
    }
}

} // namespace

HWND PmCreateControl(HWND dialog, const DLGITEMDEF& item, QWidget* parent, int group)
{
    HWND hwnd = PmCreateWindow(PmKind::Control, dialog, dialog, item.id, PmControlProc);
    PmWindow* w = PmFind(hwnd);
    w->controlClass = item.controlClass;
    w->style = item.style;
    // A std::string must not be built from a null pointer, so an item without text gets an empty
    // one.
    w->text = item.text ? item.text : "";
    w->group = group;
    QWidget* widget = nullptr;
    switch (item.controlClass) {
    case WC_BUTTON:
        widget = pmMakeButton(hwnd, item, parent);
        break;
    case WC_LISTBOX:
        widget = pmMakeList(hwnd, item, parent);
        break;
    case WC_ENTRYFIELD:
        widget = pmMakeEntry(hwnd, item, parent);
        break;
    case WC_STATIC:
        widget = pmMakeStatic(item, parent);
        break;
    // An unknown class still gets a plain widget, so the code below and the dialog's layout have
    // something to work on.
    default:
        widget = new QWidget(parent);
        break;
    }
    w->widget = widget;
    bool input = item.controlClass == WC_BUTTON || item.controlClass == WC_LISTBOX ||
                 item.controlClass == WC_ENTRYFIELD;
    // Without WS_TABSTOP a control takes the focus by mouse but Tab skips it. NoFocus on the
    // others also matters to pmSetBuddies, which passes over them when it looks for a label's
    // control.
    widget->setFocusPolicy(!input                      ? Qt::NoFocus
                           : (item.style & WS_TABSTOP) ? Qt::StrongFocus
                                                       : Qt::ClickFocus);
    if (item.style & WS_DISABLED)
        widget->setEnabled(false);
    PmApplyColors(widget, item.foreground, item.background);
    return hwnd;
}

void PmApplyColors(QWidget* w, LONG foreground, LONG background)
{
    // Starts from the widget's current palette, so a negative colour leaves its roles as they
    // were. Other values are read as 0xRRGGBB: 0xFF0000 is red.
    QPalette pal = w->palette();
    if (foreground >= 0) {
        QColor c = QColor(QRgb(ULONG(foreground) & 0xFFFFFF));
        pal.setColor(QPalette::WindowText, c);
        pal.setColor(QPalette::ButtonText, c);
        pal.setColor(QPalette::Text, c);
    }
    if (background >= 0) {
        QColor c = QColor(QRgb(ULONG(background) & 0xFFFFFF));
        pal.setColor(QPalette::Window, c);
        if (!w->isWindow())
            pal.setColor(QPalette::Button, c); // a dialog's colour leaves its buttons alone
        w->setAutoFillBackground(true);
    }
    w->setPalette(pal);
}

std::string PmControlText(const PmWindow* w)
{
    // The user edits the widget, not w->text, so an entry field's text must come from Qt.
    if (auto* e = qobject_cast<QLineEdit*>(w->widget.data()))
        return PmCText(e->text());
    return w->text;
}

void PmControlSetText(PmWindow* w)
{
    // The caller must have stored the new text in w->text first. On an entry field a changed text
    // also posts EN_CHANGE.
    QWidget* wd = w->widget;
    if (auto* e = qobject_cast<QLineEdit*>(wd))
        e->setText(PmQText(w->text.c_str()));
    else if (auto* b = qobject_cast<QAbstractButton*>(wd))
        b->setText(PmMnemonic(w->text.c_str()));
    else if (auto* g = qobject_cast<QGroupBox*>(wd))
        g->setTitle(PmQText(w->text.c_str()));
    else if (auto* l = qobject_cast<QLabel*>(wd))
        l->setText(PmQText(w->text.c_str()));
    else if (wd)
        wd->setAccessibleName(PmQText(w->text.c_str())); // a window of the program's own class
}

MRESULT PmControlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    PmWindow* w = PmFind(hwnd);
    if (!w || !w->widget)
        return 0;
    if (auto* l = qobject_cast<QListWidget*>(w->widget.data()))
        return pmListProc(l, msg, mp1, mp2);
    if (auto* e = qobject_cast<QLineEdit*>(w->widget.data())) {
        if (msg == EM_SETTEXTLIMIT) {
            // The parameter can reach 65535, so 40000 becomes 32767. Qt cuts text that is already
            // longer than the new limit.
            e->setMaxLength(std::min(int(SHORT1FROMMP(mp1)), 32767));
            return MRFROMLONG(TRUE);
        }
        return 0;
    }
    if (w->controlClass == WC_BUTTON)
        return pmButtonProc(w, msg, mp1);
    return 0;
}
