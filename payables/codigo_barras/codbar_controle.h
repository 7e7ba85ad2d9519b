#pragma once
// The barcode pages' controllers: the handlers of the boleto pages, the bill pages and the serial
// reader, over an abstract screen (its controls by object name) and the modality row. The editor
// implements TelaCodBar over its widgets and LinhaCodBar over its row, and routes each control's
// event to the handler named in the page tables (codbar_paginas.h).
#include "payables/codigo_barras/codbar_layout.h"
#include "payables/codigo_barras/codbar_paginas.h"
#include "platform/serial/configuracao.h"

#include <QDate>
#include <QMetaObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace korvo::serial {
class LeitorSerial;
}

namespace korvo::payables {

// What the controllers need of the editor's screen. Controls are named as in the page tables.
class TelaCodBar {
public:
    virtual ~TelaCodBar() = default;
    virtual QString texto(const char* controle) const = 0;
    virtual void setTexto(const char* controle, const QString& texto) = 0;
    virtual void foca(const char* controle) = 0;
    // The chosen item of a layout-type group, and the choice made.
    virtual TipoLayoutCodBar tipoLayout(const char* grupo) const = 0;
    virtual void setTipoLayout(const char* grupo, TipoLayoutCodBar tipo) = 0;
    virtual void setSomenteLeitura(const char* controle, bool sim) = 0;
    // The one field grid, shown in a page's control grid.
    virtual void mostraGrid(const char* grid, const GridCamposBoleto& campos) = 0;
    virtual void mostra(const MensagemCodBar& m) { MostraMensagem(m); }
    // Runs a supplier-bank field's own exit (which settles the row's layout and rebuilds the grid).
    virtual void saiBancoFornecedor(const char* campo) = 0;
    // Whether the control is on the page the clerk sees.
    virtual bool visivel(const char* /*controle*/) const { return true; }
};

// Where the controllers read the register and the editor's context; the defaults read the database.
struct FonteCodBar {
    std::function<std::vector<CampoLayoutCodBar>(const QVariant&, TipoLayoutCodBar)> layout = LeLayoutCodBar;
    std::function<std::vector<std::pair<QString, QString>>(const QVariant&, TipoLayoutCodBar)> camposGrid = CamposGridCodBar;
    std::function<QVariant(const QVariant&, const QVariant&)> descricao = DescricaoTipoCodBar;
    // The global search of the supplier bank's layouts: the chosen ID_TIPO_CODBAR, or null.
    std::function<QVariant(const QVariant& codigoBancoFornecedor)> pesquisaTipo = PesquisaTipoCodBar;
    // The modality bank's remittance layout (BANCO.LEIAUTE_PAGFOR as the editor holds it).
    std::function<QString()> leiautePagfor = [] { return QString(); };
    // The issue date of the title being edited.
    std::function<QDate()> dataEmissao = [] { return QDate(); };
};

// The boleto pages: barcode field, clear button, layout-type group, barcode-type field and its
// search, and the field grid (one for every page, as the row has one layout).
class ControleCodBarBoleto {
public:
    ControleCodBarBoleto(TelaCodBar& tela, LinhaCodBar& linha, FonteCodBar fonte = {});

    // The page of the row's bank, or null.
    const PaginaBoletoCodBar* paginaDaLinha() const;

    // Leaving the barcode field, and Enter in it, alike: the text checked and kept in the row (a
    // boleto with its general fields and its layout's on top, a bill as its page keeps it), or sliced
    // as it stands for a modality the page does not check. False when it is refused (message shown,
    // focus moved, the row as it was). Leaving right after Enter with the same text does not repeat it.
    bool saiCampoCodBar(const PaginaBoletoCodBar& p);
    void enterCampoCodBar(const PaginaBoletoCodBar& p);
    void limpaCodBar(const PaginaBoletoCodBar& p);
    // A click on the page's layout-type group.
    void clicaGrupoTipoLayout(const PaginaBoletoCodBar& p);
    // Leaving the barcode-type field: false when the supplier bank is missing.
    bool saiTipoCodBar(const PaginaBoletoCodBar& p);
    void pesquisaTipoCodBar(const PaginaBoletoCodBar& p);

    // Slices the row's page's barcode text, as it stands, into the row.
    void SetarCodBarraBoleto();
    // Rebuilds the grid for the row's layout: the fields of its page's layout type, or of the other
    // type when the layout has none of that one (the text entered is kept in both forms).
    void MontaGridCamposBoleto();
    // Writes the grid's current value (every value, with todosCampos) into the row; the message
    // is shown and answered when a value does not fit its column.
    std::optional<MensagemCodBar> SetaValorCampoBoleto(bool todosCampos);

    // The grid's value edit and its moves between lines (Q_Grid's scroll events write the line left
    // and the line reached).
    void editaValorGrid(const QString& valor);
    void saiValorGrid();
    void moveLinhaGrid(int linha);
    const GridCamposBoleto& grid() const { return grid_; }

    // The save of the row: the text the page's barcode field shows, when the row does not hold it
    // yet, checked and kept as leaving the field would. False when it is refused (message shown,
    // focus on the field). A field the clerk does not see, or empty, holds nothing to keep.
    bool confirmaCaptura();
    // Whether the field shows a text the row does not hold yet.
    bool capturaPendente() const;

