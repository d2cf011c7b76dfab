#pragma once

#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// A collection of the suite's objects: a shared reference that may be unset
// (nullptr). The lookup request and its windows hand the same collection to
// one another, and "unset" differs from "empty" for the callers.
using Coleccion = std::shared_ptr<QVariantList>;
inline Coleccion NuevaColeccion() { return std::make_shared<QVariantList>(); }

// The list lookup window as the lookup request and the editor's preview see
// it: its public properties, set before the window is shown and read back
// afterwards, and the few operations they call. The program installs the real
// window; tests may install a scripted one.
class VentanaConsulta
{
public:
    virtual ~VentanaConsulta() = default;

    QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
    QString MuestraStock;
    QString Sql;
    QString CampoDevuelto;
    Coleccion CmpsDevueltos;
    bool CheckBoxes = false;
    QString gConnString;
    QVariant ValorDevuelto;
    QString FiltroInicial;
    QString CampoBusqueda;
    bool OrdenarPorLwv = false;
    Coleccion Valores;
    Coleccion Cantidades;
    bool UsaCantidades = false;
    QString ValoresDefault;
    bool CfgUsaConsultaLIKE = false;
    bool GrabarCfg = false;
    bool UsarUDBC = false;
    // The typed and the F5 searches ignore accents (the suite-wide switch).
    bool CfgBusquedaSinAcentos = false;

    // Loads the window when it is not loaded yet (the first use of a control does).
    virtual void Cargar() = 0;
    // Every row unchecked.
    virtual void DesmarcarTodos() = 0;
    // Shows the window modally; returns once accept or cancel hid it or it was closed.
    virtual void MostrarModal() = 0;
    virtual void Descargar() = 0;

    // ---- The option lists: the loaded window without a statement ----
    struct Opcion
    {
        QString texto;
        bool marcada = false;
    };
    // Caption `titulo`, no new-search button, one column titled `titulo` as
    // wide as the list, with check boxes or without.
    virtual void PrepararOpciones(const QString &titulo, bool casillas) = 0;
    // The options as the list's rows, in order; the first is selected.
    virtual void ListarOpciones(const QList<Opcion> &opciones) = 0;
    // The window's outer width and the screen's, in twips.
    virtual void FijarAncho(double twips) = 0;
    virtual double AnchoPantalla() const = 0;
};

// The tree lookup window as the lookup request sees it.
class VentanaConsultaArbol
{
public:
    virtual ~VentanaConsultaArbol() = default;

    QString Sql;
    QString CampoDevuelto;
    bool CheckBoxes = false;
    QVariant ValorDevuelto;
    Coleccion Valores;
    // The typed and the F5 searches ignore accents (the suite-wide switch).
    bool BusquedaSinAcentos = false;

    virtual void MostrarModal() = 0;
    virtual void Descargar() = 0;
};

// The program's one reference to each lookup window: created on first use
// through the installed maker, released after every lookup so that the next
// one starts from a fresh window.
namespace VentanasConsulta {

using FabricaLista = std::function<std::unique_ptr<VentanaConsulta>()>;
using FabricaArbol = std::function<std::unique_ptr<VentanaConsultaArbol>()>;

void EstablecerFabricaLista(FabricaLista fabrica);
void EstablecerFabricaArbol(FabricaArbol fabrica);

// Created on first use; nullptr when no maker is installed.
VentanaConsulta *Lista();
VentanaConsultaArbol *Arbol();
// The window when it exists, without creating one.
VentanaConsulta *ListaCreada();
VentanaConsultaArbol *ArbolCreado();
void LiberarLista();
void LiberarArbol();

}
