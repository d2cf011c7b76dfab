/*
 * Fills a ModeloConsulta from an open recordset in one forward pass. Leer resolves the field
 * pointers and the optional stock and return columns once, then for each record adds a row with
 * its check mark and colour, and appends every field through AgregarValor, which picks how each
 * value becomes cell text. A failure inside a row discards the partial row and lets the caller's
 * tratar callback decide whether to read it again, skip it or stop; TerminarLlenado closes the
 * filling once the loop ends.
 */
#include "LecturaConsulta.h"

#include "ModeloConsulta.h"
#include "SentenciasConsulta.h"
#include "data/db/Recordset.h"
#include "suite/LibreriaSuite.h"
#include "suite/Plataforma.h"

#include <QVarLengthArray>
#include <charconv>
#include <cmath>

namespace LecturaConsulta {

namespace {

constexpr auto CI = Qt::CaseInsensitive;

QStringView SinBlancosFinales(QStringView t)
{
    qsizetype f = t.size();
    while (f > 0 && t.at(f - 1) == u' ')
        --f;
    return t.first(f);
}

bool TieneControles(QStringView t)
{
    for (QChar c : t)
        if (c.unicode() < 0x20)
            return true;
    return false;
}

// One cell of a row as the list shows it, added to the model without making a
// text of its own where the value already is one: the first column trimmed,
// the others through the display text.
void AgregarValor(ModeloConsulta &modelo, const QVariant &v, bool primera, const Regional &regional)
{
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString &texto = *static_cast<const QString *>(v.constData());
        const QStringView vista = primera ? ModeloConsulta::SinBlancos(texto) : SinBlancosFinales(texto);
        // Later columns holding a character below 0x20 (a tab, a line break) go through the
        // display conversion; the others are added as a view of the value's own text.
        if (!primera && TieneControles(vista))
            modelo.AgregarCelda(Cadenas::Compartida().TextoPantalla(texto));
        else
            modelo.AgregarCelda(vista);
        return;
    }
    case QMetaType::Double:
        modelo.AgregarNumero(v.toDouble());
        return;
    case QMetaType::Int:
    case QMetaType::LongLong: {
        // 24 chars hold any 64-bit value with its sign (at most 20); -42 becomes the three QChars
        // '-', '4', '2' with no QString in between.
        char cifras[24];
        const auto fin = std::to_chars(cifras, cifras + sizeof cifras, v.toLongLong()).ptr;
        QChar texto[24];
        qsizetype n = 0;
        for (const char *c = cifras; c != fin; ++c)
            texto[n++] = QLatin1Char(*c);
        modelo.AgregarCelda(QStringView(texto, n));
        return;
    }
    default: {
        const QString texto = regional.Texto(v);
        modelo.AgregarCelda(primera ? ModeloConsulta::SinBlancos(texto) : QStringView(Cadenas::Compartida().TextoPantalla(texto)));
        return;
    }
    }
}

} // namespace

void Leer(db::Recordset &rs, ModeloConsulta &modelo, const Opciones &opciones, const TratarError &tratar)
{
    const Cadenas &cadenas = Cadenas::Compartida();
    const Regional &regional = Plataforma::Configuracion();
    db::Fields &campos = rs.Fields();
    const qint32 n = campos.Count();
    // The field pointers are taken once, so no row looks a field up by index.
    QVarLengthArray<db::Field *, 32> celdas;
    for (qint32 i = 0; i < n; ++i)
        celdas.append(&campos.Item(i));

    // The stock of an article row decides its colour; a statement without the
    // two stock columns leaves every row uncoloured.
    db::Field *puntoPedido = nullptr, *stock = nullptr;
    if (opciones.esArticulos) {
        try {
            puntoPedido = &campos.Item(QStringLiteral("PUNTOPEDIDO"));
            stock = &campos.Item(QStringLiteral("Stock"));
        } catch (const ErrorEjecucion &) {
            puntoPedido = stock = nullptr;
        }
    }
    const bool colorear = opciones.muestraStock.compare(QLatin1String("SI"), CI) == 0 && opciones.esArticulos;

    // The rows that start checked: those whose return value the defaults hold.
    // A return column the statement lacks checks none.
    db::Field *devuelto = nullptr;
    if (opciones.casillas && !opciones.valoresDefault.isEmpty()) {
        try {
            devuelto = &campos.Item(opciones.campoDevuelto);
        } catch (const ErrorEjecucion &) {
            devuelto = nullptr;
        }
    }

    modelo.ComenzarLlenado(rs.RecordCount());
    while (!rs.Eof()) {
        bool seguir = true;
        for (;;) {
            bool empezada = false;
            try {
                qint32 color = -1;
                if (puntoPedido && stock && colorear) {
                    const double p = puntoPedido->ValorActual().toDouble();
                    const double s = stock->ValorActual().toDouble();
                    // The level NivelStock gives for the reorder point and the stock, counted from
                    // 1, picks one of the four configured numbers; an empty or non-numeric one
                    // leaves the row uncoloured (-1).
                    const QString c = opciones.niveles[SentenciasConsulta::NivelStock(p, s) - 1].toString().trimmed();
                    bool esNumero = false;
                    const double numero = c.toDouble(&esNumero);
                    if (!c.isEmpty() && esNumero)
                        color = qint32(qint64(std::llround(numero)) & 0xFFFFFF);
                }
                bool marcada = false;
                if (devuelto)
                    marcada = opciones.valoresDefault.contains(cadenas.Recortar(regional.Texto(devuelto->ValorActual())), CI);
                modelo.AgregarFila(marcada, color);
                // From here on a failure leaves a half-built row that must be discarded before
                // retrying.
                empezada = true;
                for (qint32 i = 0; i < n; ++i)
                    AgregarValor(modelo, celdas[i]->ValorActual(), i == 0, regional);
                break;
            } catch (const ErrorEjecucion &e) {
                if (empezada)
                    modelo.DescartarFila();
                const Seguir a = tratar(e);
                // Repetir reads the same record again, Siguiente moves past it, and Terminar
                // leaves the loop.
                if (a == Seguir::Repetir)
                    continue;
                seguir = a == Seguir::Siguiente;
                break;
            }
        }
        if (!seguir)
            break;
        rs.MoveNext();
    }
    modelo.TerminarLlenado();
}

}
