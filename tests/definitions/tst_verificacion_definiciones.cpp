/*
 * Tests VerificacionDefiniciones end to end against a demo company whose schema is altered once
 * per run. Before each test a fresh copy is opened and the default definitions file is written,
 * plus two extra definitions; the definitions are then checked on the program's shared connection.
 * The tests cover the report text produced through ModeloVerificacion and that a condition
 * carrying a second statement is never run. They also cover that removing missing columns rewrites
 * only the field list of the chosen fixed-length records, and that malformed, duplicate or stale
 * records are reported but refused. Finally they check that connections listed in BASES.TXT are
 * each checked on their own schema, while the shared connection is left as it was. init recreates
 * m_entorno and the shared DB_Dll, and cleanup clears both, so each slot starts from the same file
 * and connection.
 */
#include "data/BasePrueba.h"
#include "data/DB_Dll.h"
#include "records/ArchivoConsultas.h"
#include "definitions/ModeloVerificacion.h"
#include "definitions/VerificacionDefiniciones.h"
#include "suite/LibreriaSuite.h"
#include "suite/Sesion.h"
#include "support/EntornoPrueba.h"
#include "support/OperadorGuionado.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace VerificacionDefiniciones;

namespace {

// The length of one record, used to slice a file into records. Registro's field widths add up to
// 1202 bytes with CR LF, and the rows rely on one Registro being exactly L bytes, as when first(L
// - 2) drops the CR LF.
constexpr qsizetype L = RegistroConsulta::kLargo;

// Each field is cut to its width and padded with relleno: name 100, table 100, field list 500,
// condition 500, then CR LF. For example, "CLIENTES" takes 8 bytes plus 92 blanks, which is the
// span the NUL-padding row overwrites from offset 8.
QByteArray Registro(const QByteArray &nombre, const QByteArray &tabla, const QByteArray &campos,
                    const QByteArray &condicion = {}, char relleno = ' ')
{
    const auto campo = [relleno](const QByteArray &texto, int ancho) {
        return texto.left(ancho) + QByteArray(qMax<qsizetype>(0, ancho - texto.size()), relleno);
    };
    return campo(nombre, 100) + campo(tabla, 100) + campo(campos, 500) + campo(condicion, 500) + "\r\n";
}

// The record's bytes with its field list left out: what a removal must not touch.
QByteArray FueraDeLaLista(const QByteArray &registro)
{
    // Keeps everything before kPosCampos and everything from kPosCondicion on, which is the whole
    // record except its field list.
    return registro.first(RegistroConsulta::kPosCampos) + registro.sliced(RegistroConsulta::kPosCondicion);
}

const Hallazgo *Buscar(const Informe &informe, const QString &nombre, const QString &conexion = {})
{
    // Returns the first finding with that name. An empty conexion matches any connection. The
    // pointer points into informe and is valid only while informe lives.
    for (const Hallazgo &h : informe.hallazgos)
        if (h.nombre == nombre && (conexion.isEmpty() || h.conexion == conexion))
            return &h;
    return nullptr;
}

// The label VerificarConexion is given for the program's own connection. It is also the first
// entry expected in every report's conexiones.
const QString kActual = QStringLiteral("EMPRESA / LOCAL (actual)");

}

// The definitions of CONSULTAS.KVD checked against the demo company database,
// where the customers' lookup view lost a column and the sellers' view is gone;
// the removal of missing columns with the file checked byte for byte; records
// that are never rewritten; and the connections registered in BASES.TXT.
class TstVerificacionDefiniciones : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void informeDeLaDemo_data();
    void informeDeLaDemo();
    void condicionConOtraSentenciaNoSeEjecuta();
    void quitarColumnasSoloCambiaSuLista();
    void registrosQueNoSeReescriben_data();
    void registrosQueNoSeReescriben();
    void conexionesRegistradas();

