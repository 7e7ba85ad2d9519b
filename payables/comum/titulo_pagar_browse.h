#pragma once
// What the payable-title detail editor uses of the window that owns the title row: the title
// browse (TF_Titulo_Pagar) implements it; the payment window reaches the editor through a hidden
// browse.
#include <QVariant>

namespace korvo::db {
class DataSet;
class DataSource;
}

namespace korvo::payables {

class TituloPagarBrowse {
public:
    virtual ~TituloPagarBrowse() = default;

    // The browse's cached-updates record of the title the editor shows, read whole by its key (its
    // update object writes KORVO_FIN.TITULO_PAGAR); the editor's MainTable.
    virtual db::DataSet& Q_TituloPagar() = 0;
    // Its data source: every data control of the editor is bound to it.
    virtual db::DataSource& DS_TituloPagar() = 0;
    // Whether the browse window is showing; a hidden browse is the payment window's view.
    virtual bool browseVisivel() const = 0;
    // Whether a new title may take an issue date other than today (origin "D" and the back-dating
    // parameter above 0).
    virtual bool habilitarDataEmissao(db::DataSet& titulo) = 0;
    // ALTERA_TITULO_PAGAR of Q_BloqueiaAlteracaoTitulo for the title's company: approved titles
    // stay editable when it is not 0 (null counts 0).
    virtual QVariant alteraTituloPagar() = 0;
    // The search as the editor leaves it after installments: the list closed with CHAVE 0, every
    // company, only "Abertos" ticked, the first column and operator, an empty search word, and the
    // search run again.
    virtual void reiniciaPesquisa() = 0;
    // The record reopened on one key (every company, the database user, open, settled and overdue
    // alike) and put into edit: after installments the editor shows the last one.
    virtual void reabreTitulo(const QVariant& chave) = 0;
};

} // namespace korvo::payables
