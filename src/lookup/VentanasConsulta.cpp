/*
 * Holds one list window and one tree window in a function-local static, each built lazily by the
 * maker installed last. Installing a maker destroys the current window first, so the next Lista()
 * or Arbol() builds one with the new maker; the Liberar functions destroy a window but keep its
 * maker.
 */
#include "VentanasConsulta.h"

namespace VentanasConsulta {

namespace {
struct Estado
{
    FabricaLista fabricaLista;
    FabricaArbol fabricaArbol;
    std::unique_ptr<VentanaConsulta> lista;
    std::unique_ptr<VentanaConsultaArbol> arbol;
};
Estado &estado()
{
    static Estado e;
    return e;
}
} // namespace

void EstablecerFabricaLista(FabricaLista fabrica)
{
    estado().lista.reset();
    estado().fabricaLista = std::move(fabrica);
}

void EstablecerFabricaArbol(FabricaArbol fabrica)
{
    estado().arbol.reset();
    estado().fabricaArbol = std::move(fabrica);
}

VentanaConsulta *Lista()
{
    Estado &e = estado();
    // A created window is reused until it is released.
    if (!e.lista && e.fabricaLista)
        e.lista = e.fabricaLista();
    return e.lista.get();
}

VentanaConsultaArbol *Arbol()
{
    Estado &e = estado();
    if (!e.arbol && e.fabricaArbol)
        e.arbol = e.fabricaArbol();
    return e.arbol.get();
}

VentanaConsulta *ListaCreada() { return estado().lista.get(); }
VentanaConsultaArbol *ArbolCreado() { return estado().arbol.get(); }

void LiberarLista() { estado().lista.reset(); }
void LiberarArbol() { estado().arbol.reset(); }

}
