// Each kind of window shown whole on data a clerk meets: a dozen rows with dates and amounts, every
// caption, title, cell and row number readable, amounts in the workstation's format.
#include "forms/filtro.h"
#include "forms/pesquisa.h"
#include "forms/pesquisa_multi.h"
#include "pesquisa_support.h"
#include "support/legible.h"

#include <gtest/gtest-spi.h>

#include <QComboBox>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace korvo {
namespace {

const QString kTitulos = QStringLiteral(
    "select codigo, nome, valor, data_vencimento from leg_titulo order by codigo");

class Legibility : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::bindSharedDatabase();
        test::execSuperuser(QStringLiteral("drop table if exists leg_titulo"));
        test::execSuperuser(QStringLiteral("create table leg_titulo (codigo integer primary key, nome varchar(40), "
                                     "valor numeric(15,2), data_vencimento date, ativo integer)"));
        test::execSql(QStringLiteral(
            "insert into leg_titulo select g, 'Fornecedor ' || g, case g when 1 then 1500 when 2 then 1520.4 else g * 1000.25 end,"
            " date '2024-01-15' + g, g % 2 from generate_series(1, 12) g"));
    }

    // What the grid shows in a row and a column named like the field.
    static QString cell(db::GridModel& m, int row, const QString& field)
    {
        return m.data(m.index(row, m.sectionOf(field))).toString();
    }

    // The texts a clerk stumbled on: full dates, amounts with their separators, row numbers past 9.
    static void expectTexts(QTableView& grid, db::GridModel& m)
    {
        ASSERT_EQ(m.rowCount(), 12);
        EXPECT_EQ(cell(m, 0, QStringLiteral("DATA_VENCIMENTO")), QStringLiteral("16/01/2024"));
        EXPECT_EQ(cell(m, 0, QStringLiteral("VALOR")), QStringLiteral("1.500,00"));
        EXPECT_EQ(cell(m, 1, QStringLiteral("VALOR")), QStringLiteral("1.520,40"));
        EXPECT_EQ(cell(m, 11, QStringLiteral("VALOR")), QStringLiteral("12.003,00"));
        EXPECT_EQ(grid.model()->headerData(11, Qt::Vertical).toString(), QStringLiteral("12"));
        test::expectGridLegible(grid);
    }
};

// A control of one panel over a label of another hides the label as surely as a sibling would.
TEST(LegibilityCheck, AControlOverAnotherPanelsLabelFails)
{
    QWidget w;
    w.resize(320, 80);
    auto* linha = new QWidget(&w);
    linha->setGeometry(0, 0, 320, 40);
    auto* rotulo = new QLabel(QStringLiteral("Local"), linha);
    rotulo->move(100, 10);
    rotulo->resize(rotulo->sizeHint());
    auto* outro = new QWidget(&w);
    outro->setGeometry(0, 0, 140, 40);
    auto* botao = new QToolButton(outro);
    botao->setText(QStringLiteral("..."));
    botao->resize(botao->sizeHint());
    botao->move(100, 8);
    w.show();
    EXPECT_NONFATAL_FAILURE(test::expectLegible(w), "covers the label");
    botao->move(100 - botao->width() - 2, 8);
    test::expectLegible(w);
}

TEST_F(Legibility, SearchDialogs)
{
    {
        TF_PesquisaGlobal d;
        d.Query.SQL() = QStringList{QStringLiteral("select codigo, nome, valor, data_vencimento from leg_titulo"
                                                   " where upper(nome) like :WordSearch order by codigo")};
        d.WordSearch = true;
        d.ResultField = 1;
        test::whenShown(d, [&] {
            expectTexts(*d.DBGrid1, *d.GridModel1);
            test::expectLegible(d);
            test::screenshot(d, QStringLiteral("pesquisa_global.png"));
            d.B_Cancela->click();
        });
        d.Open();
    }
    {
        TF_PesquisaGlobal2 d;
        test::whenShown(d, [&] {
            expectTexts(*d.DBGrid1, *d.GridModel1);
            test::expectLegible(d);
            test::screenshot(d, QStringLiteral("pesquisa_global2.png"));
            d.B_Cancela->click();
        });
        d.Open(kTitulos, 1, 2, 1, pgWordSearch);
    }
    {
        TF_PesquisaGlobal5 d;
        test::whenShown(d, [&] {
            expectTexts(*d.DBGrid1, *d.GridModel1);
            test::expectLegible(d);
            test::screenshot(d, QStringLiteral("pesquisa_global5.png"));
            d.B_Cancela->click();
        });
        d.Open(kTitulos, 1, 2, 1, pgWordSearch, {});
    }
    {
        TF_PesquisaGlobal5Report d;
        test::whenShown(d, [&] {
            expectTexts(*d.DBGrid1, *d.GridModel1);
            test::expectLegible(d);
            test::screenshot(d, QStringLiteral("pesquisa_global5_report_legivel.png"));
            d.B_Cancela->click();
        });
        d.parametrosPesquisa.Sql = QStringLiteral("select 0 as sel, codigo, nome, valor, data_vencimento from leg_titulo order by codigo");
        d.parametrosPesquisa.utilizaMultiplasSelecao = true;
        d.Open();
    }
}

TEST_F(Legibility, FilterBuilderOnBothPages)
{
    db::DataSet q;
    q.Add(kTitulos);
    q.Open();
    TF_FiltroGlobal d;
    d.SQL_MAINTABLE = kTitulos;
    test::whenShown(d, [&] {
        EXPECT_EQ(d.SpeedButton10->text(), QStringLiteral("Finalizado por"));
        test::expectLegible(d);
        test::screenshot(d, QStringLiteral("filtro_criterio.png"));
        d.PageControl1->setCurrentIndex(1);
        QApplication::processEvents();
        test::expectLegible(d);
        test::screenshot(d, QStringLiteral("filtro_classificacao.png"));
        d.B_Cancela->click();
    });
    d.Filtro(q, false);
}

} // namespace
} // namespace korvo
