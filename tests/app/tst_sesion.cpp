/*
 * Tests login validation, administrator detection, saved-password lookup, session rows in
 * Control_Acceso, action rows in MV_CPTEACCIONES and date formats on a fresh copy of the demo
 * company database. initTestCase generates the template once; init copies EMPRESA.db and
 * KV_ESTADISTICAS.db into a new environment, points the shared DB_Dll at LOCAL/EMPRESA, sets ADMIN
 * as the logged user and opens the connection, so every test starts connected. The expected
 * timestamps assume the environment's clock reads 25/03/2024 14:07:55 until fijarAhora moves it.
 * cleanup clears the shared connection before dropping the folder.
 */
#include "app/ModLogin.h"
#include "app/ModSesion.h"
#include "data/BasePrueba.h"
#include "data/DB_Dll.h"
#include "suite/Sesion.h"
#include "support/EntornoPrueba.h"
#include "support/OperadorGuionado.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

// Login and session records on the demo company database.
class TstSesion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void validarUsuario_data();
    void validarUsuario();
    void passwordGuardada();
    void administradorAlAbrir_data();
    void administradorAlAbrir();
    void ingresoYEgreso_data();
    void ingresoYEgreso();
    void dosSesionesCierranSuFila();
    void accionConApostrofo();
    void accionDeUnNombreLargo();
    void formatosDeFecha();

private:
    QString consultar(const QString &sql);
    QTemporaryDir m_plantilla;
    std::optional<EntornoPrueba> m_entorno;
};

void TstSesion::initTestCase()
{
    QCOMPARE(QProcess::execute(QStringLiteral(CREAR_DEMO), {m_plantilla.path(), QStringLiteral("200")}), 0);
}

void TstSesion::init()
{
    m_entorno.emplace();
    const QString datos = m_entorno->carpeta() + QStringLiteral("datos/");
    QDir().mkpath(datos);
    for (const char *base : {"EMPRESA.db", "KV_ESTADISTICAS.db"})
        QVERIFY(QFile::copy(m_plantilla.filePath(QLatin1String(base)), datos + QLatin1String(base)));
    DB_Dll &db = DB_Dll::Compartido();
    db = DB_Dll{};
    db.gServidor = QStringLiteral("LOCAL");
    // Database, login user and password are all EMPRESA, which is why the row with login "empresa"
    // is valid.
    db.gDBName = db.gUsuario = db.gUserPassWord = QStringLiteral("EMPRESA");
    gUsuarioLogeado = QStringLiteral("ADMIN");
    gParametroAdicional.clear();
    gIdControlAcceso = 0;
    // The last argument false leaves out the administrator check that administradorAlAbrir turns
    // on with true.
    db.OpenServerADODB(false, 3, {}, true, false);
    QVERIFY(db.gOpenFlag);
}

void TstSesion::cleanup()
{
    DB_Dll::Compartido() = DB_Dll{};
    m_entorno.reset();
}

QString TstSesion::consultar(const QString &sql)
{
    // A separate connection to EMPRESA, so each check reads the stored rows independently of the
    // shared DB_Dll.
    db::Connection cn;
    cn.Open(prueba::CadenaSqlServer(QStringLiteral("LOCAL"), QStringLiteral("EMPRESA")));
    db::Recordset rs = cn.Execute(sql);
    return prueba::Filas(rs);
}

