#pragma once
// The host's own windows that the stand-in shows with --gui: the list of electronic payments from
// which the clerk sends one ("Enviar Pagamento Eletrônico para o Banco"), and the rows a return
// reader left in the return window.
#include "platform/host/objects/return_window.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace korvo::host {

class TF_Escolhe_Pagamento : public QDialog {
    Q_OBJECT
public:
    explicit TF_Escolhe_Pagamento(QWidget* parent = nullptr);

    // Reads every payment of the database; the first that `preferido` accepts (by bank and layout)
    // is the chosen row, else the first row.
    void carrega(const std::function<bool(int banco, const QString& leiaute)>& preferido = {});
    // The chosen row's payment key; nothing without rows.
    std::optional<double> pagamento() const;

    QTableWidget* Grade = nullptr;
    QPushButton* B_Envia = nullptr;
    QPushButton* B_Cancela = nullptr;
};

class TF_Mostra_Retorno : public QDialog {
    Q_OBJECT
public:
    TF_Mostra_Retorno(const TF_Processar_Retorno& janela, const QString& arquivo, QWidget* parent = nullptr);

    QLabel* Titulo = nullptr;   // the window's title label and the file read
    QTableWidget* Grade = nullptr;
};

} // namespace korvo::host
