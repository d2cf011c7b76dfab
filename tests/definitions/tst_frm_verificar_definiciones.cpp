#include "data/BasePrueba.h"
#include "data/DB_Dll.h"
#include "records/ArchivoConsultas.h"
#include "definitions/FrmDefConsultas.h"
#include "definitions/FrmVerificarDefiniciones.h"
#include "definitions/ListaDefiniciones.h"
#include "definitions/ModeloDefiniciones.h"
#include "definitions/ModeloVerificacion.h"
#include "suite/LibreriaSuite.h"
#include "suite/Sesion.h"
#include "support/EntornoPrueba.h"
#include "support/OperadorGuionado.h"

#include <QAbstractItemModelTester>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>

namespace {

constexpr qsizetype L = RegistroConsulta::kLargo;

QString Textos(const QListWidget *lista)
{
    QStringList textos;
    for (int i = 0; i < lista->count(); ++i)
        textos.append(lista->item(i)->text());
    return textos.join(u',');
}

// The texts of one column of the report, top to bottom as shown.
QStringList Columna(const FrmVerificarDefiniciones &v, int columna)
{
    QStringList textos;
    const QAbstractItemModel *m = v.grdInforme->model();
    for (int f = 0; f < m->rowCount(); ++f)
        textos << m->index(f, columna).data().toString();
    return textos;
}

// Makes the report's row of that definition the current one, as the arrows would.
bool Elegir(FrmVerificarDefiniciones &v, const QString &definicion)
{
    const QStringList nombres = Columna(v, ModeloVerificacion::Definicion);
    const qsizetype fila = nombres.indexOf(definicion);
    if (fila < 0)
        return false;
    v.grdInforme->setCurrentIndex(v.grdInforme->model()->index(int(fila), ModeloVerificacion::Definicion));
    return true;
}

// Opens the report with `pedir` and, once it is the modal window and its
// first verification is done, lets `mirar` act on it; then closes it if still
// open. The verification lets window events run while it works, so the look
// waits for its end instead of running inside it. True when it was shown.
bool MirarInforme(const std::function<void()> &pedir, const std::function<void(FrmVerificarDefiniciones &)> &mirar)
{
    bool abierta = false;
    QTimer espera;
    espera.setInterval(5);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        auto *v = qobject_cast<FrmVerificarDefiniciones *>(QApplication::activeModalWidget());
        if (!v || v->Informe().conexiones.isEmpty())
            return;
        espera.stop();
        abierta = true;
        // The progress sign's window came and went: the report is made the
        // active window, and the window system's own news of it is let in
        // before any key is sent.
        QApplication::setActiveWindow(v);
        QTest::qWait(50);
        new QAbstractItemModelTester(v->Modelo(), QAbstractItemModelTester::FailureReportingMode::QtTest, v->Modelo());
        if (QTest::qWaitForWindowActive(v))
            mirar(*v);
        if (v->isVisible())
            v->reject();
    });
    espera.start();
    pedir();
    // A key may press its button a moment later (a mnemonic's short animation):
    // the look ends once the report came and went, not after a fixed pause.
    static_cast<void>(QTest::qWaitFor([&] { return abierta && !QApplication::activeModalWidget(); }, 5000));
    espera.stop();
    return abierta;
}

// The letters after "&" in the window's buttons and in the labels that lead to a control.
QStringList Atajos(QWidget &ventana)
{
    QStringList atajos;
    const auto letra = [](const QString &texto) {
        const qsizetype y = texto.indexOf(u'&');
        return y >= 0 && y + 1 < texto.size() ? texto.mid(y + 1, 1).toLower() : QString();
    };
    for (const QAbstractButton *b : ventana.findChildren<QAbstractButton *>())
        if (!letra(b->text()).isEmpty())
            atajos << letra(b->text()) + u' ' + b->objectName();
    for (const QLabel *l : ventana.findChildren<QLabel *>())
        if (l->buddy() && !letra(l->text()).isEmpty())
            atajos << letra(l->text()) + u' ' + l->objectName();
    return atajos;
}

}

// The report window opened from the definition editor on the demo database:
// keyboard, sorting, the removal of a missing column as the operator does it
// (with the editor's lists following), the registered connections' notices,
// and accelerators that do not clash.
class TstFrmVerificarDefiniciones : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void quitarColumnaDesdeElEditor_data();
    void quitarColumnaDesdeElEditor();
    void quitarDeMilesPreguntaEnUnaPantalla();
    void ordenarPorColumna_data();
    void ordenarPorColumna();
    void quitarYVerificarDeNuevo();
    void conexionesRegistradasYAvisos();
    void atajosSinChoques_data();
    void atajosSinChoques();