void TstSesion::validarUsuario_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<bool>("esAdmin");
    // The database's own login matches regardless of case and accepts any password; "JUAN"/"JUAN"
    // shows that passwords are also compared regardless of case.
    QTest::newRow("the database's login, in another case") << "empresa" << "cualquiera" << true << false;
    QTest::newRow("administrator") << "ADMIN" << "ADMIN" << true << true;
    QTest::newRow("password regardless of case") << "JUAN" << "JUAN" << true << false;
    QTest::newRow("wrong password") << "JUAN" << "otra" << false << false;
    QTest::newRow("user of another system") << "TALLER" << "taller" << false << false;
    QTest::newRow("unknown user") << "NADIE" << "x" << false << false;
    QTest::newRow("quotes do not skip the password") << "x' OR '1'='1" << "" << false << false;
    // gEsAdmin comes out true even though the password is refused, so the flag follows the user
    // name and not the outcome.
    QTest::newRow("quotes in the password") << "ADMIN" << "' OR '1'='1" << false << true;
    // "@Admin_" is not stripped from the name, so the user is unknown.
    QTest::newRow("the administration database's prefix is part of the name")
        << "JUAN@Admin_" << "juan" << false << false;
}

void TstSesion::validarUsuario()
{
    QFETCH(QString, usuario);
    QFETCH(QString, password);
    QFETCH(bool, valido);
    QFETCH(bool, esAdmin);
    OperadorGuionado operador;
    // Both globals are reset so that the flags checked come only from this call.
    gUsuarioLogeado.clear();
    DB_Dll::Compartido().gEsAdmin = false;
    QCOMPARE(ValidarUsuario(usuario, password), valido);
    QCOMPARE(DB_Dll::Compartido().gEsAdmin, esAdmin);
    if (valido)
        QCOMPARE(gUsuarioLogeado, usuario);
    QVERIFY(operador.mostrados().isEmpty());
}

void TstSesion::administradorAlAbrir_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<bool>("esAdmin");
    QTest::newRow("ADMIN administers") << "ADMIN" << true;
    QTest::newRow("JUAN does not") << "JUAN" << false;
    QTest::newRow("name with a quote does not") << "ADMIN' OR '1'='1" << false;
}

void TstSesion::administradorAlAbrir()
{
    // Opening with the administrator check reads the user's row of TA_USUARIOS.
    QFETCH(QString, usuario);
    QFETCH(bool, esAdmin);
    OperadorGuionado operador;
    DB_Dll &db = DB_Dll::Compartido();
    // Resets and reopens the shared connection with the administrator check on, using the row's
    // name as the logged user.
    db = DB_Dll{};
    db.gServidor = QStringLiteral("LOCAL");
    db.gDBName = db.gUsuario = db.gUserPassWord = QStringLiteral("EMPRESA");
    gUsuarioLogeado = usuario;
    db.OpenServerADODB(false, 3, {}, true, true);
    QVERIFY(db.gOpenFlag);
    QCOMPARE(db.gEsAdmin, esAdmin);
    QVERIFY(operador.mostrados().isEmpty());
}

void TstSesion::passwordGuardada()
{
    // A lower-case name still finds ADMIN's stored password; for an unknown name ending in a quote
    // and comment, the marker is left as it was.
    gUsuarioLogeado = QStringLiteral("admin");
    gPassword = kMarcaPasswordGuardada;
    ResolverPasswordGuardada();
    QCOMPARE(gPassword, QStringLiteral("ADMIN"));
    gUsuarioLogeado = QStringLiteral("NADIE' --");
    gPassword = kMarcaPasswordGuardada;
    ResolverPasswordGuardada();
    QCOMPARE(gPassword, kMarcaPasswordGuardada);
}

