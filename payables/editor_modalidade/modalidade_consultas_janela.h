#pragma once
// The look-ups wired to the modality editor's controls: a code field's search button (F3 presses
// it) writes the chosen code and runs the field's exit; the exits run the rules of
// modalidade_consultas.h and show what they ask. The modality bank of the editor's header is wired
// here; a bank page wires its own fields through the liga* members.
#include "payables/editor_modalidade/modalidade_consultas.h"

#include <QObject>
#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace korvo::payables {

class TF_Titulo_Pagar_Detalhe_Modalidade;

class ConsultasModalidadeJanela : public QObject {
    Q_OBJECT
public:
    // A child of the editor; wires DBEdit2 and SpeedButton6, and the payee fields of the pages the
    // editor starts with.
    explicit ConsultasModalidadeJanela(TF_Titulo_Pagar_Detalhe_Modalidade& janela);

    void ligaBancoModalidade(QLineEdit* campo, QToolButton* botao);
    void ligaBancoConta(QLineEdit* campo, QToolButton* botao, const OpcoesConta& o);
    // The boleto bank's name goes to nome; tipoCodBar is the page's barcode-layout field.
    void ligaBancoBoleto(QLineEdit* campo, QToolButton* botao, QLabel* nome, QLineEdit* tipoCodBar, bool avisaNaoEncontrado);
    void ligaInss(QLineEdit* campo, QToolButton* botao, bool porNome);
    void ligaNomeFavorecido(QLineEdit* campo);
    // Unibanco's GPS code (CODIGO_RECEITA_TRIBUTO) or document kind (TIPO_DOCUMENTO): the search
    // writes the code as text and runs no exit; campo, when there is one, takes the focus first.
    void ligaTipoDocUnb(QLineEdit* campo, QToolButton* botao, bool tipoDocumento);
    // The Citibank branch: the search writes CODIGO_FILIAL as text and runs the exit, which shows
    // the branch's name in nome.
    void ligaFilialCitibank(QLineEdit* campo, QToolButton* botao, QLabel* nome);
    // "Cadastrar Bancos": the bank register, modal.
    void ligaCadastroBancos(QToolButton* botao);

    // The pages' fields and buttons from the member tables, where the pages have them; once the
    // editor's pages are whole.
    void ligaTabelas();

    // The exits, as the fields run them.
    void DBEdit2Exit(QLineEdit* campo);

    // Each boleto bank's name label as the row's bank is (empty without one): a label is no field of
    // the row, and a new row must not show the last row's bank.
    void mostraNomesBancoBoleto();

private:
    // The search: the chosen code written as a number into the column, then the field's exit.
    // The GPS code, document kind and branch are written as text; the first two run no exit.
    // False when nothing was chosen or the row only shows.
    bool pesquisa(QLineEdit* campo, const Pesquisa& p, const QString& coluna, bool comoTexto = false, bool saida = true);
    // The layout field is found when the exit runs: the barcode controllers may build it later.
    void ligaBoleto(QLineEdit* campo, QToolButton* botao, QLabel* nome, std::function<QLineEdit*()> tipoCodBar, bool avisa);
    void mostra(const SaidaConsulta& s, QLineEdit* campo);
    TF_Titulo_Pagar_Detalhe_Modalidade& janela_;
};

} // namespace korvo::payables
