#include "payables/codbar_editor.h"

#include "payables/codbar_modalidade.h"
#include "payables/titulo_pagar_detalhe_modalidade.h"
#include "platform/db/dbwidgets.h"
#include "platform/serial/dialogo.h"
#include "platform/serial/leitor.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace korvo::payables {

// ---- the screen

QWidget* TelaCodBarEditor::controle(const char* nome) const
{
    if (!nome)
        return nullptr;
    return janela_.findChild<QWidget*>(QString::fromLatin1(nome));
}

QString TelaCodBarEditor::texto(const char* nome) const
{
    QWidget* w = controle(nome);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return {};
}

void TelaCodBarEditor::setTexto(const char* nome, const QString& texto)
{
    QWidget* w = controle(nome);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(texto);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(texto);
}

void TelaCodBarEditor::foca(const char* nome)
{
    if (QWidget* w = controle(nome))
        w->setFocus(Qt::OtherFocusReason);
}

TipoLayoutCodBar TelaCodBarEditor::tipoLayout(const char* nome) const
{
    QWidget* w = controle(nome);
    int indice = 0;
    if (auto* g = qobject_cast<db::DBRadioGroup*>(w)) {
        indice = g->ItemIndex();
    } else if (w) {
        const QList<QRadioButton*> botoes = w->findChildren<QRadioButton*>();
        for (int i = 0; i < botoes.size(); ++i)
            if (botoes[i]->isChecked())
                indice = i;
    }
    return indice == 1 ? TipoLayoutCodBar::LinhaDigitavel : TipoLayoutCodBar::CodigoBarra;
}

void TelaCodBarEditor::setSomenteLeitura(const char* nome, bool sim)
{
    if (auto* e = qobject_cast<QLineEdit*>(controle(nome)))
        e->setReadOnly(sim);
}

// ---- the row

bool LinhaCodBarEditor::editando() const
{
    return janela_.linha().editando();
}

TipoColunaCodBar LinhaCodBarEditor::tipo(const QString& coluna) const
{
    ModalidadeRow r = janela_.linha();
    return LinhaCodBarModalidade(r).tipo(coluna);
}

QVariant LinhaCodBarEditor::valor(const QString& coluna) const
{
    return janela_.Q_Titulo_Modalidade.Active() ? janela_.linha().valor(coluna) : QVariant();
}

bool LinhaCodBarEditor::escreve(const QString& coluna, const QVariant& valor)
{
    ModalidadeRow r = janela_.linha();
    return r.escreve(coluna, valor);
}

// ---- the reader

LeitorCodBarEditor::LeitorCodBarEditor(TF_Titulo_Pagar_Detalhe_Modalidade& janela)
    : QObject(&janela), tela_(janela), linha_(janela), leitor_(new serial::LeitorSerial(serial::PadraoLeitorCodBar(), this))
{
    setObjectName(QStringLiteral("LeitorCodBar"));
    leitor_->setObjectName(QStringLiteral("ComPortLeitor"));
    FonteCodBar fonte;
    fonte.leiautePagfor = [&janela] { return janela.leiaute_pagfor; };
    TF_Titulo_Pagar_Detalhe_Modalidade* j = &janela;
    controle_ = std::make_unique<ControleLeitorCodBar>(
        tela_, linha_, *leitor_, [j] { return j->Q_Titulo_Modalidade.Active() && !j->Q_Titulo_Modalidade.IsEmpty(); },
        std::move(fonte));
    janela.rotinas.ConfiguraLeitorCodBar = [this] { controle_->ConfiguraLeitorCodBar(); };
    janela.rotinas.B_LeitorClick = [this, j] {
        controle_->B_LeitorClick([j](const serial::ConfiguracaoSerial& atual) -> std::optional<serial::ConfiguracaoSerial> {
            serial::DialogoPortaSerial d(atual, j);
            if (d.exec() != QDialog::Accepted)
                return std::nullopt;
            return d.configuracao();
        });
    };
}

LeitorCodBarEditor::~LeitorCodBarEditor() = default;

void instalaLeitorCodBar(TF_Titulo_Pagar_Detalhe_Modalidade& janela)
{
    if (!janela.findChild<LeitorCodBarEditor*>(QString(), Qt::FindDirectChildrenOnly))
        new LeitorCodBarEditor(janela);
}

} // namespace korvo::payables