void TstSesion::ingresoYEgreso_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("fila");
    // Usuario is upper-cased; Tarea is the menu text when the user has permission, the form name
    // when the login is the database's own, and empty otherwise.
    QTest::newRow("with permission in the menu") << "ADMIN" << "EMPRESA" << "ADMIN|DEFCONSULTAS|DEFINICIÓN DE CONSULTAS|25/03/24 14:07|ADMIN";
    QTest::newRow("without permission, the database's login") << "MARTA" << "EMPRESA" << "MARTA|DEFCONSULTAS|DEFCONSULTAS|25/03/24 14:07|MARTA";
    QTest::newRow("without permission, another login") << "MARTA" << "OTRO" << "MARTA|DEFCONSULTAS||25/03/24 14:07|MARTA";
    // The quote is removed in both columns: "O'Brien" is stored as OBRIEN and OBrien.
    QTest::newRow("quote in the name") << "O'Brien" << "EMPRESA" << "OBRIEN|DEFCONSULTAS|DEFCONSULTAS|25/03/24 14:07|OBrien";
    // The login trims the name; the row keeps it as compared, and never wider than its column.
    QTest::newRow("trailing blanks") << "MARTA   " << "EMPRESA" << "MARTA|DEFCONSULTAS|DEFCONSULTAS|25/03/24 14:07|MARTA";
    // 60 characters are cut to 50: upper-cased in Usuario and as typed in NombreUsuario.
    QTest::newRow("name longer than the column")
        << QString(60, u'x') << "EMPRESA"
        << QString(50, u'X') + QStringLiteral("|DEFCONSULTAS|DEFCONSULTAS|25/03/24 14:07|") + QString(50, u'x');
}

void TstSesion::ingresoYEgreso()
{
    QFETCH(QString, usuario);
    QFETCH(QString, login);
    QFETCH(QString, fila);
    OperadorGuionado operador;
    gUsuarioLogeado = usuario;
    DB_Dll::Compartido().gUsuario = login;
    RegistrarIngreso();
    QVERIFY(gIdControlAcceso > 0);
    const QString id = QString::number(gIdControlAcceso);
    QCOMPARE(consultar(QStringLiteral("SELECT Usuario, Formulario, Tarea, Ingreso, NombreUsuario FROM Control_Acceso WHERE id = ") + id),
             fila);
    // Maquina holds the machine name, trimmed and upper-cased.
    QCOMPARE(consultar(QStringLiteral("SELECT Maquina FROM Control_Acceso WHERE id = ") + id),
             Equipo::Compartido().NombreEquipo().trimmed().toUpper());
    // Moving the clock makes EGRESO (18:30) distinguishable from the login time (14:07).
    m_entorno->fijarAhora(QDateTime(QDate(2024, 3, 25), QTime(18, 30)));
    RegistrarEgreso();
    QCOMPARE(consultar(QStringLiteral("SELECT EGRESO FROM Control_Acceso WHERE id = ") + id),
             QStringLiteral("25/03/24 18:30"));
    QVERIFY(operador.mostrados().isEmpty());
}

void TstSesion::dosSesionesCierranSuFila()
{
    RegistrarIngreso();
    const qint32 primera = gIdControlAcceso;
    // Another program of the same user opens its own session meanwhile.
    {
        db::Connection otra;
        otra.Open(prueba::CadenaSqlServer(QStringLiteral("LOCAL"), QStringLiteral("EMPRESA")));
        otra.Execute(QStringLiteral("INSERT INTO Control_Acceso (Maquina, Usuario, Ingreso) VALUES ('OTRA', 'ADMIN', 'x')"));
    }
    // The row inserted by the other connection takes the next id, so this session gets primera + 2
    // and must not close that row.
    RegistrarIngreso();
    const qint32 segunda = gIdControlAcceso;
    QCOMPARE(segunda, primera + 2);
    RegistrarEgreso();
    m_entorno->fijarAhora(QDateTime(QDate(2024, 3, 26), QTime(9, 0)));
    // The clock moved, but segunda keeps its 14:07 close, so an already closed row is not stamped
    // again.
    RegistrarEgreso(); // a second close does nothing
    gIdControlAcceso = primera;
    RegistrarEgreso();
    // The expected text is built with 14:07 for every session and then has primera's close
    // replaced by 26/03/24 09:00; the other program's row stays NULL.
    QCOMPARE(consultar(QStringLiteral("SELECT id, EGRESO FROM Control_Acceso ORDER BY id")),
             QStringLiteral("%1|25/03/24 14:07;%2|NULL;%3|25/03/24 14:07").arg(primera).arg(primera + 1).arg(segunda)
                 .replace(QStringLiteral("%1|25/03/24 14:07").arg(primera), QStringLiteral("%1|26/03/24 09:00").arg(primera)));
}

