#pragma once

#include <QString>
#include <optional>

// The progress sign as the routines that show it see it: opened with a
// caption, written with up to three lines (and asked whether the operator
// cancelled), closed. The program installs the real sign; tests install one
// that records what it was given. Without one installed nothing is shown.
class CartelProgreso
{
public:
    virtual ~CartelProgreso() = default;
    virtual void CartelInicio(const QString &Titulo, bool PermiteCancelar) = 0;
    // A null text shows as empty; an absent one leaves its line as it was.
    virtual void CartelMostrar(bool &Cancelado, const std::optional<QString> &L1 = std::nullopt,
                               const std::optional<QString> &L2 = std::nullopt,
                               const std::optional<QString> &L3 = std::nullopt) = 0;
    virtual void CartelCerrar() = 0;
};

// The sign of this process.
CartelProgreso &Cartel();
void EstablecerCartel(CartelProgreso *cartel);
