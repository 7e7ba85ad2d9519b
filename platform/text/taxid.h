#pragma once
// Validators of the Brazilian tax numbers by their published check-digit rules: CPF (persons, 11 digits)
// and CNPJ (companies, 14 digits; CGC is its former name). Set the number, then read whether it is valid.
//
// A number may come formatted ("529.982.247-25", "11.222.333/0001-81"): dots, dashes, slashes and blanks
// are ignored. Any other character, a digit count other than 11 (CPF) or 14 (CNPJ), or a number made of one
// repeated digit (which the digit rule would let through, but the tax office never issues) is invalid.
#include <QString>

namespace korvo {

bool CPFValido(const QString& Numero);
bool CNPJValido(const QString& Numero);

class TCheckCPF {
public:
    void setNumero(const QString& Numero) { numero_ = Numero; }
    const QString& numero() const { return numero_; }
    bool valido() const { return CPFValido(numero_); }

private:
    QString numero_;
};

class TCheckCGC {
public:
    void setNumero(const QString& Numero) { numero_ = Numero; }
    const QString& numero() const { return numero_; }
    bool valido() const { return CNPJValido(numero_); }

private:
    QString numero_;
};

} // namespace korvo
