/*
 * Keeps the process's one progress sign. Cartel() returns whatever EstablecerCartel last
 * installed, or, when nothing or a null pointer was installed, a sign that ignores every call.
 */
#include "CartelProgreso.h"

namespace {

class CartelMudo final : public CartelProgreso
{
public:
    void CartelInicio(const QString &, bool) override {}
    void CartelMostrar(bool &, const std::optional<QString> &, const std::optional<QString> &,
                       const std::optional<QString> &) override
    {
    }
    void CartelCerrar() override {}
};

CartelProgreso *&instalado()
{
    static CartelProgreso *cartel = nullptr;
    return cartel;
}

} // namespace

CartelProgreso &Cartel()
{
    static CartelMudo mudo;
    // The mute sign is built on the first call and never replaced.
    return instalado() ? *instalado() : mudo;
}

void EstablecerCartel(CartelProgreso *cartel)
{
    instalado() = cartel;
}
