#pragma once

#include "VentanasConsulta.h"
#include "records/ArchivoConsultas.h"

#include <QString>
#include <QVariant>
#include <memory>

// The suite's lookup request: a caller fills a few properties and asks for a
// table, a view or a whole statement; the request composes the SELECT (from
// the table's stored definition when there is one), shows the lookup window
// modally and hands back the operator's choice. One instance for the process.
class Lib_ClsCons3
{
public:
    // Created on first use: the construction reads the lookup switches from
    // the configuration, so the company database must be open by then.
    static Lib_ClsCons3 &Compartido();
    // A new instance in place of the shared one (it reads the switches again).
    static void Reiniciar();

    Lib_ClsCons3();
    ~Lib_ClsCons3();

    QVariant StkNivel1;
    QVariant StkNivel2;
    QVariant StkNivel3;
    QVariant StkNivel4;
    QString MuestraStock;
    Coleccion CmpsDevueltos;
    Coleccion Valores;
    Coleccion Cantidades;
    bool Checks = false;
    QVariant ValorDevuelto;
    QString gConnString;
    QString gRutaMascaraConsultas;
    bool gUsarMascarasConsultas = false;
    bool UsaCantidades = false;
    QString CampoDevuelto;
    // The suite-wide switch "BusquedaSinAcentos": the lookups' typed and F5
    // searches ignore accents. Read with the other switches; the editor sets
    // it when it saves the switch.
    bool BusquedaSinAcentos = false;

    // Composes the lookup of `Sql` (a table or view name, or a statement) and
    // shows it. `CampoBusqueda` and `where` may come back rewritten.
    void ConsultaSearch(QString Sql, Coleccion &CmpsDevueltos, QString &Clave, QString &CampoBusqueda,
                        QString &where, QString &SentenciaOpcional, bool &TreeView, QString &ValoresDefault);

    // ---- Choosers without a statement, on the list window ----
    // The options with a check each (an option's first character, "1" or
    // not, is its check and is not shown); the checked ones come back in
    // Valores. Always returns the empty text. `Opc` holds the options, or an
    // array of them as its first element.
    QString CheckOpciones(const QString &Titulo, const QVariant &CmpsDevueltos, const QVariantList &Opc);
    // One of the options, or the empty text.
    QString MenuOpciones(const QString &Titulo, const QVariantList &Opc);
    // One of the lines of a text file, or the empty text.
    QString ConsultaDesdeArchivo(const QString &Titulo, const QString &QueArchivo, const QVariant &Separador = {});
    void GrabaConsultaDefault() {}

    // The statement the last ConsultaSearch showed (or was about to show).
    QString UltimaSentencia() const { return m_ultimaSentencia; }

    // The SELECT a stored definition amounts to, as ConsultaSearch composes it
    // for a table that has a record: `CampoBusqueda` and `where` as the caller
    // gives them, `top` the row limit. Pure: it reads no file and asks nothing.
    struct SentenciaDefinicion
    {
        // The definition lists one column (or none) and no search column was
        // given: the lookup asks the operator to configure it and shows nothing.
        bool sinConfigurar = false;
        QString tabla;         // the table or view the lookup reads
        QString columnas;      // the column list as it goes after TOP n
        QString campoBusqueda; // the search and order column; empty when sinConfigurar
        QString sentencia;     // empty when sinConfigurar
    };
    static SentenciaDefinicion ComponerDefinicion(const RegistroConsulta &registro, const QString &CampoBusqueda,
                                                  const QString &where, qint32 top);

    static QString TituloAviso() { return QStringLiteral("Aviso al operador"); }
    static QString MensajeSinConfigurar() { return QStringLiteral("Debe configurar la consulta para esta tabla"); }
    static QString MensajeNoSoloLectura(const QString &definicion)
    {
        return QStringLiteral("La definición %1 no forma una sola consulta de lectura: sus columnas o su condición "
                              "contienen otra instrucción. La consulta no se ejecuta; corrija la definición.")
            .arg(definicion);
    }

private:
    enum class Camino { Mostrar, Generica, Terminar };
    Camino DesdeDefinicion(QString &sentencia, QString &CampoBusqueda, const QString &where, qint32 top);
    void Generica(QString &sentencia, QString &CampoBusqueda, const QString &where,
                  const QString &SentenciaOpcional, qint32 top);
    void MostrarLista(const QString &sentencia, Coleccion &CmpsDevueltos, const QString &Clave,
                      const QString &CampoBusqueda, const QString &ValoresDefault);
    void MostrarArbol(const QString &sentencia);
    void Restablecer(Coleccion &CmpsDevueltos);
    // Shows the options on the list window and leaves it with the operator's choice.
    QString ElegirOpcion(const QString &Titulo, bool casillas, const QList<VentanaConsulta::Opcion> &opciones,
                         qsizetype ancho);

    bool m_usaLike = false;
    RegistroConsulta m_registro;
    QString m_ultimaSentencia;
};
