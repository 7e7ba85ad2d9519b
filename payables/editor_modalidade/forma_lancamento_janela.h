#pragma once
// The forma-de-lançamento lists in the modality editor: each bank page's list bound to
// DESCRICAO_MODALIDADE with its items in the designed order, its choice applied to the editing row
// and what the choice asks of the window run in order; SetaModalidadeBB for the editor's show.
#include "payables/editor_modalidade/forma_lancamento.h"

#include <QObject>
#include <QPointer>
#include <array>

namespace korvo::db {
class DBComboBox;
}

namespace korvo::payables {

class TF_Titulo_Pagar_Detalhe_Modalidade;

class FormasLancamento : public QObject {
    Q_OBJECT
public:
    // A child of the editor; sets the editor's SetaModalidadeBB.
    explicit FormasLancamento(TF_Titulo_Pagar_Detalhe_Modalidade& janela);

    // The list's combo: created, named and placed at the top of the bank's page the editor holds now.
    db::DBComboBox* criaCombo(ListaForma l);
    // A combo a bank page built itself: filled with the list's items (never sorted), bound to
    // DESCRICAO_MODALIDADE, its choice wired to escolhe.
    void liga(ListaForma l, db::DBComboBox* combo);
    db::DBComboBox* combo(ListaForma l) const { return combos_[size_t(l)]; }

    // The change handlers (dbFormaLancamentoChange, …, dbFormaLancamentoCtbChange).
    void escolhe(ListaForma l, int posicao);
    // The Banco do Brasil writes for the item the row's description shows.
    void SetaModalidadeBB();

    ContextoForma contexto();
    // Runs the window's steps; a field exit that refuses stops the rest.
    void executa(const std::vector<PassoJanela>& passos);

private:
    TF_Titulo_Pagar_Detalhe_Modalidade& janela_;
    std::array<QPointer<db::DBComboBox>, kListasForma> combos_{};
};

} // namespace korvo::payables
