#pragma once
// The barcode capture on the payment-modality editor: its screen and row as the barcode
// controllers see them, and the serial reader on the editor's hooks (ConfiguraLeitorCodBar at every
// showing, "&Leitor", each line into the field of the row's page).
#include "payables/codigo_barras/codbar_controle.h"

#include <QObject>
#include <memory>

namespace korvo::serial {
class LeitorSerial;
}

namespace korvo::payables {

class TF_Titulo_Pagar_Detalhe_Modalidade;

// The editor's controls found by object name: line edits and labels by their text, line edits
// read-only, a group of radio buttons by the index of the chosen one. A name the editor has no
// control of reads empty and takes nothing.
class TelaCodBarEditor : public TelaCodBar {
public:
    explicit TelaCodBarEditor(QWidget& janela) : janela_(janela) {}
    QString texto(const char* controle) const override;
    void setTexto(const char* controle, const QString& texto) override;
    void foca(const char* controle) override;
    TipoLayoutCodBar tipoLayout(const char* grupo) const override;
    void setTipoLayout(const char* grupo, TipoLayoutCodBar tipo) override;
    void setSomenteLeitura(const char* controle, bool sim) override;
    // The grid is a two-column table (description, value); its current line's value also shows in
    // the page's value edit.
    void mostraGrid(const char* grid, const GridCamposBoleto& campos) override;
    // Runs the field's exit handler as leaving it would (a refusal keeps the focus there).
    void saiBancoFornecedor(const char* campo) override;
    // Not hidden in the window: its bank tab and sub-page are the ones shown.
    bool visivel(const char* controle) const override;

private:
    QWidget* controle(const char* nome) const;
    QWidget& janela_;
};

// The editor's current row (Q_Titulo_Modalidade), read afresh at every call.
class LinhaCodBarEditor : public LinhaCodBar {
public:
    explicit LinhaCodBarEditor(TF_Titulo_Pagar_Detalhe_Modalidade& janela) : janela_(janela) {}
    bool editando() const override;
    TipoColunaCodBar tipo(const QString& coluna) const override;
    QVariant valor(const QString& coluna) const override;
    bool escreve(const QString& coluna, const QVariant& valor) override;

private:
    TF_Titulo_Pagar_Detalhe_Modalidade& janela_;
};

// The reader of one editor, owned by it: the port "ComPortLeitor" and its controller, set into the
// editor's routines.
class LeitorCodBarEditor : public QObject {
    Q_OBJECT
public:
    explicit LeitorCodBarEditor(TF_Titulo_Pagar_Detalhe_Modalidade& janela);
    ~LeitorCodBarEditor() override;

    serial::LeitorSerial& leitor() { return *leitor_; }

private:
    TelaCodBarEditor tela_;
    LinhaCodBarEditor linha_;
    serial::LeitorSerial* leitor_;
    std::unique_ptr<ControleLeitorCodBar> controle_;
};

// The barcode pages of one editor, owned by it: the controls the page tables name, added where the
// bank page lacks them, their events routed to the boleto and bill controllers, and the editor's
// grid and typed-line hooks set.
class PaginasCodBarEditor : public QObject {
    Q_OBJECT
public:
    explicit PaginasCodBarEditor(TF_Titulo_Pagar_Detalhe_Modalidade& janela);
    ~PaginasCodBarEditor() override;

    ControleCodBarBoleto& boleto() { return *boleto_; }
    ControleCodBarConta& conta() { return *conta_; }

private:
    void ligaBoleto(const PaginaBoletoCodBar& p);
    void ligaConta(const PaginaContaCodBar& p);

    TF_Titulo_Pagar_Detalhe_Modalidade& janela_;
    TelaCodBarEditor tela_;
    LinhaCodBarEditor linha_;
    std::unique_ptr<ControleCodBarBoleto> boleto_;
    std::unique_ptr<ControleCodBarConta> conta_;
};

// Gives the editor its barcode pages; called once when the editor is made.
void instalaPaginasCodBar(TF_Titulo_Pagar_Detalhe_Modalidade& janela);

// Gives the editor its reader; called once when the editor is made.
void instalaLeitorCodBar(TF_Titulo_Pagar_Detalhe_Modalidade& janela);

} // namespace korvo::payables
