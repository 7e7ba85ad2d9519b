#pragma once
// A browse of one title for the editor's tests: the row of one title, with the stored columns the
// editor writes back and the columns the browse's query derives, and the browse's duties toward the
// editor answered as a test sets them.
#include "payables/comum/titulo_pagar_browse.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

#include <QVariant>
#include <optional>

namespace korvo::test {

class TituloPagarUmTitulo : public payables::TituloPagarBrowse {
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

} // namespace korvo::test
