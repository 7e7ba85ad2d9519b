/*
 * Takes the place of the vendor libraries behind the interfaces that the printing code calls. A
 * test passes FakeBibliotecas where BibliotecasCheque is wanted, or one fake directly to its
 * driver, and reads chamadas afterwards. Each entry holds a name for the function and then its
 * arguments in order, so one comparison checks order and values together. The answers have to be
 * set before printing.
 */
#pragma once
// Fakes of the cheque printers' vendor libraries: each records its calls and answers what the test set.
#include "platform/chequeprinter/biblioteca.h"
#include "platform/db/errors.h"

#include <QByteArray>
#include <QList>

namespace korvo::chequeprinter {

struct FakeBematech : BibliotecaBematech {
    int inicia = 1, imprime = 1;
    // The entries drop the Bematech_DP_ prefix, unlike those of the Schalter fake, which keep the
    // full names.
    QList<QList<QByteArray>> chamadas;
    int Bematech_DP_IniciaPorta(const QByteArray& Porta) override
    {
        chamadas.append({"IniciaPorta", Porta});
        return inicia;
    }
    int Bematech_DP_ImprimeCheque(const QByteArray& Banco, const QByteArray& Valor, const QByteArray& Favorecido,
                                  const QByteArray& Cidade, const QByteArray& Data, const QByteArray& Mensagem) override
    {
        chamadas.append({"ImprimeCheque", Banco, Valor, Favorecido, Cidade, Data, Mensagem});
        return imprime;
    }
};

struct FakeSchalter : BibliotecaSchalter {
    // The answer of cmdsSendValor alone; the other calls report 1 whatever is set here.
    int valor = 1;
    QList<QList<QByteArray>> chamadas;
    int NSCheq_ChangePort(int Porta) override
    {
        chamadas.append({"NSCheq_ChangePort", QByteArray::number(Porta)});
        return 1;
    }
    int cmdsSendBank(const QByteArray& s) override { chamadas.append({"cmdsSendBank", s}); return 1; }
    int cmdsSendCity(const QByteArray& s) override { chamadas.append({"cmdsSendCity", s}); return 1; }
    int cmdsSendDate(int Formato, const QByteArray& Dia, const QByteArray& Mes, const QByteArray& Ano) override
    {
        chamadas.append({"cmdsSendDate", QByteArray::number(Formato), Dia, Mes, Ano});
        return 1;
    }
    int cmdsSendName(const QByteArray& s) override { chamadas.append({"cmdsSendName", s}); return 1; }
    int cmdsSendValor(const QByteArray& s) override
    {
        chamadas.append({"cmdsSendValor", s});
        return valor;
    }
};

struct FakeBibliotecas : BibliotecasCheque {
    FakeBematech bema;
    FakeSchalter schalter_;
    // When false, both accessors throw before handing out a library, so no call can be recorded.
    bool instaladas = true;
    BibliotecaBematech& bematech() override
    {
        if (!instaladas)
            throw korvo::Error("sem BEMATECH");
        return bema;
    }
    BibliotecaSchalter& schalter() override
    {
        if (!instaladas)
            throw korvo::Error("sem SCHALTER");
        return schalter_;
    }
};

} // namespace korvo::chequeprinter