private:
    QString rutaConsultas() const { return m_entorno->ruta(ArchivoConsultas::kNombreArchivo); }
    // Opens the report on the file and checks, then runs `mirar` on it; the
    // model's contract is checked along unless `contrato` is false.
    void conInforme(const std::function<void(FrmVerificarDefiniciones &)> &mirar, bool contrato = true);

    QTemporaryDir m_plantilla;
    std::optional<EntornoPrueba> m_entorno;
};

void TstFrmVerificarDefiniciones::initTestCase()
{
    QVERIFY(m_plantilla.isValid());
    const QString demo = prueba::CrearDemo(QStringLiteral(CREAR_DEMO), m_plantilla.path(), 40);
    QVERIFY2(demo.isEmpty(), qPrintable(demo));
    QVERIFY(prueba::EjecutarSqlite(m_plantilla.filePath(QStringLiteral("EMPRESA.db")), QStringLiteral(
        "DROP VIEW VT_CLIENTES;"
        "CREATE VIEW VT_CLIENTES AS SELECT RAZON_SOCIAL, CODIGO, CUIT, DIRECCION, LOCALIDAD, TELEFONO, SALDO,"
        " Dada_De_Baja FROM MA_CLIENTES;"
        "DROP VIEW V_TA_VENDEDORES;")));
}

void TstFrmVerificarDefiniciones::init()
{
    m_entorno.emplace();
    DB_Dll::Compartido() = DB_Dll{};
    gParametroAdicional.clear();
    gUsuarioLogeado = QStringLiteral("ADMIN");
    gIdControlAcceso = 0;
    const QString abierta = prueba::AbrirEmpresaDemo(m_plantilla.path(), m_entorno->carpeta());
    QVERIFY2(abierta.isEmpty(), qPrintable(abierta));
    ArchivoConsultas::CrearDefinicionesDefault(rutaConsultas());
}

void TstFrmVerificarDefiniciones::cleanup()
{
    DB_Dll::Compartido() = DB_Dll{};
    m_entorno.reset();
}

void TstFrmVerificarDefiniciones::conInforme(const std::function<void(FrmVerificarDefiniciones &)> &mirar, bool contrato)
{
    FrmVerificarDefiniciones v(rutaConsultas());
    v.show();
    QApplication::setActiveWindow(&v);
    QVERIFY(QTest::qWaitForWindowActive(&v));
    QVERIFY(QTest::qWaitFor([&v] { return !v.Informe().conexiones.isEmpty(); }));
    if (contrato)
        new QAbstractItemModelTester(v.Modelo(), QAbstractItemModelTester::FailureReportingMode::QtTest, v.Modelo());
    mirar(v);
}

void TstFrmVerificarDefiniciones::quitarColumnaDesdeElEditor_data()
{
    QTest::addColumn<QString>("tabla");    // of the entry on screen
    QTest::addColumn<QString>("elegidas"); // its chosen list once the report closes

    // The chosen list follows the file, so that a later save keeps the removal.
    QTest::newRow("record of the table on screen") << "VT_CLIENTES" << "RAZON_SOCIAL,CODIGO";
    // MA_CLIENTES shares the record named CLIENTES and has CONTACTO: its lists stay.
    QTest::newRow("another table under the same name") << "MA_CLIENTES" << "RAZON_SOCIAL,CODIGO,CONTACTO";
}