private:
    // Valid only between init and cleanup, while m_entorno holds an environment.
    QString rutaConsultas() const { return m_entorno->ruta(ArchivoConsultas::kNombreArchivo); }
    // Checks the file on the program's own connection, as the window does.
    Informe verificar();
    // The 1-based record number reported by ExisteEnAuxiliar, or 0 when the name is absent.
    // Callers subtract 1 to index ArchivoLeido::registros.
    qint16 numeroDe(const QString &nombre) const;

    // Holds the demo built once per run. m_entorno is optional so that init can build a new
    // environment and cleanup can destroy it.
    QTemporaryDir m_plantilla;
    std::optional<EntornoPrueba> m_entorno;
};

void TstVerificacionDefiniciones::initTestCase()
{
    QVERIFY(m_plantilla.isValid());
    const QString demo = prueba::CrearDemo(QStringLiteral(CREAR_DEMO), m_plantilla.path(), 40);
    // CrearDemo returns an empty string on success and a message otherwise, which becomes the
    // failure text.
    QVERIFY2(demo.isEmpty(), qPrintable(demo));
    // A company whose schema moved on from its definitions: the customers'
    // lookup view no longer has CONTACTO and the sellers' view is gone. The
    // untouched copy stands for another company on the same workstation.
    const QString empresa = m_plantilla.filePath(QStringLiteral("EMPRESA.db"));
    // The copy is taken before the schema change, so EMPRESA2 keeps CONTACTO and the sellers'
    // view.
    QVERIFY(QFile::copy(empresa, m_plantilla.filePath(QStringLiteral("EMPRESA2.db"))));
    QVERIFY(prueba::EjecutarSqlite(empresa, QStringLiteral(
        "DROP VIEW VT_CLIENTES;"
        "CREATE VIEW VT_CLIENTES AS SELECT RAZON_SOCIAL, CODIGO, CUIT, DIRECCION, LOCALIDAD, TELEFONO, SALDO,"
        " Dada_De_Baja FROM MA_CLIENTES;"
        "DROP VIEW V_TA_VENDEDORES;")));
}

void TstVerificacionDefiniciones::init()
{
    // emplace destroys any previous environment before building the new one.
    m_entorno.emplace();
    // Resets the shared data object so that no connection from an earlier test carries over.
    DB_Dll::Compartido() = DB_Dll{};
    gUsuarioLogeado = QStringLiteral("ADMIN");
    const QString abierta = prueba::AbrirEmpresaDemo(m_plantilla.path(), m_entorno->carpeta());
    QVERIFY2(abierta.isEmpty(), qPrintable(abierta));
    // The default definitions come first, then two more are added. CONDICION_ROTA has a condition
    // naming a column the view lacks, and POR_CODIGO searches by the primary key.
    ArchivoConsultas::CrearDefinicionesDefault(rutaConsultas());
    ArchivoConsultas::GuardarDefinicion(rutaConsultas(), QStringLiteral("CONDICION_ROTA"), QStringLiteral("VT_PROVEEDORES"),
                                        {QStringLiteral("RAZON_SOCIAL"), QStringLiteral("CODIGO")},
                                        QStringLiteral("SALDO > 0 AND NO_EXISTE = 1"));
    ArchivoConsultas::GuardarDefinicion(rutaConsultas(), QStringLiteral("POR_CODIGO"), QStringLiteral("VT_CLIENTES"),
                                        {QStringLiteral("CODIGO"), QStringLiteral("RAZON_SOCIAL")}, {});
}

void TstVerificacionDefiniciones::cleanup()
{
    DB_Dll::Compartido() = DB_Dll{};
    m_entorno.reset();
}

Informe TstVerificacionDefiniciones::verificar()
{
    Informe informe;
    DB_Dll &datos = DB_Dll::Compartido();
    // The file is read anew on every call, so edits made between calls show in the next report.
    // Synonyms are resolved through the shared object's SS_TSinonimos.
    VerificarConexion(datos.gCnn(), kActual, VerificacionDefiniciones::LeerArchivo(rutaConsultas()),
                      [&datos](const QString &s) { return datos.SS_TSinonimos(s); }, informe);
    return informe;
}

qint16 TstVerificacionDefiniciones::numeroDe(const QString &nombre) const
{
    qint16 indice = 0;
    return ArchivoConsultas::ExisteEnAuxiliar(rutaConsultas(), nombre, indice) ? indice : qint16(0);
}

