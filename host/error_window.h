#pragma once
// The error window: every exception that escapes an event of the module's windows ends here.
#include <QDialog>
#include <QString>
#include <exception>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace korvo {

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;
    // The technical message of the last exception shown.
    QString sMensagemTecnica;

    // The module's exception handler. Shows the user's text of E, or, for an accounting
    // posting that failed ("CTB_ONLINE"), the list of the inconsistencies it recorded.
    // Never throws; a dead connection or an aborted transaction leaves the text untranslated
    // by the database but still shown.
    void Translate(const std::exception& E) noexcept;

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

    // The text an exception carries.
    static QString messageOf(const std::exception& E);
    // The user's text when the database cannot be asked: the server's severity prefix and its
    // detail and context lines go.
    static QString localTranslation(const QString& message);

    // The accounting-inconsistency list of a "CTB_ONLINE" error: opens the session's recorded rows
    // and, when there are any, shows them modally; returns how many there were. The forms
    // library supplies it (InstalaListaInconsistencias); unset, the error is shown as any other.
    using ListaInconsistencias = std::function<int(QWidget* owner)>;
    static void setListaInconsistencias(ListaInconsistencias lista);

private:
    void showTranslated(const QString& message, const QString& tecnica = {});
    QString translated(const QString& message);
};

// What DBSync installs as the module's error handler: F_Erro's Translate (the text on stderr
// while F_Erro is not a TF_Erro).
void ErrorWindowHandler(const std::exception& E) noexcept;

} // namespace korvo