void TstFrmVerificarDefiniciones::quitarColumnaDesdeElEditor()
{
    QFETCH(QString, tabla);
    QFETCH(QString, elegidas);
    OperadorGuionado operador;
    const QByteArray antes = LeerArchivo(rutaConsultas());
    FrmDefConsultas w;
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const QStringList &entradas = w.Definiciones()->Entradas();
    const int clientes = int(entradas.indexOf(ListaDefiniciones::ArmarEntrada(QStringLiteral("CLIENTES"), tabla)));
    QVERIFY(clientes >= 0);
    w.CmbDefinicion->setCurrentIndex(clientes);
    emit w.CmbDefinicion->activated(clientes);
    QCOMPARE(Textos(w.lstSeleccionado), QStringLiteral("RAZON_SOCIAL,CODIGO,CONTACTO"));

    operador.responder(DialogoOperador::vbYes);
    int filas = -1;
    bool ocultaLaConexion = false, enterNoCierra = false, quitarSeApaga = false, cerradaConEscape = false;
    QString primera, resultado, detalle;
    const bool abierta = MirarInforme(
        [&] {
            QTest::keyClick(&w, Qt::Key_R, Qt::AltModifier);
        },
        [&](FrmVerificarDefiniciones &v) {
            filas = v.grdInforme->model()->rowCount();
            ocultaLaConexion = v.grdInforme->isColumnHidden(ModeloVerificacion::Conexion);
            primera = Columna(v, ModeloVerificacion::Resultado).value(0);
            // Enter in the report rewrites nothing and does not close it.
            QTest::keyClick(v.grdInforme, Qt::Key_Return);
            enterNoCierra = v.isVisible();
            if (!Elegir(v, QStringLiteral("CLIENTES")))
                return;
            detalle = v.txtDetalle->toPlainText();
            // The offscreen platform's news of activation arrives late; the
            // report is the active window again before its accelerator is pressed.
            QApplication::setActiveWindow(&v);
            QTest::qWait(50);
            QTest::keyClick(&v, Qt::Key_Q, Qt::AltModifier);
            // The button is pressed a moment after its mnemonic; its question comes with the press.
            QVERIFY(QTest::qWaitFor([&] { return !operador.mostrados().isEmpty(); }, 5000));
            Elegir(v, QStringLiteral("CLIENTES"));
            resultado = v.grdInforme->currentIndex().siblingAtColumn(ModeloVerificacion::Resultado).data().toString();
            quitarSeApaga = !v.cmdQuitar->isEnabled();
            QTest::keyClick(v.grdInforme, Qt::Key_Escape);
            cerradaConEscape = !v.isVisible();
        });
    QVERIFY(abierta);
    QCOMPARE(filas, 11);
    QVERIFY(ocultaLaConexion);
    QCOMPARE(primera, QStringLiteral("Falta la tabla o vista"));
    QVERIFY(enterNoCierra);
    QVERIFY2(detalle.contains(QStringLiteral("Columnas que la tabla o vista no tiene: CONTACTO.")), qPrintable(detalle));
    QCOMPARE(operador.mostrados().size(), 1);
    QVERIFY2(operador.ultimo().texto.contains(QStringLiteral("CLIENTES (registro 2): CONTACTO")),
             qPrintable(operador.describir()));
    QCOMPARE(operador.ultimo().botones(), int(DialogoOperador::vbYesNo));
    QCOMPARE(resultado, QStringLiteral("Correcta"));
    QVERIFY(quitarSeApaga);
    QVERIFY(cerradaConEscape);

    QCOMPARE(Textos(w.lstSeleccionado), elegidas);
    const QByteArray despues = LeerArchivo(rutaConsultas());
    QCOMPARE(despues.size(), antes.size());
    QCOMPARE(despues.first(L + RegistroConsulta::kPosCampos), antes.first(L + RegistroConsulta::kPosCampos));
    QCOMPARE(despues.mid(L + RegistroConsulta::kPosCampos, RegistroConsulta::kAnchoCampos),
             QByteArray("|RAZON_SOCIAL|CODIGO|").leftJustified(RegistroConsulta::kAnchoCampos));
    QCOMPARE(despues.sliced(L + RegistroConsulta::kPosCondicion), antes.sliced(L + RegistroConsulta::kPosCondicion));
}

// "Quitarlas de todas" over a thousand definitions: the question fits a screen
// (the first names, then how many more, counted as the operator writes
// numbers), and every record is rewritten.
void TstFrmVerificarDefiniciones::quitarDeMilesPreguntaEnUnaPantalla()
{
    constexpr int kDefiniciones = 1030;
    for (int i = 0; i < kDefiniciones; ++i)
        ArchivoConsultas::GuardarDefinicion(rutaConsultas(), QStringLiteral("FALTA_%1").arg(i), QStringLiteral("VT_CLIENTES"),
                                            {QStringLiteral("RAZON_SOCIAL"), QStringLiteral("NO_ESTA_%1").arg(i)}, QString());
    OperadorGuionado operador;
    operador.responder(DialogoOperador::vbYes);
    QString resumen;
    conInforme([&](FrmVerificarDefiniciones &v) {
        QVERIFY(v.cmdQuitarTodas->isEnabled());
        v.cmdQuitarTodas->click();
        resumen = v.lblResumen->text();
    }, false); // a thousand rows changed one by one: the contract is checked on the small reports
    QCOMPARE_OPERADOR(operador, operador.mostrados().size(), qsizetype(1));
    const QString pregunta = operador.ultimo().texto;
    // Four of the defaults lack columns too, and each new definition one.
    QVERIFY2(pregunta.startsWith(QStringLiteral("Se quitarán las columnas que faltan de 1.034 definiciones:")),
             qPrintable(pregunta.left(200)));
    QVERIFY2(pregunta.contains(QStringLiteral("\n… y 1.014 más\n")), qPrintable(pregunta));
    QVERIFY(pregunta.count(u'\n') < 30);
    QCOMPARE(resumen, QStringLiteral("Se reescribieron 1.034 registros."));
    for (int i : {0, 517, kDefiniciones - 1}) {
        const ArchivoConsultas::DefinicionCargada d =
            ArchivoConsultas::CargarDefinicion(rutaConsultas(), QStringLiteral("FALTA_%1").arg(i));
        QCOMPARE(d.columnas, QStringList{QStringLiteral("RAZON_SOCIAL")});
    }
}

