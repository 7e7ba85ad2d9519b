#include "forms/base_filter.h"
#include "forms/base_print_form.h"
#include "forms/numedit.h"
#include "support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace korvo {
namespace {

// A parameter dialog as the windows built on it look: labels, a numeric edit shown with its
// thousands separators while another control has the focus.
TEST(Screenshot, ParameterDialog)
{
    TFilter5 w;
    w.setWindowTitle(QStringLiteral("Parâmetros do Relatório"));
    auto* l1 = new QLabel(QStringLiteral("Fornecedor"), &w);
    l1->move(12, 52);
    auto* fornecedor = new QLineEdit(&w);
    fornecedor->setGeometry(100, 48, 200, 22);
    auto* l2 = new QLabel(QStringLiteral("Valor mínimo"), &w);
    l2->move(12, 84);
    auto* valor = new TNumEdit(&w);
    valor->setGeometry(100, 80, 120, 22);
    valor->setValue(1234567.5);
    auto* l3 = new QLabel(QStringLiteral("Observação"), &w);
    l3->move(12, 116);
    auto* obs = new QPlainTextEdit(&w);
    obs->setGeometry(100, 112, 290, 60);
    test::activate(w);
    fornecedor->setFocus();
    EXPECT_EQ(valor->displayText(), QStringLiteral("1.234.567,50"));
    test::screenshot(w, QStringLiteral("tfilter5.png"));

    TF_Print_Form p;
    test::activate(p);
    test::screenshot(p, QStringLiteral("tf_print_form.png"));
}

} // namespace
} // namespace korvo