// A dash marks a query that was not run or an index that could not be read. filas is -1 where the
// view is missing.
void TstVerificacionDefiniciones::informeDeLaDemo_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<QString>("faltantes");
    QTest::addColumn<QString>("consulta");     // the lookup as stored
    QTest::addColumn<QString>("sinFaltantes"); // what taking the missing columns out would leave
    QTest::addColumn<QString>("indice");
    QTest::addColumn<qint64>("filas");

    // The stored lookup fails on the missing column; without it, it runs.
    QTest::newRow("dropped column")
        << "CLIENTES" << "Falta una columna" << "CONTACTO" << "Falla: no such column: CONTACTO"
        << "Sin las columnas que faltan, la consulta corre." << "RAZON_SOCIAL: sí, IX_MA_CLIENTES_RAZON_SOCIAL"
        << qint64(40);
    QTest::newRow("missing view") << "VENDEDORES" << "Falta la tabla o vista" << "" << "—" << "" << "—" << qint64(-1);
    QTest::newRow("sound, indexed") << "PROVEEDORES" << "Correcta" << "" << "Corre" << ""
                                    << "RAZON_SOCIAL: sí, IX_MA_PROVEEDORES_RAZON_SOCIAL" << qint64(50);
    QTest::newRow("read through another view")
        << "ARTICULOS" << "Correcta" << "" << "Corre" << "" << "DESCRIPCION: sí, IX_MA_ARTICULOS_DESCRIPCION"
        << qint64(40);
    QTest::newRow("search by the primary key") << "POR_CODIGO" << "Correcta" << "" << "Corre" << ""
                                               << "CODIGO: sí, clave primaria" << qint64(40);
    QTest::newRow("search without index") << "DEPOSITO" << "Búsqueda sin índice" << "" << "Corre" << ""
                                          << "Descripcion: no" << qint64(3);
    QTest::newRow("condition names a column the view lacks")
        << "CONDICION_ROTA" << "La consulta falla" << "" << "Falla: no such column: NO_EXISTE" << ""
        << "RAZON_SOCIAL: sí, IX_MA_PROVEEDORES_RAZON_SOCIAL" << qint64(50);
    // As stored, the lookup fails; once its three missing columns go it lists
    // one column and asks to be configured: two different things to tell.
    QTest::newRow("one column left once the missing go")
        << "CONTACTOS" << "Faltan columnas" << "Nombre_y_Apellido, Domicilio, Localidad"
        << "Falla: no such column: Nombre_y_Apellido"
        << "Sin las columnas que faltan, la definición lista una sola columna: sin una columna de búsqueda dada, "
           "pide configurarla y no se muestra."
        << "Nombre_y_Apellido: falta la columna" << qint64(20);
}

void TstVerificacionDefiniciones::informeDeLaDemo()
{
    QFETCH(QString, nombre);
    QFETCH(QString, resultado);
    QFETCH(QString, faltantes);
    QFETCH(QString, consulta);
    QFETCH(QString, sinFaltantes);
    QFETCH(QString, indice);
    QFETCH(qint64, filas);
    const Informe informe = verificar();
    QCOMPARE(informe.conexiones, QStringList{kActual});
    // With defaults plus two extras the report holds 13 findings for the one connection.
    // conexionesRegistradas expects 3 * 13 for three connections.
    QCOMPARE(informe.hallazgos.size(), 13);
    const Hallazgo *h = Buscar(informe, nombre);
    QVERIFY(h);
    QCOMPARE(ModeloVerificacion::TextoResultado(*h), resultado);
    QCOMPARE(h->faltantes.join(QStringLiteral(", ")), faltantes);
    QCOMPARE(ModeloVerificacion::TextoConsulta(*h), consulta);
    QCOMPARE(ModeloVerificacion::TextoSinFaltantes(*h), sinFaltantes);
    QCOMPARE(ModeloVerificacion::TextoIndice(*h), indice);
    QCOMPARE(h->filas, filas);
    // The detail gives both, each on its own line.
    const QStringList detalle = ModeloVerificacion::Detalle(*h).split(u'\n');
    // Checked only where removing columns is meaningful. mid(7) drops the 7 characters of "Falla:
    // ", so "Falla: no such column: CONTACTO" becomes "no such column: CONTACTO", matching the
    // detail line.
    if (!sinFaltantes.isEmpty()) {
        QVERIFY2(detalle.contains(QStringLiteral("La consulta, tal como está guardada, falla: ") + consulta.mid(7)),
                 qPrintable(detalle.join(u'\n')));
        QVERIFY(detalle.contains(sinFaltantes));
    }
}

