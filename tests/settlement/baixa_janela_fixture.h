#pragma once
// The settlement's windows on the demo data: scripted dialogs and the errors shown caught, the
// payment window listing every open title, titles ticked, "&Baixar" as the widget runs it.
#include "forms/support.h"
#include "host/dialogs.h"
#include "pagamento_falsos.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"

#include <QDate>
#include <QLineEdit>
#include <QTest>

namespace korvo::test::pagamento {

class DemoJanela : public ::testing::Test {
public:
    ScriptedDialogs dlg;
    ScopedDialogs scoped{&dlg};
    CapturedErrors erros;

    // One value of the shared connection; empty for null or no row.
    static QString v(const QString& sql)
    {
        db::Query q;
        q.setSQL(sql);
        q.Open();
        return q.IsEmpty() || q.FieldAt(0).IsNull() ? QString() : q.FieldAt(0).AsString();
    }
};

// The window shown, its list by period over a year either side of today.
inline void listaDemo(PagamentoTitulo& p)
{
    p.FormShow();
    p.tela.criterio = settlement::Periodo;
    p.ComboBox1Change();
    p.tela.dataInicial = QDate::currentDate().addYears(-1);
    p.tela.dataFinal = QDate::currentDate().addYears(1);
    p.b_executaClick();
}

// The titles of these keys ticked in the list.
inline void marcaDemo(PagamentoTitulo& p, const QList<qint64>& titulos)
{
    db::DataSet& l = p.Q_Titulo_Aberto;
    for (qint64 t : titulos) {
        ASSERT_TRUE(l.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(t))) << t;
        l.Edit();
        l.FieldByName(QStringLiteral("SELECIONADO")).setValue(1);
        l.Post();
    }
}

// The window listed, the first two titles in reais of supplier 3001 ticked.
inline void marcaDoisDemo(PagamentoTitulo& p)
{
    listaDemo(p);
    db::DataSet& l = p.Q_Titulo_Aberto;
    // The supplier is none of the list's columns: the titles' rows say it.
    QList<qint64> listados;
    for (int r = 0; r < l.RecordCount(); ++r)
        listados << l.valueAt(r, l.FieldIndex(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))).toLongLong();
    p.leTitulosPreparados(listados);
    db::DataSet& t = p.Q_Titulos_Preparados;
    int marcados = 0;
    for (l.First(); !l.Eof() && marcados < 2; l.Next()) {
        ASSERT_TRUE(t.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), l.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value()));
        if (l.FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger() != 1
            || t.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsInteger() != 3001)
            continue;
        l.Edit();
        l.FieldByName(QStringLiteral("SELECIONADO")).setValue(1);
        l.Post();
        ++marcados;
    }
    ASSERT_EQ(marcados, 2);
}

// "&Baixar" as the widget runs it: a refusal the user was told of ends it.
inline void baixar(PagamentoTitulo& p)
{
    try {
        p.SpeedButton3Click();
    } catch (const Abort&) {
    }
}

// A field typed as the clerk does: focus, all selected, the text, Tab.
inline void digita(QLineEdit* e, const QString& texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Tab);
}

} // namespace korvo::test::pagamento
