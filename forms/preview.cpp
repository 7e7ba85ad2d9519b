/*
 * Shows a prepared report page by page in a dialog, with zoom, paging, keyboard control and
 * printing. Execute binds a document, sizes the window and runs it; bind sets doc_, page_ and the
 * zoom, and FormShow applies the initial zoom once the window has its size. The page view draws
 * from doc_, page_ and scale_, so applyZoom has to resize it after a change of scale, while
 * gotoPage only repaints it. Keys from the page field, the zoom list and the window itself meet in
 * NumEdit1KeyDown.
 */
#include "forms/preview.h"
#include "platform/report/report.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvo {

namespace {
constexpr int kSpace = 30;      // around the page, in screen pixels
constexpr int kIncrement = 8;   // one step of the scroll bars
}

// The page on its shadow-coloured ground.
class TF_Preview::PageView : public QWidget {
public:
    explicit PageView(TF_Preview& owner) : owner_(owner) {}
    // Makes the widget as large as the scaled paper plus the border on each side: paper of 800 by
    // 1100 units at scale 0.5 gives 460 by 610 pixels. The scroll area takes its ranges from this
    // fixed size, so this must run whenever scale_ or the document changes.
    void relayout()
    {
        const report::Document* d = owner_.doc_;
        const QSizeF s = d ? d->paperUnits() * owner_.scale_ : QSizeF();
        setFixedSize(int(s.width()) + 2 * kSpace, int(s.height()) + 2 * kSpace);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Shadow));
        const report::Document* d = owner_.doc_;
        if (!d || d->pageCount() == 0)
            return;
        // The page is what remains of the widget inside the border, which matches the size set in
        // relayout. The painter's origin then moves to its corner, so paintPage draws from 0,0.
        const QRectF page(kSpace, kSpace, width() - 2 * kSpace, height() - 2 * kSpace);
        p.fillRect(page, palette().color(QPalette::Base));
        p.translate(page.topLeft());
        d->paintPage(p, owner_.page_, owner_.scale_);
    }

private:
    // The view is a child of the dialog's scroll area, so the owner outlives it in use; the view
    // keeps no page or scale of its own.
    TF_Preview& owner_;
};

TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Visualização"));
    setObjectName(QStringLiteral("F_Preview"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* toolbar = new QFrame(this);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    toolbar->setFixedHeight(55);
    toolbar->setFrameShape(QFrame::StyledPanel);
    auto* tb = new QHBoxLayout(toolbar);
    tb->setContentsMargins(2, 2, 2, 2);
    // Captures the constructor's locals by reference, so it may be used only within the
    // constructor.
    auto bigButton = [&](const QString& name, const QString& caption, const QString& hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(toolbar);
        b->setObjectName(name);
        b->setText(caption);
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);   // a speed button: the keys stay with the page
        b->setFixedSize(65, 50);
        tb->addWidget(b);
        return b;
    };
    B_Sair = bigButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                       QStyle::SP_DialogCloseButton);
    B_Imprime = bigButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"),
                          QStyle::SP_FileDialogDetailedView);
    auto* divider = new QFrame(toolbar);
    divider->setObjectName(QStringLiteral("ToolButton7"));
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedWidth(8);
    tb->addWidget(divider);

    auto* panel2 = new QFrame(toolbar);
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* p2 = new QVBoxLayout(panel2);
    p2->setContentsMargins(4, 1, 4, 1);
    p2->setSpacing(1);
    auto* label2 = new QLabel(QStringLiteral("Paginação"), panel2);
    label2->setObjectName(QStringLiteral("Label2"));
    p2->addWidget(label2);
    auto* paging = new QHBoxLayout;
    p2->addLayout(paging);
    auto pageButton = [&](const QString& name, const QString& hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(panel2);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        paging->addWidget(b);
        return b;
    };
    SpeedButton3 = pageButton(QStringLiteral("SpeedButton3"), QStringLiteral("Primeira página"), QStyle::SP_MediaSkipBackward);
    SpeedButton4 = pageButton(QStringLiteral("SpeedButton4"), QStringLiteral("Página anterior"), QStyle::SP_MediaSeekBackward);
    NumEdit1 = new QLineEdit(QStringLiteral("1"), panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setAlignment(Qt::AlignCenter);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    // The validator limits what can be typed to whole numbers; 0 and numbers past the last page
    // get through and are clamped in gotoPage.
    NumEdit1->setValidator(new QIntValidator(0, 999999, NumEdit1));
    NumEdit1->setFixedWidth(60);
    paging->addWidget(NumEdit1);
    SpeedButton5 = pageButton(QStringLiteral("SpeedButton5"), QStringLiteral("Próxima página"), QStyle::SP_MediaSeekForward);
    SpeedButton6 = pageButton(QStringLiteral("SpeedButton6"), QStringLiteral("Última página"), QStyle::SP_MediaSkipForward);
    panel2->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    tb->addWidget(panel2);

    auto* panel3 = new QFrame(toolbar);
    panel3->setObjectName(QStringLiteral("Panel3"));
    panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* p3 = new QVBoxLayout(panel3);
    p3->setContentsMargins(4, 1, 4, 1);
    p3->setSpacing(1);
    auto* label3 = new QLabel(QStringLiteral("Zoom"), panel3);
    label3->setObjectName(QStringLiteral("Label3"));
    p3->addWidget(label3);
    ComboZoom = new QComboBox(panel3);
    ComboZoom->setObjectName(QStringLiteral("ComboZoom"));
    ComboZoom->setToolTip(QStringLiteral("Zoom"));
    // The order is fixed: the index is compared with PageWidth and WholePage and also selects the
    // entry of percent in applyZoom. A new entry needs its place in both.
    ComboZoom->addItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"), QStringLiteral("Tamanho Normal"),
                         QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
                         QStringLiteral("100%"), QStringLiteral("150%")});
    p3->addWidget(ComboZoom);
    panel3->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    tb->addWidget(panel3);
    tb->addStretch();
    root->addWidget(toolbar);

    ppViewer1 = new QScrollArea(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setAlignment(Qt::AlignCenter);
    ppViewer1->setBackgroundRole(QPalette::Shadow);
    ppViewer1->setFocusPolicy(Qt::NoFocus);
    view_ = new PageView(*this);
    ppViewer1->setWidget(view_);
    ppViewer1->verticalScrollBar()->setSingleStep(kIncrement);
    ppViewer1->horizontalScrollBar()->setSingleStep(kIncrement);
    root->addWidget(ppViewer1, 1);

    auto* panel1 = new QFrame(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* p1 = new QHBoxLayout(panel1);
    p1->setContentsMargins(4, 2, 4, 2);
    L_Status = new QLabel(QStringLiteral("..."), panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    p1->addWidget(L_Status);
    root->addWidget(panel1);

    // Adding the action to the window gives it both its shortcut and, through ActionsContextMenu,
    // its place in the context menu. The menu therefore follows the order of these calls,
    // separators included.
    auto action = [&](const QString& name, const QString& caption, const QKeySequence& key) {
        auto* a = new QAction(caption, this);
        a->setObjectName(name);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    Imprime1 = action(QStringLiteral("Imprime1"), QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    auto* sep1 = new QAction(this);
    sep1->setSeparator(true);
    addAction(sep1);
    Irparapgina1 = action(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = action(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    auto* sep2 = new QAction(this);
    sep2->setSeparator(true);
    addAction(sep2);
    Sair1 = action(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
    setContextMenuPolicy(Qt::ActionsContextMenu);   // PopupMenu1

    connect(B_Sair, &QToolButton::clicked, this, &TF_Preview::B_SairClick);
    connect(B_Imprime, &QToolButton::clicked, this, &TF_Preview::B_ImprimeClick);
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { gotoPage(1); });
    // No button checks its limits: gotoPage clamps, so going back from page 1 stays on page 1.
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { gotoPage(currentPage() - 1); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { gotoPage(currentPage() + 1); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { gotoPage(pageCount()); });
    // The action goes through the button's click, so a disabled button would also block the menu
    // entry and the shortcut.
    connect(Imprime1, &QAction::triggered, B_Imprime, &QToolButton::click);
    connect(Sair1, &QAction::triggered, B_Sair, &QToolButton::click);
    connect(Irparapgina1, &QAction::triggered, this, [this] { NumEdit1->setFocus(Qt::ShortcutFocusReason); });
    connect(Zoom1, &QAction::triggered, this, [this] { ComboZoom->setFocus(Qt::ShortcutFocusReason); });
    // activated comes from the user's choice and not from setCurrentIndex, which is why FormShow
    // calls applyZoom itself.
    connect(ComboZoom, &QComboBox::activated, this, &TF_Preview::ComboZoomChange);
    NumEdit1->installEventFilter(this);
    ComboZoom->installEventFilter(this);
}

TF_Preview::~TF_Preview() = default;

int TF_Preview::pageCount() const { return doc_ ? doc_->pageCount() : 0; }

void TF_Preview::bind(report::Report& report, Zoom initialZoom)
{
    // The prepared document is kept in the dialog because doc_ is only a pointer; binding the
    // report again replaces it.
    owned_ = report.prepare();
    bind(owned_, initialZoom);
}

void TF_Preview::bind(const report::Document& document, Zoom initialZoom)
{
    // Only the address is kept, so a document passed in by the caller must live as long as the
    // dialog may show or print it.
    doc_ = &document;
    // Just remembered here; the zoom list receives it in FormShow. Until then applyZoom works with
    // the list's present entry.
    initialZoom_ = initialZoom;
    // Counts from 0, while gotoPage and the page field count from 1.
    page_ = 0;
    applyZoom();
    ppViewer1PageChange();
}

namespace {
// Maximised; where no window manager maximises it, the window itself takes the available screen,
// so that a page shows at its width and not in a strip.
void maximiza(QDialog& w)
{
    // The geometry is set before the maximised state, so it also holds where that state has no
    // effect.
    if (const QScreen* tela = w.screen() ? w.screen() : QGuiApplication::primaryScreen())
        w.setGeometry(tela->availableGeometry());
    w.setWindowState(w.windowState() | Qt::WindowMaximized);
}
} // namespace

int TF_Preview::Execute(report::Report& report, Zoom initialZoom)
{
    bind(report, initialZoom);
    maximiza(*this);
    return exec();
}

int TF_Preview::Execute(const report::Document& document, Zoom initialZoom)
{
    bind(document, initialZoom);
    maximiza(*this);
    return exec();
}

void TF_Preview::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, such as when a minimised window
    // returns. They are passed over so that the user's zoom is not put back to the initial one.
    if (!e->spontaneous())
        FormShow();
}

void TF_Preview::FormShow()
{
    Executed = false;
    ComboZoom->setCurrentIndex(initialZoom_);
    applyZoom();
    // The keys of the page field work from the start, without a click.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::keyPressEvent(QKeyEvent* e)
{
    // A key that no control took (the focus on the window itself) acts as in the page field.
    if (NumEdit1KeyDown(e->key(), e->modifiers())) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TF_Preview::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Only these two zooms depend on the window's size; the fixed percentages keep their scale.
    const int z = ComboZoom->currentIndex();
    if (z == PageWidth || z == WholePage)
        applyZoom();
}

void TF_Preview::B_SairClick() { reject(); }

void TF_Preview::B_ImprimeClick()
{
    // Without pages there is nothing to print, and the range 1 to pageCount below would be
    // inverted.
    if (!doc_ || doc_->pageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc_->title);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, doc_->pageCount());
    if (dialog.exec() == QDialog::Accepted)
        doc_->print(printer);
}

void TF_Preview::ComboZoomChange()
{
    applyZoom();
    // Puts the focus back on the page field, so that Up and Down scroll the page again instead of
    // changing the zoom.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::applyZoom()
{
    if (!doc_)
        return;
    // Indexed like ComboZoom: entry 4 is 25, a scale of 0.25. The first two are placeholders,
    // since the fitting zooms are worked out from the window.
    static const double percent[] = {0, 0, 100, 10, 25, 50, 75, 100, 150};
    // With no entry selected the page is fitted to the width, which also keeps -1 from being used
    // as an index.
    const int z = ComboZoom->currentIndex() < 0 ? int(PageWidth) : ComboZoom->currentIndex();
    const QSizeF paper = doc_->paperUnits();
    // This is the viewport's size as if no scroll bar were shown, so the result does not change
    // with bars that the zoom itself makes appear or vanish.
    const QSize area = ppViewer1->maximumViewportSize();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // For a viewport 876 wide, a bar of 16 and paper 800 units wide, the scale is (876 - 16 - 60)
    // / 800 = 1. The floor of 0.05 keeps it positive when the window is narrower than the borders.
    if (z == PageWidth) {
        // The page is taller than wide at this zoom in nearly every case: leave room for the vertical bar.
        scale_ = std::max(0.05, (area.width() - bar - 2.0 * kSpace) / paper.width());
    } else if (z == WholePage) {
        // The tighter direction decides: a viewport of 860 by 660 and paper of 800 by 1000 units
        // give the smaller of 1 and 0.6, so 0.6.
        scale_ = std::max(0.05, std::min((area.width() - 2.0 * kSpace) / paper.width(),
                                         (area.height() - 2.0 * kSpace) / paper.height()));
    } else {
        scale_ = percent[z] / 100.0;
    }
    view_->relayout();
}

void TF_Preview::gotoPage(int page)
{
    // Must come before the clamp, whose upper bound would otherwise lie below its lower one.
    if (pageCount() == 0)
        return;
    // Of 5 pages, a request for 9 shows page 5 with page_ at 4, and a request for 0 shows page 1.
    page_ = std::clamp(page, 1, pageCount()) - 1;
    view_->update();
    // Writes the number really shown back into the field, so a clamped entry does not remain
    // there.
    ppViewer1PageChange();
}

void TF_Preview::ppViewer1PageChange()
{
    NumEdit1->setText(QString::number(currentPage()));
    ppViewer1StatusChange(pageCount() == 0 ? QStringLiteral("Nenhuma página")
                                           : QStringLiteral("Página %1 de %2").arg(currentPage()).arg(pageCount()));
}

void TF_Preview::ppViewer1StatusChange(const QString& text) { L_Status->setText(text); }

void TF_Preview::NumEdit1Enter()
{
    // The report is prepared whole before it shows, so every page number is already known.
    if (!Executed)
        Executed = true;
}

// Serves both the Enter key and the loss of focus. Text that is no number, an empty field
// included, is replaced by the current page's number.
void TF_Preview::NumEdit1Exit()
{
    bool ok = false;
    const int n = NumEdit1->text().trimmed().toInt(&ok);
    if (ok)
        gotoPage(n);
    else
        ppViewer1PageChange();
}

// Returns true when the key was used up, even if nothing could move, and false when the control
// with the focus should handle it, as with digits typed into the page field.
bool TF_Preview::NumEdit1KeyDown(int key, Qt::KeyboardModifiers mods)
{
    QScrollBar* v = ppViewer1->verticalScrollBar();
    QScrollBar* h = ppViewer1->horizontalScrollBar();
    // The keypad flag is masked out, so Ctrl with Home or End on the numeric keypad counts as
    // well; Ctrl together with Shift does not.
    const bool ctrlAlone = (mods & ~Qt::KeypadModifier) == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit();
        return true;
    case Qt::Key_PageUp:
        // Scrolls up within the page by ten steps, 80 pixels, and turns back only from the top
        // edge. The previous page then opens at its bottom, so reading backwards continues without
        // a gap.
        if (v->value() > v->minimum()) {
            v->setValue(v->value() - 10 * v->singleStep());
        } else if (currentPage() > 1) {
            gotoPage(currentPage() - 1);
            v->setValue(v->maximum());
        }
        return true;
    case Qt::Key_PageDown:
        // The mirror of Page Up: the next page opens at its top once the bottom is reached. A page
        // that fits whole has equal minimum and maximum, so each press turns the page.
        if (v->value() >= v->maximum()) {
            if (currentPage() < pageCount()) {
                gotoPage(currentPage() + 1);
                v->setValue(v->minimum());
            }
        } else {
            v->setValue(v->value() + 10 * v->singleStep());
        }
        return true;
    case Qt::Key_End:
        if (ctrlAlone) gotoPage(pageCount());
        else v->setValue(v->maximum());
        return true;
    case Qt::Key_Home:
        if (ctrlAlone) gotoPage(1);
        else v->setValue(v->minimum());
        return true;
    // The arrows move the page and not the caret, even while the page field has the focus; the
    // scroll bar keeps the value within its range.
    case Qt::Key_Left: h->setValue(h->value() - h->singleStep()); return true;
    case Qt::Key_Right: h->setValue(h->value() + h->singleStep()); return true;
    case Qt::Key_Up: v->setValue(v->value() - v->singleStep()); return true;
    case Qt::Key_Down: v->setValue(v->value() + v->singleStep()); return true;
    default:
        return false;
    }
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* e)
{
    // The window's shortcuts (Ctrl+Z above all, which an edit would take as its undo) win over the
    // control that has the focus.
    if ((watched == NumEdit1 || watched == ComboZoom) && e->type() == QEvent::ShortcutOverride) {
        // Ending the event here keeps the edit or the list from accepting it, so Qt goes on to
        // match the key against the window's shortcuts.
        const QKeySequence typed(static_cast<QKeyEvent*>(e)->keyCombination());
        for (QAction* a : {Imprime1, Irparapgina1, Zoom1, Sair1})
            if (a->shortcut() == typed)
                return true;
    }
    // In the zoom list Up and Down choose the zoom; the page's other keys move the page.
    if (watched == ComboZoom && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // A false result lets the list handle the key itself, while Enter in the list goes to the
        // page written in the page field.
        if (k->key() != Qt::Key_Up && k->key() != Qt::Key_Down)
            return NumEdit1KeyDown(k->key(), k->modifiers());
    }
    if (watched == NumEdit1) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            return NumEdit1KeyDown(k->key(), k->modifiers());
        }
        // Focus events are noted and then passed on, because the edit still needs them for its own
        // caret and selection.
        if (e->type() == QEvent::FocusIn)
            NumEdit1Enter();
        else if (e->type() == QEvent::FocusOut)
            NumEdit1Exit();
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace korvo