void TstSesion::accionDeUnNombreLargo()
{
    OperadorGuionado operador;
    // 60 letters plus two blanks: trimmed, then cut to 50 for Usuario, while 30 nines become 20 in
    // IdComprobante.
    gUsuarioLogeado = QString(60, u'y') + QStringLiteral("  ");
    RegistrarAccion({}, QString(30, u'9'), {}, true, false, QStringLiteral("Intento de inicio de sesion fallido"), {},
                    false);
    QCOMPARE(consultar(QStringLiteral("SELECT IdComprobante, Usuario FROM MV_CPTEACCIONES")),
             QString(20, u'9') + u'|' + QString(50, u'y'));
    QVERIFY(operador.mostrados().isEmpty());
}

void TstSesion::accionConApostrofo()
{
    OperadorGuionado operador;
    // The apostrophe is kept in Usuario and in the SYSTEMUSER text.
    gUsuarioLogeado = QStringLiteral("D'Angelo");
    gParametroAdicional = QStringLiteral("CLIENTES");
    RegistrarAccion({}, {}, {}, true, false, QStringLiteral("Intento de inicio de sesion fallido"), {}, false);
    RegistrarAccion(QStringLiteral("FC"), QStringLiteral("0001-1"), QStringLiteral("3"), false, false,
                    QStringLiteral("Baja de l'artículo"), QStringLiteral("  1.1.01 "), true);
    // TC is right-aligned to four characters ("" becomes four blanks, "FC" becomes "  FC"), an
    // empty IdComplemento is stored as 0, and the account is trimmed.
    QCOMPARE(consultar(QStringLiteral("SELECT TC, IdComprobante, IdComplemento, Tipo_accion, Usuario, SYSTEMUSER, "
                                      "ProcesoLote, Cuenta FROM MV_CPTEACCIONES ORDER BY id")),
             QStringLiteral("    ||0|A|D'Angelo|Intento de inicio de sesion fallido||;"
                            "  FC|0001-1|3|ER|D'Angelo|Baja de l'artículo||1.1.01"));
    const QString proceso = consultar(QStringLiteral("SELECT Proceso FROM MV_CPTEACCIONES ORDER BY id LIMIT 1"));
    // Proceso is padded to 255 characters and starts with the form name and gParametroAdicional.
    QCOMPARE(proceso.size(), 255);
    QVERIFY(proceso.startsWith(QStringLiteral("DefConsultas CLIENTES ")));
    // FECHAHORA uses a four-digit year and seconds, unlike the session rows.
    QCOMPARE(consultar(QStringLiteral("SELECT FECHAHORA FROM MV_CPTEACCIONES ORDER BY id LIMIT 1")),
             QStringLiteral("25/03/2024 14:07:55"));
    QVERIFY(operador.mostrados().isEmpty());
}

void TstSesion::formatosDeFecha()
{
    // FormatoFechaHora gives dd/MM/yy HH:mm, so 5 January 2024 07:03:09 becomes "05/01/24 07:03".
    m_entorno->fijarAhora(QDateTime(QDate(2024, 1, 5), QTime(7, 3, 9)));
    QCOMPARE(FormatoFechaHora(), QStringLiteral("05/01/24 07:03"));
    Regional r;
    r.separadorFecha = u'-';
    r.separadorHora = u'.';
    // After the regional settings change, the date and time separators follow them: "05-01-24" and
    // "07.03".
    Plataforma::EstablecerRegional(r);
    QCOMPARE(FormatoFecha(), QStringLiteral("05-01-24"));
    QCOMPARE(FormatoHora(), QStringLiteral("07.03"));
}

QTEST_GUILESS_MAIN(TstSesion)
#include "tst_sesion.moc"