void TstVerificacionDefiniciones::condicionConOtraSentenciaNoSeEjecuta()
{
    // A condition is run to see whether it runs: one that carries a second
    // statement is not run at all.
    ArchivoConsultas::GuardarDefinicion(rutaConsultas(), QStringLiteral("DOS_SENTENCIAS"), QStringLiteral("VT_PROVEEDORES"),
                                        {QStringLiteral("RAZON_SOCIAL"), QStringLiteral("CODIGO")},
                                        QStringLiteral("1=1; DELETE FROM MA_PROVEEDORES --"));
    // The supplier count must still be 50 afterwards, which shows the DELETE after the ';' never
    // reached the database.
    const Informe informe = verificar();
    db::Connection &cn = DB_Dll::Compartido().gCnn();
    db::Recordset proveedores;
    QVERIFY_DB(cn, proveedores = cn.Execute(QStringLiteral("SELECT COUNT(*) FROM MA_PROVEEDORES")));
    QCOMPARE(proveedores.Fields(0).Value().toInt(), 50);
    const Hallazgo *h = Buscar(informe, QStringLiteral("DOS_SENTENCIAS"));
    QVERIFY(h);
    QCOMPARE(h->consulta, Hallazgo::Consulta::NoSeProbo);
    QCOMPARE(ModeloVerificacion::TextoResultado(*h), QStringLiteral("Consulta sin probar"));
}