void TstFrmVerificarDefiniciones::ordenarPorColumna_data()
{
    QTest::addColumn<int>("columna");
    QTest::addColumn<QStringList>("primeras"); // the first rows of that column, ascending

    QTest::newRow("record number as a number")
        << int(ModeloVerificacion::Numero) << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"};
    QTest::newRow("rows as numbers, uncounted first")
        << int(ModeloVerificacion::Filas) << QStringList{"—", "—", "2", "3", "6", "17"};
    QTest::newRow("worst finding first")
        << int(ModeloVerificacion::Resultado)
        << QStringList{"Falta la tabla o vista", "Falta la tabla o vista", "Falta una columna"};
    QTest::newRow("names in Spanish order, accents and case not counted")
        << int(ModeloVerificacion::Definicion)
        << QStringList{"Álvarez", "ARTICULOS", "CLIENTES", "CONTACTOS", "CUENTAS", "DEPOSITO", "MANTENIMIENTOS",
                       "Ñandú", "PROVEEDORES", "TAREAS", "TECNICOS", "UnidadNegocio", "VENDEDORES"};
}

void TstFrmVerificarDefiniciones::ordenarPorColumna()
{
    QFETCH(int, columna);
    QFETCH(QStringList, primeras);
    for (const char *nombre : {"Ñandú", "Álvarez"})
        ArchivoConsultas::GuardarDefinicion(rutaConsultas(), QString::fromUtf8(nombre), QStringLiteral("VT_PROVEEDORES"),
                                            {QStringLiteral("RAZON_SOCIAL"), QStringLiteral("CODIGO")}, {});
    conInforme([&](FrmVerificarDefiniciones &v) {
        // A click on the header sorts; a second click on another column and
        // back leaves it ascending.
        QHeaderView *encabezado = v.grdInforme->horizontalHeader();
        const int otra = columna == ModeloVerificacion::Numero ? ModeloVerificacion::Definicion
                                                                : ModeloVerificacion::Numero;
        QTest::mouseClick(encabezado->viewport(), Qt::LeftButton, {},
                          QPoint(encabezado->sectionViewportPosition(otra) + 5, 5));
        QTest::mouseClick(encabezado->viewport(), Qt::LeftButton, {},
                          QPoint(encabezado->sectionViewportPosition(columna) + 5, 5));
        if (encabezado->sortIndicatorOrder() != Qt::AscendingOrder)
            QTest::mouseClick(encabezado->viewport(), Qt::LeftButton, {},
                              QPoint(encabezado->sectionViewportPosition(columna) + 5, 5));
        QCOMPARE(encabezado->sortIndicatorSection(), columna);
        QCOMPARE(Columna(v, columna).mid(0, primeras.size()), primeras);
    });
}

