#pragma once
// The bank rules of the modality screen configurator: each bank tab's pages, panels, captions and
// enabled options for the row's modality code (step 2 of the configurator).
#include "payables/editor_modalidade/tela_modalidade.h"

#include <initializer_list>

namespace korvo::payables {

// The rules of the bank whose tab is `aba` (empty: a bank without a tab, nothing to do).
void regrasDoBanco(const QString& aba, ResultadoTela& r, ModalidadeRow& row, const ContextoTela& c);

// Writes only while the row is being edited or inserted.
void gravaEditando(ModalidadeRow& row, const char* coluna, const QVariant& valor);

using Nomes = std::initializer_list<const char*>;
QString nomeTela(const char* nome);
// Own visibility and enabled flags of the named controls.
void mostra(TelaModalidade& t, Nomes nomes, bool sim);
void habilita(TelaModalidade& t, Nomes nomes, bool sim);
// A routine for the window to run, after those listed before.
void rotina(ResultadoTela& r, RotinaTela::Tipo tipo, const QString& argumento = {});

// A code is one of the listed (exact texts).
bool umDe(const QString& codigo, std::initializer_list<const char*> codigos);

// The banks whose codes come from their look-up lists: screen routine, then preparation.
void regrasBanrisul(ResultadoTela& r, ModalidadeRow& row, const ContextoTela& c);
void regrasSafra(ResultadoTela& r, ModalidadeRow& row, const ContextoTela& c);
void regrasSofisa(ResultadoTela& r, ModalidadeRow& row, const ContextoTela& c);
void regrasSicoob(ResultadoTela& r, ModalidadeRow& row, const ContextoTela& c);

} // namespace korvo::payables