void TstVerificacionDefiniciones::quitarColumnasSoloCambiaSuLista()
{
    // The raw bytes are kept for a record-by-record comparison after the rewrite.
    const QByteArray archivoAntes = ::LeerArchivo(rutaConsultas());

    // Read before verifying, so QuitarColumnas later gets the record exactly as it stood when
    // checked.
    const ArchivoLeido leido = VerificacionDefiniciones::LeerArchivo(rutaConsultas());
    const Informe informe = verificar();
    const qint16 clientes = numeroDe(QStringLiteral("CLIENTES"));
    QCOMPARE(clientes, qint16(2));
    // Given a record number, ColumnasAQuitar returns one removal for that record, here CONTACTO
    // from CLIENTES, record 2.
    const QList<Quita> quitas = ColumnasAQuitar(informe, clientes);
    QCOMPARE(quitas.size(), 1);
    QCOMPARE(quitas.first().columnas, QStringList{QStringLiteral("CONTACTO")});
    QCOMPARE(QuitarColumnas(rutaConsultas(), leido.registros.at(clientes - 1), quitas.first().columnas), QString());

    // Only the customers' field list changed, and it reads as the store writes it.
    const QByteArray archivoDespues = ::LeerArchivo(rutaConsultas());
    QCOMPARE(archivoDespues.size(), archivoAntes.size());
    // Walks the file in L-byte records. The customers' record may differ only in its field list,
    // which must hold the kept columns padded with blanks. Every other record must be
    // byte-identical.
    for (qsizetype n = 0; n < archivoAntes.size() / L; ++n) {
        const QByteArray a = archivoAntes.mid(n * L, L), d = archivoDespues.mid(n * L, L);
        if (n + 1 == clientes) {
            QCOMPARE(FueraDeLaLista(d), FueraDeLaLista(a));
            QCOMPARE(d.mid(RegistroConsulta::kPosCampos, RegistroConsulta::kAnchoCampos),
                     QByteArray("|RAZON_SOCIAL|CODIGO|").leftJustified(RegistroConsulta::kAnchoCampos));
        } else {
            QVERIFY2(d == a, qPrintable(QStringLiteral("record %1 changed").arg(n + 1)));
        }
    }
    // Verifying again shows the customers' definition is now sound.
    QCOMPARE(ModeloVerificacion::TextoResultado(*Buscar(verificar(), QStringLiteral("CLIENTES"))),
             QStringLiteral("Correcta"));

    // A record changed since it was checked is not rewritten from the old check.
    ArchivoConsultas::GuardarDefinicion(rutaConsultas(), QStringLiteral("MANTENIMIENTOS"),
                                        QStringLiteral("V_MA_MANTENIMIENTOS"),
                                        {QStringLiteral("DETALLE"), QStringLiteral("CODIGO")}, {});
    // The file after MANTENIMIENTOS was saved again. The refused removal below must leave it
    // exactly so, since leido still holds the record from before that save.
    const QByteArray cambiado = ::LeerArchivo(rutaConsultas());
    QVERIFY(QuitarColumnas(rutaConsultas(), leido.registros.at(numeroDe(QStringLiteral("MANTENIMIENTOS")) - 1),
                           {QStringLiteral("CODIGO")})
                .contains(QStringLiteral("cambió desde que se verificó")));
    QCOMPARE(::LeerArchivo(rutaConsultas()), cambiado);

    // All of them: the records whose view exists lose what it lacks; a record
    // whose view is missing is left as it is. Stopped after two, the third is
    // untouched, and going on later rewrites it.
    const Informe otra = verificar();
    const ArchivoLeido ahora = VerificacionDefiniciones::LeerArchivo(rutaConsultas());
    QStringList hechas;
    QList<std::pair<const RegistroLeido *, QStringList>> pedidos;
    for (const Quita &q : ColumnasAQuitar(otra)) {
        pedidos.append({&ahora.registros.at(q.numero - 1), q.columnas});
        hechas << QStringLiteral("%1: %2").arg(q.nombre, q.columnas.join(u','));
    }
    QCOMPARE(pedidos.size(), 3);
    // The callback is asked with the count done so far; returning false after two stops the run.
    // One empty string comes back for each record rewritten.
    QCOMPARE(QuitarColumnasDeVarios(rutaConsultas(), pedidos, [](qsizetype hechos) { return hechos < 2; }),
             (QStringList{QString(), QString()}));
    const qint16 tercero = pedidos.at(2).first->numero;
    // The third record still holds the bytes it had when read, so the later call with just that
    // request can still rewrite it.
    QCOMPARE(VerificacionDefiniciones::LeerArchivo(rutaConsultas()).registros.at(tercero - 1).bytes,
             pedidos.at(2).first->bytes);
    QCOMPARE(QuitarColumnasDeVarios(rutaConsultas(), pedidos.sliced(2)), QStringList{QString()});
    // The three removals reported, with VENDEDORES absent because its view is missing.
    // MANTENIMIENTOS now lists CODIGO because it was saved with DETALLE and CODIGO above.
    QCOMPARE(hechas, (QStringList{QStringLiteral("CONTACTOS: Nombre_y_Apellido,Domicilio,Localidad"),
                                  QStringLiteral("MANTENIMIENTOS: CODIGO"),
                                  QStringLiteral("UnidadNegocio: Descripcion")}));
    const ArchivoLeido final = VerificacionDefiniciones::LeerArchivo(rutaConsultas());
    const qint16 vendedores = numeroDe(QStringLiteral("VENDEDORES"));
    // The sellers' record is unchanged, and CONTACTOS keeps only Telefono, padded with blanks.
    QCOMPARE(final.registros.at(vendedores - 1).bytes, ahora.registros.at(vendedores - 1).bytes);
    QCOMPARE(final.registros.at(numeroDe(QStringLiteral("CONTACTOS")) - 1).bytes.mid(RegistroConsulta::kPosCampos, 20),
             QByteArray("|Telefono|          "));
}