void TstFrmVerificarDefiniciones::quitarYVerificarDeNuevo()
{
    OperadorGuionado operador;
    conInforme([&](FrmVerificarDefiniciones &v) {
        const auto celda = [&v](int columna) { return v.grdInforme->currentIndex().siblingAtColumn(columna).data().toString(); };
        const auto fila = [&] {
            QStringList textos;
            for (int c = 0; c < ModeloVerificacion::kColumnas; ++c)
                textos << celda(c);
            return textos;
        };
        v.grdInforme->sortByColumn(ModeloVerificacion::Definicion, Qt::DescendingOrder);
        QVERIFY(Elegir(v, QStringLiteral("CONTACTOS")));
        // As stored, the lookup fails on its first missing column; the detail
        // also says what taking the missing ones out would leave.
        QCOMPARE(celda(ModeloVerificacion::Consulta), QStringLiteral("Falla: no such column: Nombre_y_Apellido"));
        QCOMPARE(celda(ModeloVerificacion::Indice), QStringLiteral("Nombre_y_Apellido: falta la columna"));
        QVERIFY2(v.txtDetalle->toPlainText().contains(QStringLiteral("Sin las columnas que faltan, la definición lista "
                                                                     "una sola columna")),
                 qPrintable(v.txtDetalle->toPlainText()));

        operador.responder(DialogoOperador::vbYes);
        v.cmdQuitar->click();
        QCOMPARE(operador.pendientes(), 0);
        // The row tells at once what the record now does: one column, Telefono, searched without an index.
        QCOMPARE(celda(ModeloVerificacion::Definicion), QStringLiteral("CONTACTOS"));
        QCOMPARE(celda(ModeloVerificacion::Faltantes), QString());
        QCOMPARE(celda(ModeloVerificacion::Consulta), QStringLiteral("Pide configurarla (una sola columna)"));
        QCOMPARE(celda(ModeloVerificacion::Indice), QStringLiteral("Telefono: no"));
        QVERIFY2(!v.txtDetalle->toPlainText().contains(QStringLiteral("Nombre_y_Apellido")),
                 qPrintable(v.txtDetalle->toPlainText()));
        const QStringList quitada = fila();

        // F5 checks again: the operator's sort and row stay, and the row reads as it did.
        QTest::keyClick(v.grdInforme, Qt::Key_F5);
        QCOMPARE(v.grdInforme->horizontalHeader()->sortIndicatorSection(), int(ModeloVerificacion::Definicion));
        QCOMPARE(v.grdInforme->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(Columna(v, ModeloVerificacion::Definicion).first(), QStringLiteral("VENDEDORES"));
        QCOMPARE(fila(), quitada);
    });
}

void TstFrmVerificarDefiniciones::conexionesRegistradasYAvisos()
{
    const QString bases = QStringLiteral("SUCURSAL / LOCAL,SUCURSAL,SUCURSAL,%1,LOCAL\r\n"
                                         "esto no es una conexion\r\n"
                                         "EMPRESA / LOCAL,EMPRESA,EMPRESA,%2,LOCAL\r\n")
                              .arg(Cadenas::Compartida().Codificar(QStringLiteral("SUCURSAL")),
                                   Cadenas::Compartida().Codificar(QStringLiteral("EMPRESA")));
    QVERIFY(EscribirArchivo(m_entorno->ruta(QStringLiteral("BASES.TXT")), bases.toLatin1()));
    conInforme([&](FrmVerificarDefiniciones &v) {
        QVERIFY(v.txtAvisos->isHidden());
        QVERIFY(v.chkRegistradas->isEnabled());
        v.chkRegistradas->setChecked(true);
        QTest::keyClick(v.grdInforme, Qt::Key_F5);
        QCOMPARE(v.Informe().conexiones, (QStringList{QStringLiteral("EMPRESA / LOCAL (actual)"),
                                                      QStringLiteral("EMPRESA / LOCAL")}));
        QCOMPARE(v.grdInforme->model()->rowCount(), 22);
        QVERIFY(!v.grdInforme->isColumnHidden(ModeloVerificacion::Conexion));
        QVERIFY(v.txtAvisos->isVisible());
        const QStringList avisos = v.txtAvisos->toPlainText().split(u'\n');
        QCOMPARE(avisos.size(), 2);
        QVERIFY2(avisos.at(0).startsWith(QStringLiteral("SUCURSAL / LOCAL (BASES.TXT, línea 1): no se pudo abrir")),
                 qPrintable(avisos.at(0)));
        QVERIFY2(avisos.at(1).startsWith(QStringLiteral("BASES.TXT, línea 2: tiene 1 campo y")), qPrintable(avisos.at(1)));
        QVERIFY2(v.lblResumen->text().contains(QStringLiteral("en 2 conexiones; de los 22 resultados")),
                 qPrintable(v.lblResumen->text()));
    });
}

void TstFrmVerificarDefiniciones::atajosSinChoques_data()
{
    QTest::addColumn<bool>("editor");
    QTest::newRow("definition editor") << true;
    QTest::newRow("report window") << false;
}

void TstFrmVerificarDefiniciones::atajosSinChoques()
{
    QFETCH(bool, editor);
    FrmDefConsultas w;
    FrmVerificarDefiniciones v(rutaConsultas());
    const QStringList atajos = Atajos(editor ? static_cast<QWidget &>(w) : static_cast<QWidget &>(v));
    QStringList letras;
    for (const QString &a : atajos) {
        QVERIFY2(!letras.contains(a.left(1)), qPrintable(atajos.join(QStringLiteral(", "))));
        letras << a.left(1);
    }
    QVERIFY(atajos.contains(editor ? QStringLiteral("r cmdVerificar") : QStringLiteral("r chkRegistradas")));
}

QTEST_MAIN(TstFrmVerificarDefiniciones)
#include "tst_frm_verificar_definiciones.moc"