    // Another row is shown: its barcode text is new to the capture.
    void esqueceFatiamento();
    // The editor's showing: every page's barcode field emptied, its layout type on the barcode, and
    // the layout's description beside each type field as the row's layout is.
    void limpaCaptura();

private:
    bool trataCampo(const PaginaBoletoCodBar& p);
    bool trataSaida(const PaginaBoletoCodBar& p, const SaidaCodBar& s, TipoLayoutCodBar tipo);
    // The row's page, when the clerk sees its barcode field.
    const PaginaBoletoCodBar* paginaVisivel() const;
    bool gravaBoleto(const PaginaBoletoCodBar& p, const BoletoFEBRABAN& b, TipoLayoutCodBar tipo);
    // The layout rows the page may slice: never the supplier's account, but on the page whose file
    // sends a boleto's issuer account as the payee's, for a boleto of that bank.
    std::vector<CampoLayoutCodBar> layoutDaPagina(const PaginaBoletoCodBar& p, TipoLayoutCodBar tipo) const;
    bool permiteContaFornecedor(const PaginaBoletoCodBar& p) const;

    TelaCodBar& tela_;
    LinhaCodBar& linha_;
    FonteCodBar fonte_;
    GridCamposBoleto grid_;
    // What Enter made of the text: leaving the field right after with it repeats neither the work
    // nor the message (a refused text keeps the focus all the same).
    struct Tratado {
        QString texto;
        bool aceito;
    };
    std::optional<Tratado> enter_;
    // The text last kept in the row in this showing.
    std::optional<QString> naLinha_;
    // The columns the last entry of this showing sliced, which the next entry empties first.
    QStringList fatiadas_;
};

// The bill and tax pages: barcode field, block fields, layout-type group and clear buttons.
class ControleCodBarConta {
public:
    ControleCodBarConta(TelaCodBar& tela, LinhaCodBar& linha, FonteCodBar fonte = {});

    const PaginaContaCodBar* paginaDaLinha() const;

    bool saiCampoCodBar(const PaginaContaCodBar& p);
    // Leaving block `bloco` (0 to 3).
    bool saiBloco(const PaginaContaCodBar& p, int bloco);
    // A click on the page's layout-type group, and the configurator's preparation of the page:
    // "B" the barcode is typed, any other letter the blocks.
    void AlternaCodBarraLinhaDigitavel(const QString& modo);
    void clicaGrupoTipoLayout(const PaginaContaCodBar& p);
    void limpaCodBar(const PaginaContaCodBar& p);
    void limpaLinhaDigitavel(const PaginaContaCodBar& p);
    // The row's page shows the row's barcode and blocks (the fields take nothing from the row
    // themselves: a barcode reaches the row only once it checks).
    void mostraLinha();
    // The editor's showing: every page's layout type on the barcode.
    void limpaCaptura();
    // The save of the row: the barcode, or the four blocks, that the row's page shows in its layout
    // type and the row does not hold yet, checked and kept as leaving them would; a typed line
    // begun but not whole is refused. False on a refusal (message shown, focus on the field).
    bool confirmaCaptura();
    // Whether the page shows a barcode or a line the row does not hold yet.
    bool capturaPendente() const;

private:
    const char* controleDe(const PaginaContaCodBar& p, CampoArrecadacao c) const;
    const PaginaContaCodBar* paginaVisivel() const;
    bool aplica(const PaginaContaCodBar& p, const SaidaArrecadacao& s);

    TelaCodBar& tela_;
    LinhaCodBar& linha_;
    FonteCodBar fonte_;
};

// The serial reader of the editor: configured and opened at every showing from the station's stored
// row, adjusted by "&Leitor", each line it reads put into the field of the row's page.
class ControleLeitorCodBar {
public:
    // The station's row (the default reads KORVO_PCP.PARAMETRO_BALANCA of the current company and
    // workstation).
    using LeParametro = std::function<std::optional<serial::ParametroLeitor>()>;
    // The set-up dialog: the new settings, or nothing to keep them.
    using EditaPorta = std::function<std::optional<serial::ConfiguracaoSerial>(const serial::ConfiguracaoSerial&)>;

    // `temLinha` answers whether the editor has a row to read into yet.
    ControleLeitorCodBar(TelaCodBar& tela, const LinhaCodBar& linha, serial::LeitorSerial& leitor, std::function<bool()> temLinha,
                         FonteCodBar fonte = {});
    ~ControleLeitorCodBar();
    ControleLeitorCodBar(const ControleLeitorCodBar&) = delete;
    ControleLeitorCodBar& operator=(const ControleLeitorCodBar&) = delete;

    // Closes the port, applies the station's row and opens it; without a row the port stays closed
    // and nothing is said; a failure shows the open-failure message (the window opens all the same).
    void ConfiguraLeitorCodBar(const LeParametro& le = {});
    // "&Leitor": the set-up dialog over the closed port, then the port opened; a port that does not
    // open gets the open-failure message.
    void B_LeitorClick(const EditaPorta& edita);
    // One line from the reader.
    void ComDataPacketLeitorPacket(const QString& Str);

    // Every page's reader label, by the port's state.
    static QStringList rotulosLeitor();

private:
    void mostraEstado(bool aberta);

    TelaCodBar& tela_;
    const LinhaCodBar& linha_;
    serial::LeitorSerial& leitor_;
    std::function<bool()> temLinha_;
    FonteCodBar fonte_;
    QMetaObject::Connection pacote_, estado_;
};

} // namespace korvo::payables