void TstVerificacionDefiniciones::registrosQueNoSeReescriben_data()
{
    // Each row writes a whole file and names the record to check. impedimento is a fragment
    // expected in the refusal reason.
    QTest::addColumn<QByteArray>("archivo");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("impedimento"); // part of it; empty: the record is rewritten

    const QByteArray campos = "|RAZON_SOCIAL|CONTACTO|";
    // The rows cover a missing CR LF, a name padded with NULs, a condition with leading blanks, an
    // earlier record with the same name in another case, a field list cut short and one not
    // starting with '|'. A record whose condition holds a byte unassigned in the code page must
    // still be rewritable.
    QTest::newRow("written as the store writes it") << Registro("CLIENTES", "VT_CLIENTES", campos) << 1 << "";
    QTest::newRow("no CR LF at its end")
        << Registro("CLIENTES", "VT_CLIENTES", campos).first(L - 2) + "  " << 1 << "CR LF";
    QTest::newRow("name padded with NULs")
        << Registro("CLIENTES", "VT_CLIENTES", campos).replace(8, 92, QByteArray(92, '\0')) << 1 << "campo Nombre";
    QTest::newRow("condition with leading blanks")
        << Registro("CLIENTES", "VT_CLIENTES", campos, "  SALDO > 0") << 1 << "campo Condicion";
    QTest::newRow("a byte the code page leaves unassigned survives")
        << Registro("CLIENTES", "VT_CLIENTES", campos, "SALDO > 0 -- \x81") << 1 << "";
    QTest::newRow("second record of the same name")
        << Registro("clientes", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|") + Registro("CLIENTES", "VT_CLIENTES", campos)
        << 2 << "el registro 1 lleva el mismo nombre";
    QTest::newRow("field list cut short")
        << Registro("CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CONTACTO|CUI") << 1 << "cortada";
    QTest::newRow("field list of another format")
        << Registro("CLIENTES", "VT_CLIENTES", "RAZON_SOCIAL|CONTACTO|") << 1 << "no empieza";
}

void TstVerificacionDefiniciones::registrosQueNoSeReescriben()
{
    QFETCH(QByteArray, archivo);
    QFETCH(int, numero);
    QFETCH(QString, impedimento);
    // The file is replaced wholesale, so only the row's records exist.
    QVERIFY(EscribirArchivo(rutaConsultas(), archivo));
    const ArchivoLeido leido = VerificacionDefiniciones::LeerArchivo(rutaConsultas());
    const RegistroLeido &registro = leido.registros.at(numero - 1);
    QVERIFY2(impedimento.isEmpty() ? registro.impedimento.isEmpty() : registro.impedimento.contains(impedimento),
             qPrintable(registro.impedimento));

    // The report still shows what the record lacks; only the rewrite is refused.
    const QList<Quita> quitas = ColumnasAQuitar(verificar(), qint16(numero));
    QCOMPARE(quitas.size(), 1);
    QVERIFY(quitas.first().columnas.contains(QStringLiteral("CONTACTO")));
    QCOMPARE(quitas.first().impedimento, registro.impedimento);
    const QString motivo = QuitarColumnas(rutaConsultas(), registro, quitas.first().columnas);
    const QByteArray despues = ::LeerArchivo(rutaConsultas());
    // When the rewrite goes ahead, only the field list changes, to "|RAZON_SOCIAL|" padded. When
    // it is refused, the file's bytes must match the row's from the start.
    if (impedimento.isEmpty()) {
        QCOMPARE(motivo, QString());
        QCOMPARE(FueraDeLaLista(despues), FueraDeLaLista(archivo));
        QCOMPARE(despues.mid(RegistroConsulta::kPosCampos, RegistroConsulta::kAnchoCampos),
                 QByteArray("|RAZON_SOCIAL|").leftJustified(RegistroConsulta::kAnchoCampos));
    } else {
        QVERIFY2(motivo.contains(QStringLiteral("no se reescribe")), qPrintable(motivo));
        QCOMPARE(despues, archivo.first(despues.size()));
    }
}

void TstVerificacionDefiniciones::conexionesRegistradas()
{
    // EMPRESA2 is copied into the environment's data folder so that the registered line naming it
    // can be opened.
    const QString datos = m_entorno->carpeta() + QStringLiteral("datos/");
    QVERIFY(QFile::copy(m_plantilla.filePath(QStringLiteral("EMPRESA2.db")), datos + QStringLiteral("EMPRESA2.db")));
    const Cadenas &cadenas = Cadenas::Compartida();
    // Builds one BASES.TXT line of five comma-separated fields, with the base name encoded by
    // Cadenas::Codificar in the fourth.
    const auto linea = [&cadenas](const char *base, const char *servidor) {
        const QString b = QString::fromLatin1(base);
        return QStringLiteral("%1 / %2,%1,%1,%3,%2\r\n").arg(b, QString::fromLatin1(servidor), cadenas.Codificar(b));
    };
    // The lines are, in order: garbage, the current company, a base that does not exist, a line
    // with an empty server field, and the unaltered copy.
    const QString bases = QStringLiteral("esto no es una conexion\r\n") + linea("EMPRESA", "LOCAL")
        + linea("NOEXISTE", "LOCAL") + QStringLiteral("SIN SERVIDOR,VENTAS,VENTAS,x,\r\n") + linea("EMPRESA2", "LOCAL");
    QVERIFY(EscribirArchivo(m_entorno->ruta(QStringLiteral("BASES.TXT")), bases.toLatin1()));

    DB_Dll &compartido = DB_Dll::Compartido();
    // Saved so the test can show afterwards that checking other connections did not reopen or
    // repoint the shared one.
    const QString cadenaCompartida = compartido.gCnn().ConnectionString();
    Informe informe = verificar();
    QStringList pasos;
    // The callback always returns true and records a connection only at its opening step, so each
    // connection attempted appears once in pasos.
    VerificarRegistradas(m_entorno->ruta(QStringLiteral("BASES.TXT")), VerificacionDefiniciones::LeerArchivo(rutaConsultas()), informe,
                         [&pasos](const QString &conexion, const QString &paso) {
                             if (paso == u"abriendo la conexión")
                                 pasos << conexion;
                             return true;
                         });

    // A garbage line, a connection that does not open and a line without a
    // server are told; the connections after them are checked all the same.
    QCOMPARE(pasos, (QStringList{QStringLiteral("EMPRESA / LOCAL"), QStringLiteral("NOEXISTE / LOCAL"),
                                 QStringLiteral("EMPRESA2 / LOCAL")}));
    // Only connections that opened appear in the report, with the current one first. NOEXISTE is
    // absent, and EMPRESA / LOCAL appears both as the current connection and as registered.
    QCOMPARE(informe.conexiones,
             (QStringList{kActual, QStringLiteral("EMPRESA / LOCAL"), QStringLiteral("EMPRESA2 / LOCAL")}));
    QCOMPARE(informe.avisos.size(), 3);
    QVERIFY2(informe.avisos.at(0).startsWith(QStringLiteral("BASES.TXT, línea 1: tiene 1 campo y")),
             qPrintable(informe.avisos.at(0)));
    QVERIFY2(informe.avisos.at(1).startsWith(QStringLiteral("NOEXISTE / LOCAL (BASES.TXT, línea 3): no se pudo abrir "
                                                            "la conexión: No se puede abrir la base de datos \"NOEXISTE\"")),
             qPrintable(informe.avisos.at(1)));
    QVERIFY2(informe.avisos.at(2).startsWith(QStringLiteral("SIN SERVIDOR (BASES.TXT, línea 4): no nombra el servidor")),
             qPrintable(informe.avisos.at(2)));
    // 13 findings for each of the three connections that opened.
    QCOMPARE(informe.hallazgos.size(), 3 * 13);

    // Each connection is checked on its own schema: the other company still
    // has CONTACTO, so the shared file keeps it.
    QCOMPARE(Buscar(informe, QStringLiteral("CLIENTES"), QStringLiteral("EMPRESA2 / LOCAL"))->faltantes, QStringList());
    const QList<Quita> clientes = ColumnasAQuitar(informe, numeroDe(QStringLiteral("CLIENTES")));
    QCOMPARE(clientes.first().columnas, QStringList());
    QCOMPARE(clientes.first().conservadas, QStringList{QStringLiteral("CONTACTO")});

    // The program's own connection went on as it was.
    QCOMPARE(compartido.gCnn().State(), qint32(db::adStateOpen));
    QCOMPARE(compartido.gCnn().ConnectionString(), cadenaCompartida);
    QCOMPARE(compartido.gCnn().DefaultDatabase(), QStringLiteral("EMPRESA"));
}

QTEST_GUILESS_MAIN(TstVerificacionDefiniciones)
#include "tst_verificacion_definiciones.moc"
