#pragma once
#include "platform/report/document.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QFrame;

namespace korvo {

namespace report { class Report; }

// The module's report viewer "Visualização": one page at a time, paging, zoom, keys and print.
class TF_Preview : public QDialog {
    Q_OBJECT
public:
    // The zoom list's entries, in order.
    enum Zoom { PageWidth, WholePage, NormalSize, Z10, Z25, Z50, Z75, Z100, Z150 };

    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    // Prepares the report, shows it maximised and modal; returns when the window closes.
    int Execute(report::Report& report, Zoom initialZoom = PageWidth);
    // The same for a prepared report (the caller keeps it alive while the window shows).
    int Execute(const report::Document& document, Zoom initialZoom = PageWidth);
    // Binds without showing.
    void bind(report::Report& report, Zoom initialZoom = PageWidth);
    void bind(const report::Document& document, Zoom initialZoom = PageWidth);

    int currentPage() const { return page_ + 1; }   // 1-based; 0 without pages
    int pageCount() const;
    double scale() const { return scale_; }         // screen pixels per report unit
    void gotoPage(int page);                        // 1-based, kept inside the report

    QToolButton* B_Sair = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QLineEdit* NumEdit1 = nullptr;
    QComboBox* ComboZoom = nullptr;
    QScrollArea* ppViewer1 = nullptr;
    QLabel* L_Status = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* Irparapgina1 = nullptr;
    QAction* Zoom1 = nullptr;
    QAction* Sair1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FormShow();
    void B_SairClick();
    void B_ImprimeClick();
    void ComboZoomChange();
    void NumEdit1Enter();
    void NumEdit1Exit();
    bool NumEdit1KeyDown(int key, Qt::KeyboardModifiers mods);
    void ppViewer1PageChange();
    void ppViewer1StatusChange(const QString& text);
    void applyZoom();

    class PageView;
    PageView* view_ = nullptr;
    report::Document owned_;
    const report::Document* doc_ = nullptr;
    int page_ = 0;
    double scale_ = 1;
    Zoom initialZoom_ = PageWidth;
    bool Executed = false;
};

} // namespace korvo
