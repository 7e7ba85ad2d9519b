#pragma once
// The look-ups wired to the modality editor's controls: a code field's search button (F3 presses
// it) writes the chosen code and runs the field's exit; the exits run the rules of
// modalidade_consultas.h and show what they ask. The modality bank of the editor's header is wired
// here; a bank page wires its own fields through the liga* members.
#include "payables/modalidade_consultas.h"

#include <QObject>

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
    // "Cadastrar Bancos": the bank register, modal.
    void ligaCadastroBancos(QToolButton* botao);

    // The exits, as the fields run them.
    void DBEdit2Exit(QLineEdit* campo);

private:
    // The search: the chosen code written as a number into the column, then the field's exit.
    void pesquisa(QLineEdit* campo, const Pesquisa& p, const QString& coluna);
    void mostra(const SaidaConsulta& s, QLineEdit* campo);
    TF_Titulo_Pagar_Detalhe_Modalidade& janela_;
};

} // namespace korvo::payables
