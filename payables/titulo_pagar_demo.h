#pragma once
// A stand-in for the payable-title browse until that window is built: the row of one title, with
// the stored columns the editor writes back and the columns the browse's query derives, and the
// browse's duties toward the editor. The host stand-in opens the editor through it on a demo title
// ("titulo_pagar_detalhe"); the editor's tests drive it.
#include "forms/base_global_form.h"
#include "payables/titulo_pagar_browse.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

#include <QVariant>

class QLineEdit;
class QPushButton;

namespace korvo::payables {

class TF_Titulo_Pagar_Detalhe;

class TituloPagarUmTitulo : public TituloPagarBrowse {
public:
    TituloPagarUmTitulo();
    ~TituloPagarUmTitulo() override;

    db::DataSet Q_Titulo;
    db::UpdateSQL Upd_Titulo;
    db::DataSource DS_Titulo;

    // The query on one title (null: none, for a new one).
    void abre(const QVariant& chave);

    // What the browse answers; a test sets them.
    bool visivel = true;
    std::optional<QVariant> alteraTitulo;   // unset: read from the company's parameters
    int reinicios = 0;                      // reiniciaPesquisa calls
    QVariant reaberto;                      // the last key of reabreTitulo

    db::DataSet& Q_TituloPagar() override { return Q_Titulo; }
    db::DataSource& DS_TituloPagar() override { return DS_Titulo; }
    bool browseVisivel() const override { return visivel; }
    bool habilitarDataEmissao(db::DataSet& titulo) override;
    QVariant alteraTituloPagar() override;
    void reiniciaPesquisa() override;
    void reabreTitulo(const QVariant& chave) override;

private:
    void novoTitulo();
    void antesDeGravar();
    QVariant chave_;
};

// The stand-in window: a title key and the browse's ways of opening the editor on it.
class TF_Titulo_Pagar_Demonstracao : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Demonstracao(QWidget* parent = nullptr);
    ~TF_Titulo_Pagar_Demonstracao() override;

    TituloPagarUmTitulo titulo;
    TF_Titulo_Pagar_Detalhe* F_Titulo_Pagar_Detalhe = nullptr;
    QLineEdit* Edit_Chave = nullptr;
    QPushButton* B_NovoTitulo = nullptr;
    QPushButton* B_AlteraTitulo = nullptr;
    QPushButton* B_VisualizaTitulo = nullptr;

    // The browse's "&Altera": a change, or a view of an approved title.
    void alteraTitulo();
    void novoTitulo();
    void visualizaTitulo();

private:
    // The query on the key typed; false, after a message, when there is no such title.
    bool abreTitulo(bool browseVisivel);
};

} // namespace korvo::payables
