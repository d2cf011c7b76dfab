// One instance of the program's file work, started by tst_concurrencia: it
// prints "listo", waits for a line on its standard input (the start signal the
// test gives every instance at once) and then does its part:
//   anchos <carpeta> <tabla>             stores the widths of one table
//   guardar <ruta> <prefijo> <n>         saves n new definitions <prefijo>0..n-1
//   editar <ruta> <nombre> <n>           saves one definition n times, each save
//                                        listing FIJA and ULTIMA_<i>; before each
//                                        save it checks that its previous one is
//                                        still there (FIJA may be gone)
//   quitar <ruta> <nombre> <n>           n times: reads the file and takes FIJA
//                                        out of that definition
// Exit code 0 when every step went through; errors go to standard error.
#include "records/ArchivoConsultas.h"
#include "definitions/VerificacionDefiniciones.h"
#include "lookup/AnchosConsulta.h"
#include "suite/BloqueoArchivo.h"
#include "suite/ErrorEjecucion.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

int quitar(const QString &ruta, const QString &nombre, int veces)
{
    for (int i = 0; i < veces; ++i) {
        const VerificacionDefiniciones::ArchivoLeido leido = VerificacionDefiniciones::LeerArchivo(ruta);
        for (const VerificacionDefiniciones::RegistroLeido &r : leido.registros) {
            if (r.nombre != nombre || !r.columnas.contains(QLatin1String("FIJA")))
                continue;
            // "changed since it was checked" is the refusal that keeps the
            // other instance's save; any other answer is a fault.
            const QString motivo = VerificacionDefiniciones::QuitarColumnas(ruta, r, {QStringLiteral("FIJA")});
            if (!motivo.isEmpty() && !motivo.contains(QStringLiteral("cambió"))) {
                std::fprintf(stderr, "%s\n", qPrintable(motivo));
                return 1;
            }
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    const QString modo = args.at(1);
    std::printf("listo\n");
    std::fflush(stdout);
    std::string linea;
    std::getline(std::cin, linea);
    try {
        if (modo == u"anchos") {
            AnchosConsulta::Grabar(args.at(2), args.at(3), {1200, 1500.5, 900});
            return 0;
        }
        const int veces = args.value(4).toInt();
        if (modo == u"guardar") {
            for (int i = 0; i < veces; ++i)
                ArchivoConsultas::GuardarDefinicion(args.at(2), args.at(3) + QString::number(i), QStringLiteral("VT_T"),
                                                    {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")}, QString());
            return 0;
        }
        if (modo == u"editar") {
            for (int i = 0; i < veces; ++i) {
                if (i > 0) {
                    // Under the file's lock, so no half-written record is read.
                    const BloqueoArchivo bloqueo(args.at(2));
                    const QStringList columnas = ArchivoConsultas::CargarDefinicion(args.at(2), args.at(3)).columnas;
                    if (!columnas.contains(QStringLiteral("ULTIMA_%1").arg(i - 1))) {
                        std::fprintf(stderr, "save %d undone: %s\n", i - 1, qPrintable(columnas.join(u'|')));
                        return 1;
                    }
                }
                ArchivoConsultas::GuardarDefinicion(args.at(2), args.at(3), QStringLiteral("VT_T"),
                                                    {QStringLiteral("FIJA"), QStringLiteral("ULTIMA_%1").arg(i)},
                                                    QString());
            }
            return 0;
        }
        if (modo == u"quitar")
            return quitar(args.at(2), args.at(3), veces);
    } catch (const ErrorEjecucion &e) {
        std::fprintf(stderr, "%d %s\n", e.Number, qPrintable(e.Description));
        return 1;
    }
    return 2;
}
