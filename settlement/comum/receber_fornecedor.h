#pragma once
// Whose money a settlement may weigh against a supplier's payable titles, as conditions of the
// program's own statements (the supplier's value is always a bound parameter):
// - receivable titles: those of the customer that shares the supplier's entity
//   (KORVO_FIN.CLIENTE.ID_ENTIDADE = KORVO_MAT.FORNECEDOR.ID_ENTIDADE). A supplier without an entity
//   has none, and its code is never read as a customer's code. The settlement dialog's offer, its
//   offset picker and the line editor's offset detail all follow this one rule.
// - advances: those of every supplier of the same head office (CGC and CGC_MATRIZ).
#include <QString>

namespace korvo::settlement {

// Over the customer alias `cliente`: it shares the entity of the supplier whose code is bound as
// :`parametro`.
inline QString clienteDoFornecedor(const QString& cliente, const QString& parametro)
{
    return QStringLiteral("%1.id_entidade IN (SELECT fe.id_entidade FROM korvo_mat.fornecedor fe"
                          " WHERE fe.codigo_fornecedor = :%2 AND fe.id_entidade IS NOT NULL)")
        .arg(cliente, parametro);
}

// Over the supplier alias `fornecedor`: it belongs to the head-office group of the tax number bound
// as :`parametro` (that number itself, its head office, or a branch of either).
inline QString fornecedorDoGrupo(const QString& fornecedor, const QString& parametro)
{
    return QStringLiteral("(%1.cgc = :%2"
                          " OR %1.cgc_matriz IN (SELECT g.cgc_matriz FROM korvo_mat.fornecedor g WHERE g.cgc = :%2)"
                          " OR %1.cgc IN (SELECT g.cgc_matriz FROM korvo_mat.fornecedor g WHERE g.cgc = :%2)"
                          " OR %1.cgc_matriz = :%2)")
        .arg(fornecedor, parametro);
}

// The same group for the tax numbers listed under key 9 of KORVO.CLAUSULA_IN: a supplier whose
// CGC, or whose head office's, is listed.
inline QString fornecedorDosCgcListados(const QString& fornecedor)
{
    return QStringLiteral("(%1.cgc IN (SELECT c9.caracter FROM korvo.clausula_in c9 WHERE c9.chave = 9)"
                          " OR %1.cgc_matriz IN (SELECT c9.caracter FROM korvo.clausula_in c9 WHERE c9.chave = 9))")
        .arg(fornecedor);
}

} // namespace korvo::settlement
