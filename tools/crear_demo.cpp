// crear_demo FOLDER [ROWS]: writes the demo company database EMPRESA.db and the
// statistics database KV_ESTADISTICAS.db of the embedded backend into FOLDER.
// The same arguments always give the same databases. ROWS (default 5000, at most
// 1,000,000) customers and as many articles; the other tables scale from it.
//
// The application user ADMIN (password ADMIN, stored encoded) is an administrator;
// JUAN (password juan) is not. By the suite's convention the database login and
// its password are the database name: EMPRESA / EMPRESA.
//
// crear_demo --servidor SERVER [ROWS] makes the same company, rows and users on
// a server of SQL Server's dialect, through the program's database layer:
// databases EMPRESA and KV_ESTADISTICAS (an earlier demo of the same name is
// dropped; any other database of that name is refused) and their logins
// EMPRESA / EMPRESA and KV_ESTADISTICAS / ZB_TEMPORIZADOR. SERVER is
// "host,port,login,password" or an ODBC connection string of an administrator.
// It ends with 77 when the server does not accept that login.

#include "data/db/Connection.h"
#include "data/db/MotorSqlite.h"
#include "data/db/Servidores.h"
#include "suite/ErrorEjecucion.h"
#include "suite/LibreriaSuite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <sqlite3.h>

namespace {

// A fixed sequence of numbers, so that every run writes the same rows.
class Azar
{
public:
    // Advances one 64-bit state by a multiply and an add, and returns the high bits of the new
    // state. The arithmetic wraps modulo 2^64 through unsigned overflow.
    quint32 siguiente()
    {
        m_estado = m_estado * 6364136223846793005ULL + 1442695040888963407ULL;
        // Shifting right by 33 keeps bits 33 to 63, so each value is below 2^31 and always fits
        // the int arithmetic in entre.
        return quint32(m_estado >> 33);
    }
    // Inclusive at both ends. For entre(1, 12) the span is 12, siguiente() % 12 gives 0 to 11, and
    // adding 1 gives 1 to 12. It expects desde <= hasta, and the span must fit in an int.
    int entre(int desde, int hasta) { return desde + int(siguiente() % quint32(hasta - desde + 1)); }
    template <typename T, size_t N>
    const T &de(const T (&lista)[N])
    {
        // N is deduced from the array type, so a braced list such as {20, 23, 27, 30, 33} binds as
        // a temporary array of five. The returned reference is then into that temporary, so
        // callers use it within the same expression, as cuit does.
        return lista[siguiente() % N];
    }

private:
    // Every Azar starts from this same state, so the rows depend only on the sequence of draws.
    // Adding, removing or reordering a draw in datosEmpresa changes every value drawn after it.
    quint64 m_estado = 20240325;
};

// Word lists that de() draws from. de() takes siguiente() modulo the list's length, so adding or
// removing an entry changes which word every later draw picks.
const char *const kNombres[] = {"Juan", "María", "José", "Ana", "Carlos", "Lucía", "Jorge", "Marta", "Luis",
                                "Silvia", "Pedro", "Graciela", "Miguel", "Laura", "Ricardo", "Susana", "Raúl",
                                "Patricia", "Héctor", "Mónica", "Sergio", "Claudia", "Daniel", "Norma"};
const char *const kApellidos[] = {"González", "Rodríguez", "Gómez", "Fernández", "López", "Díaz", "Martínez",
                                  "Pérez", "García", "Sánchez", "Romero", "Sosa", "Álvarez", "Torres", "Ruiz",
                                  "Ramírez", "Flores", "Acosta", "Benítez", "Medina", "Herrera", "Suárez",
                                  "Aguirre", "Giménez", "Peña", "Muñoz"};
// datosEmpresa writes one TA_RUBROS row for each index from 0 to 15, so this list needs at least
// sixteen entries. Articles draw IdRubro from the same codes, 0001 to 0016.
const char *const kRubros[] = {"Ferretería", "Almacén", "Distribuidora", "Librería", "Panadería", "Carnicería",
                               "Farmacia", "Bazar", "Corralón", "Kiosco", "Autoservicio", "Mercería",
                               "Verdulería", "Pinturería", "Casa de Repuestos", "Vivero"};
const char *const kLugares[] = {"Norte", "Sur", "del Centro", "La Esquina", "San Martín", "El Progreso",
                                "Belgrano", "La Estación", "del Puerto", "Los Álamos", "San José", "El Molino"};
const char *const kCalles[] = {"Av. San Martín", "Belgrano", "Rivadavia", "Mitre", "Sarmiento", "Moreno",
                               "25 de Mayo", "9 de Julio", "Av. Libertador", "Urquiza", "Alem", "Córdoba"};
const char *const kLocalidades[] = {"Rosario", "Córdoba", "Mendoza", "Santa Fe", "Paraná", "Salta", "Neuquén",
                                    "Tandil", "Rafaela", "Río Cuarto", "Bahía Blanca", "San Luis"};
const char *const kProductos[] = {"Tornillo", "Clavo", "Martillo", "Destornillador", "Pintura", "Cable",
                                  "Lámpara", "Cinta", "Pegamento", "Llave", "Caño", "Codo", "Canilla", "Tuerca",
                                  "Arandela", "Bisagra", "Candado", "Pincel", "Rodillo", "Lija", "Taladro",
                                  "Mecha", "Enchufe", "Interruptor", "Manguera", "Pala", "Rastrillo", "Balde"};
const char *const kAtributos[] = {"galvanizado", "cromado", "de acero", "de bronce", "de PVC", "reforzado",
                                  "blanco", "negro", "mediano", "grande", "chico", "económico", "profesional",
                                  "de aluminio", "de madera", "térmico"};
const char *const kMedidas[] = {"1/4\"", "3/8\"", "1/2\"", "3/4\"", "1\"", "6 mm", "8 mm", "10 mm", "12 mm",
                                "1 m", "5 m", "10 m", "1 L", "4 L", "20 L", "x 100 u"};
// kMarcas and kModelos are indexed together by one draw of entre(0, 7) in the vehicle loop. Entry
// i of one goes with entry i of the other, and both need eight entries.
const char *const kMarcas[] = {"Ford", "Chevrolet", "Fiat", "Renault", "Peugeot", "Toyota", "Volkswagen", "Iveco"};
const char *const kModelos[] = {"Ranger", "S10", "Fiorino", "Kangoo", "Partner", "Hilux", "Amarok", "Daily"};

// The lists and literals hold accented letters written in the UTF-8 source, so they are read as
// UTF-8 and not as Latin-1.
QString texto(const char *c)
{
    return QString::fromUtf8(c);
}

// ---- Schema (written in the system's own dialect; the layer adapts it) ----

const char *const kEsquemaEmpresa = R"(
CREATE TABLE TA_USUARIOS (NOMBRE VARCHAR(30) NOT NULL PRIMARY KEY, SISTEMA VARCHAR(10) NOT NULL,
  PassWord VARCHAR(30) NULL, Administrador BIT NOT NULL DEFAULT 0, UNegocio VARCHAR(4) NULL,
  verproforma BIT NOT NULL DEFAULT 0, clasepusa VARCHAR(20) NULL)
CREATE TABLE TA_CONFIGURACION (GRUPO VARCHAR(30) NULL, CLAVE VARCHAR(60) NOT NULL, VALOR VARCHAR(255) NULL,
  valoraux VARCHAR(255) NULL, PoliticaNegocio BIT NULL DEFAULT 0)
CREATE INDEX IX_TA_CONFIGURACION_CLAVE ON TA_CONFIGURACION (CLAVE)
CREATE TABLE Control_Acceso (id INT IDENTITY(1,1) NOT NULL, Maquina VARCHAR(50) NULL, Usuario VARCHAR(50) NULL,
  Formulario VARCHAR(50) NULL, Tarea VARCHAR(100) NULL, Ingreso VARCHAR(20) NULL, NombreUsuario VARCHAR(50) NULL,
  EGRESO VARCHAR(20) NULL)
CREATE TABLE MV_CPTEACCIONES (id INT IDENTITY(1,1) NOT NULL, TC VARCHAR(4) NULL, IdComprobante VARCHAR(20) NULL,
  IdComplemento INT NULL, Tipo_accion VARCHAR(2) NULL, FECHAHORA VARCHAR(30) NULL, Usuario VARCHAR(50) NULL,
  PC VARCHAR(50) NULL, SYSTEMUSER VARCHAR(255) NULL, Proceso VARCHAR(255) NULL, ProcesoLote VARCHAR(255) NULL,
  Cuenta VARCHAR(15) NULL)
CREATE VIEW V_MV_CPTEACCIONES AS SELECT TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario, PC,
  SYSTEMUSER, Proceso, ProcesoLote, Cuenta FROM MV_CPTEACCIONES
CREATE TABLE TA_MENU (Clave VARCHAR(10) NOT NULL PRIMARY KEY, Proceso VARCHAR(60) NULL, Nombre VARCHAR(60) NULL)
CREATE TABLE TA_TAREAS (USUARIO VARCHAR(30) NOT NULL, TAREA VARCHAR(10) NOT NULL)
CREATE TABLE AUX_ERR (Proceso VARCHAR(50) NULL, fecha VARCHAR(20) NULL, Error VARCHAR(20) NULL,
  Descripcion VARCHAR(250) NULL, Sql TEXT NULL, PC VARCHAR(50) NULL, Usuario VARCHAR(50) NULL)
CREATE TABLE TA_UNIDADNEGOCIO (codigo VARCHAR(4) NOT NULL PRIMARY KEY, razon_social VARCHAR(60) NULL,
  Cuit VARCHAR(13) NULL, PDV VARCHAR(4) NULL)
CREATE VIEW v_ta_unidadNegocio AS SELECT codigo, razon_social, Cuit, PDV FROM TA_UNIDADNEGOCIO
CREATE TABLE MA_CLIENTES (CODIGO VARCHAR(10) NOT NULL PRIMARY KEY, RAZON_SOCIAL VARCHAR(60) NOT NULL,
  CONTACTO VARCHAR(40) NULL, CUIT VARCHAR(13) NULL, DIRECCION VARCHAR(60) NULL, LOCALIDAD VARCHAR(40) NULL,
  TELEFONO VARCHAR(20) NULL, EMAIL VARCHAR(60) NULL, SALDO MONEY NULL, LIMITE_CREDITO MONEY NULL,
  FECHA_ALTA DATETIME NULL, IDVENDEDOR VARCHAR(4) NULL, Dada_De_Baja BIT NOT NULL DEFAULT 0)
CREATE INDEX IX_MA_CLIENTES_RAZON_SOCIAL ON MA_CLIENTES (RAZON_SOCIAL)
CREATE VIEW V_MA_CLIENTES AS SELECT * FROM MA_CLIENTES
CREATE VIEW VT_CLIENTES AS SELECT RAZON_SOCIAL, CODIGO, CONTACTO, CUIT, DIRECCION, LOCALIDAD, TELEFONO, SALDO,
  Dada_De_Baja FROM MA_CLIENTES
CREATE VIEW VT_ClientesVs AS SELECT C.RAZON_SOCIAL, C.CODIGO, C.LOCALIDAD, V.NOMBRE AS VENDEDOR, C.Dada_De_Baja
  FROM MA_CLIENTES C LEFT JOIN TA_VENDEDORES V ON V.IdVendedor = C.IDVENDEDOR
CREATE TABLE P_MA_CLIENTES (LEGAJO VARCHAR(10) NOT NULL PRIMARY KEY, NOMBRE VARCHAR(60) NULL,
  CODIGO_CLIENTE VARCHAR(10) NULL)
CREATE TABLE MA_PROVEEDORES (CODIGO VARCHAR(10) NOT NULL PRIMARY KEY, RAZON_SOCIAL VARCHAR(60) NOT NULL,
  CONTACTO VARCHAR(40) NULL, CUIT VARCHAR(13) NULL, DIRECCION VARCHAR(60) NULL, LOCALIDAD VARCHAR(40) NULL,
  TELEFONO VARCHAR(20) NULL, SALDO MONEY NULL, Dada_De_Baja BIT NOT NULL DEFAULT 0)
CREATE INDEX IX_MA_PROVEEDORES_RAZON_SOCIAL ON MA_PROVEEDORES (RAZON_SOCIAL)
CREATE VIEW V_MA_PROVEEDORES AS SELECT * FROM MA_PROVEEDORES
CREATE VIEW VT_PROVEEDORES AS SELECT RAZON_SOCIAL, CODIGO, CONTACTO, CUIT, LOCALIDAD, TELEFONO, SALDO,
  Dada_De_Baja FROM MA_PROVEEDORES
CREATE TABLE TA_FAMILIAS (IdFamilia VARCHAR(10) NOT NULL PRIMARY KEY, Descripcion VARCHAR(60) NOT NULL)
CREATE VIEW V_TA_FAMILIAS AS SELECT IdFamilia, Descripcion FROM TA_FAMILIAS
CREATE VIEW SS_V_TA_FAMILIAS AS SELECT IdFamilia, Descripcion FROM TA_FAMILIAS
CREATE TABLE TA_UNIDAD (IdUnidad VARCHAR(4) NOT NULL PRIMARY KEY, Descripcion VARCHAR(40) NOT NULL)
CREATE VIEW V_TA_Unidad AS SELECT Descripcion, IdUnidad FROM TA_UNIDAD
CREATE TABLE TA_DEPOSITO (IdDeposito VARCHAR(4) NOT NULL PRIMARY KEY, Descripcion VARCHAR(40) NOT NULL,
  Unidad VARCHAR(4) NULL)
CREATE VIEW V_TA_DEPOSITO AS SELECT Descripcion, Unidad, IdDeposito FROM TA_DEPOSITO
CREATE VIEW SS_V_TA_DEPOSITO AS SELECT Descripcion, Unidad, IdDeposito FROM TA_DEPOSITO WHERE IdDeposito <> '99'
CREATE TABLE TA_STATUS (CodigoEstado VARCHAR(4) NOT NULL PRIMARY KEY, Descripcion VARCHAR(40) NOT NULL,
  Tipo VARCHAR(10) NULL)
CREATE VIEW V_TA_STATUS AS SELECT Descripcion, Tipo, CodigoEstado FROM TA_STATUS
CREATE TABLE TA_RUBROS (IdRubro VARCHAR(4) NOT NULL PRIMARY KEY, Descripcion VARCHAR(40) NOT NULL)
CREATE VIEW V_TA_RUBROS AS SELECT IdRubro, Descripcion FROM TA_RUBROS
CREATE TABLE MA_ARTICULOS (IDARTICULO VARCHAR(25) NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(100) NOT NULL,
  IdFamilia VARCHAR(10) NULL, IdUnidad VARCHAR(4) NULL, IdRubro VARCHAR(4) NULL, CODIGOBARRA VARCHAR(20) NULL,
  Stock DECIMAL(14,2) NULL, PUNTOPEDIDO DECIMAL(14,2) NULL, PRECIO1 MONEY NULL, PRECIO2 MONEY NULL,
  PRECIO3 MONEY NULL, PRECIO4 MONEY NULL, PRECIO5 MONEY NULL, PRECIO6 MONEY NULL, PRECIO7 MONEY NULL,
  PRECIO8 MONEY NULL, COSTO MONEY NULL, PROVEEDOR VARCHAR(10) NULL, FECHA_MODIFICACION DATETIME NULL,
  SUSPENDIDO BIT NOT NULL DEFAULT 0)
CREATE INDEX IX_MA_ARTICULOS_DESCRIPCION ON MA_ARTICULOS (DESCRIPCION)
CREATE VIEW V_MA_ARTICULOS AS SELECT IDARTICULO, DESCRIPCION, Stock, PUNTOPEDIDO, PRECIO1, PRECIO2, PRECIO3,
  PRECIO4, PRECIO5, PRECIO6, PRECIO7, PRECIO8, SUSPENDIDO FROM MA_ARTICULOS
CREATE VIEW VT_MA_ARTICULOS AS SELECT A.IDARTICULO, A.DESCRIPCION, A.Stock, A.PUNTOPEDIDO, A.PRECIO1, A.PRECIO2,
  A.PRECIO3, A.PRECIO4, A.PRECIO5, A.PRECIO6, A.PRECIO7, A.PRECIO8, A.CODIGOBARRA, A.IdFamilia,
  F.Descripcion AS FAMILIA, A.IdUnidad, A.IdRubro, A.PROVEEDOR, A.COSTO, A.SUSPENDIDO
  FROM MA_ARTICULOS A LEFT JOIN TA_FAMILIAS F ON F.IdFamilia = A.IdFamilia
CREATE TABLE AUX_ARTICULOS (IDARTICULO VARCHAR(25) NOT NULL, CANTIDAD DECIMAL(14,2) NULL)
CREATE TABLE MV_FALTANTES (id INT IDENTITY(1,1) NOT NULL, FechaHora VARCHAR(30) NULL, IdArticulo VARCHAR(25) NULL,
  Descripcion VARCHAR(100) NULL, Usuario VARCHAR(50) NULL)
CREATE VIEW V_MV_FALTANTES AS SELECT FechaHora, IdArticulo, Descripcion, Usuario FROM MV_FALTANTES
CREATE TABLE MA_CONTACTOS (CODIGO VARCHAR(10) NOT NULL PRIMARY KEY, NOMBRE VARCHAR(60) NOT NULL,
  EMPRESA VARCHAR(60) NULL, CARGO VARCHAR(40) NULL, TELEFONO VARCHAR(20) NULL, EMAIL VARCHAR(60) NULL,
  Dada_De_Baja BIT NOT NULL DEFAULT 0)
CREATE TABLE MA_VEHICULOS (PATENTE VARCHAR(10) NOT NULL PRIMARY KEY, MARCA VARCHAR(30) NULL, MODELO VARCHAR(30) NULL,
  ANIO INT NULL, CLIENTE VARCHAR(10) NULL, KILOMETROS INT NULL)
CREATE TABLE TA_VENDEDORES (IdVendedor VARCHAR(4) NOT NULL PRIMARY KEY, NOMBRE VARCHAR(60) NOT NULL,
  COMISION DECIMAL(5,2) NULL)
CREATE VIEW V_TA_VENDEDORES AS SELECT IdVendedor, NOMBRE, COMISION FROM TA_VENDEDORES
CREATE TABLE TA_TECNICOS (IdTecnico VARCHAR(4) NOT NULL PRIMARY KEY, NOMBRE VARCHAR(60) NOT NULL,
  ESPECIALIDAD VARCHAR(40) NULL)
CREATE VIEW V_TA_Tecnicos AS SELECT IdTecnico, NOMBRE, ESPECIALIDAD FROM TA_TECNICOS
CREATE TABLE MA_MANTENIMIENTOS (IdMantenimiento INT IDENTITY(1,1) NOT NULL, PATENTE VARCHAR(10) NULL,
  IdTecnico VARCHAR(4) NULL, FECHA DATETIME NULL, DETALLE VARCHAR(100) NULL, IMPORTE MONEY NULL)
CREATE VIEW v_ma_mantenimientos AS SELECT IdMantenimiento, PATENTE, FECHA, DETALLE, IMPORTE FROM MA_MANTENIMIENTOS
CREATE VIEW VT_MANTENIMIENTOS AS SELECT M.IdMantenimiento, M.PATENTE, V.MARCA, V.MODELO, M.FECHA, M.DETALLE,
  T.NOMBRE AS TECNICO, M.IMPORTE FROM MA_MANTENIMIENTOS M LEFT JOIN MA_VEHICULOS V ON V.PATENTE = M.PATENTE
  LEFT JOIN TA_TECNICOS T ON T.IdTecnico = M.IdTecnico
CREATE TABLE MA_CUENTAS (CODIGO VARCHAR(15) NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(60) NOT NULL,
  IMPUTABLE BIT NOT NULL DEFAULT 1)
CREATE VIEW V_MA_CUENTAS AS SELECT CODIGO, DESCRIPCION, IMPUTABLE FROM MA_CUENTAS
CREATE VIEW SS_MA_CUENTAS AS SELECT CODIGO, DESCRIPCION, IMPUTABLE FROM MA_CUENTAS WHERE CODIGO NOT LIKE '5%'
CREATE TABLE TA_CCOSTO (CODIGO VARCHAR(10) NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(60) NOT NULL)
CREATE TABLE MA_POSICIONES (IDPOSICION VARCHAR(10) NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(60) NOT NULL)
CREATE TABLE TA_CAJAS (IdCaja VARCHAR(4) NOT NULL PRIMARY KEY, Descripcion VARCHAR(40) NOT NULL)
CREATE VIEW V_TA_CAJAS AS SELECT IdCaja, Descripcion FROM TA_CAJAS
CREATE VIEW SS_V_TA_CAJAS AS SELECT IdCaja, Descripcion FROM TA_CAJAS
CREATE TABLE MV_ASIENTOS (NUMERO INT NOT NULL, FECHA DATETIME NULL, CUENTA VARCHAR(15) NULL, DEBE MONEY NULL,
  HABER MONEY NULL, DETALLE VARCHAR(100) NULL)
CREATE VIEW SS_MV_ASIENTOS AS SELECT NUMERO, FECHA, CUENTA, DEBE, HABER, DETALLE FROM MV_ASIENTOS
  WHERE CUENTA NOT LIKE '5%'
CREATE TABLE AC_CUENTASDIARIO (FECHA DATETIME NULL, CUENTA VARCHAR(15) NULL, SALDO MONEY NULL)
CREATE VIEW SS_AC_CUENTASDIARIO AS SELECT FECHA, CUENTA, SALDO FROM AC_CUENTASDIARIO
CREATE TABLE AC_CUENTASDIARIO_CCOSTO (FECHA DATETIME NULL, CUENTA VARCHAR(15) NULL, CCOSTO VARCHAR(10) NULL,
  SALDO MONEY NULL)
CREATE VIEW SS_AC_CUENTAS_DIARIO_CCOSTO AS SELECT FECHA, CUENTA, CCOSTO, SALDO FROM AC_CUENTASDIARIO_CCOSTO
CREATE TABLE AUX_LOTES (IdLote VARCHAR(10) NOT NULL PRIMARY KEY, IDARTICULO VARCHAR(25) NULL,
  VENCIMIENTO DATETIME NULL, CANTIDAD DECIMAL(14,2) NULL)
CREATE TABLE MV_PEDIDOS (IdPedido INT IDENTITY(1,1) NOT NULL, FECHA DATETIME NULL, CLIENTE VARCHAR(10) NULL,
  IDARTICULO VARCHAR(25) NULL, CANTIDAD DECIMAL(14,2) NULL)
CREATE VIEW VT_V_MV_FORMPEDIDOS AS SELECT P.IdPedido, P.FECHA, C.RAZON_SOCIAL, P.IDARTICULO, P.CANTIDAD
  FROM MV_PEDIDOS P LEFT JOIN MA_CLIENTES C ON C.CODIGO = P.CLIENTE
CREATE TABLE MV_TOMASTOCK (IdToma INT IDENTITY(1,1) NOT NULL, FECHA DATETIME NULL, IDARTICULO VARCHAR(25) NULL,
  IdDeposito VARCHAR(4) NULL, CANTIDAD DECIMAL(14,2) NULL)
CREATE VIEW VT_V_MV_FORMTOMASTOCK AS SELECT IdToma, FECHA, IDARTICULO, IdDeposito, CANTIDAD FROM MV_TOMASTOCK
)";

// Views that take inserts, as the server's views of one table do.
const char *const kDisparadores = R"(
CREATE TRIGGER V_MV_CPTEACCIONES_ALTA INSTEAD OF INSERT ON V_MV_CPTEACCIONES BEGIN
  INSERT INTO MV_CPTEACCIONES (TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario, PC, SYSTEMUSER,
    Proceso, ProcesoLote, Cuenta) VALUES (NEW.TC, NEW.IdComprobante, NEW.IdComplemento, NEW.Tipo_accion,
    NEW.FECHAHORA, NEW.Usuario, NEW.PC, NEW.SYSTEMUSER, NEW.Proceso, NEW.ProcesoLote, NEW.Cuenta);
END;
CREATE TRIGGER V_MV_FALTANTES_ALTA INSTEAD OF INSERT ON V_MV_FALTANTES BEGIN
  INSERT INTO MV_FALTANTES (FechaHora, IdArticulo, Descripcion, Usuario)
    VALUES (NEW.FechaHora, NEW.IdArticulo, NEW.Descripcion, NEW.Usuario);
END;
)";

// Unlike the company schema, this text ends with INSERT statements. Every CREATE and INSERT starts
// at column 0 and every continuation line is indented, which is the rule sentenciasDe uses to
// split the text on the server path.
const char *const kEsquemaEstadisticas = R"(
CREATE TABLE TA_CONFIGURACION (GRUPO VARCHAR(30) NULL, CLAVE VARCHAR(60) NOT NULL, VALOR VARCHAR(255) NULL,
  valoraux VARCHAR(255) NULL, PoliticaNegocio BIT NULL DEFAULT 0)
CREATE TABLE TA_USUARIOS (NOMBRE VARCHAR(30) NOT NULL PRIMARY KEY, SISTEMA VARCHAR(10) NOT NULL,
  PassWord VARCHAR(30) NULL, Administrador BIT NOT NULL DEFAULT 0)
CREATE TABLE ES_CONSULTAS (FECHA DATETIME NULL, USUARIO VARCHAR(30) NULL, TABLA VARCHAR(100) NULL, FILAS INT NULL)
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, PoliticaNegocio) VALUES ('BaseDeDatos', 'TIMEOUT', '45', 0)
INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Administrador) VALUES ('KV_ESTADISTICAS', 'mx200ps', 1)
)";

// ---- Writing rows ----

// Where the rows go: the embedded backend's file, or a server through the layer.
class Escritor
{
public:
    virtual ~Escritor() = default;
    // Takes one row's values in the table's column declaration order, one value per column. A null
    // QVariant stands for NULL.
    virtual void fila(const char *tabla, const QVariantList &valores) = 0;
    // Called once after the last row, so that a writer can send or release what it still holds.
    // The default has nothing to do.
    virtual void terminar() {}
};

// Reports on standard error and ends the process at once with status 1. Local objects are not
// destroyed, so an EscritorSqlite's COMMIT in its destructor does not run.
[[noreturn]] void fallar(const QString &msg)
{
    QTextStream(stderr) << "crear_demo: " << msg << Qt::endl;
    std::exit(1);
}

class EscritorSqlite final : public Escritor
{
public:
    // Opens the file read-write without SQLITE_OPEN_CREATE. crearVacia and ejecutarEsquema must
    // therefore have made the file and its tables first, as main does.
    explicit EscritorSqlite(const QString &archivo)
    {
        sqlite3_open_v2(QFile::encodeName(archivo).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        db::MotorSqlite::PrepararConexion(m_db);
        // Turning the journal and disk syncs off speeds up the bulk insert. The BEGIN opened here
        // is closed only by the destructor's COMMIT, so all rows and the triggers that main adds
        // land in one transaction.
        ejecutar("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN");
    }
    ~EscritorSqlite() override
    {
        // Commits the single transaction. datosEmpresa has already called terminar, so no prepared
        // statement is left open when sqlite3_close runs.
        ejecutar("COMMIT");
        sqlite3_close(m_db);
    }
    // Runs one or more statements separated by semicolons. main uses it to add the INSTEAD OF
    // triggers inside the open transaction. On failure the SQLite message goes to fallar, which
    // exits. On success msg stays null, and sqlite3_free does nothing with it.
    void ejecutar(const char *sql)
    {
        char *msg = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &msg) != SQLITE_OK)
            fallar(msg);
        sqlite3_free(msg);
    }
    // Inserts one row: "T" text, "I" integer, "R" real, "N" Null, by the pattern.
    void fila(const char *tabla, const QVariantList &valores) override
    {
        // One prepared statement per table name. operator[] inserts a null pointer on first use,
        // and the reference lets sqlite3_prepare_v2 store the new statement straight into the
        // hash.
        sqlite3_stmt *&st = m_sentencias[tabla];
        if (!st) {
            // The statement names no columns and has as many placeholders as that table's first
            // row had values. Every row for the table must therefore give all its columns in
            // declaration order: thirteen for MA_CLIENTES, twenty for MA_ARTICULOS.
            QStringList marcas;
            for (int i = 0; i < valores.size(); ++i)
                marcas << QStringLiteral("?");
            const QByteArray sql = QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                       .arg(QLatin1String(tabla), marcas.join(u','))
                                       .toUtf8();
            if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
                fallar(sqlite3_errmsg(m_db));
        }
        for (int i = 0; i < valores.size(); ++i) {
            const QVariant &v = valores.at(i);
            // Binds by the QVariant's type. Null becomes NULL. Int, LongLong and Bool become
            // 64-bit integers, with true as 1. Double becomes a real. Anything else, QString
            // included, goes in as its UTF-8 text. Parameter positions start at 1, hence i + 1.
            if (v.isNull()) {
                sqlite3_bind_null(st, i + 1);
            } else if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::LongLong
                       || v.metaType().id() == QMetaType::Bool) {
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            } else if (v.metaType().id() == QMetaType::Double) {
                sqlite3_bind_double(st, i + 1, v.toDouble());
            } else {
                const QByteArray b = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the text. This is needed because b is
                // destroyed at the end of this branch, before sqlite3_step runs.
                sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(st) != SQLITE_DONE)
            fallar(sqlite3_errmsg(m_db));
        // Reset keeps the compiled statement for the next row of the same table. Every position is
        // bound again on each call, so no value carries over from the row before.
        sqlite3_reset(st);
    }
    // Finalizes every cached statement. This must happen before the destructor's sqlite3_close. A
    // row written after this would prepare a fresh statement for its table.
    void terminar() override
    {
        for (auto *st : std::as_const(m_sentencias))
            sqlite3_finalize(st);
        m_sentencias.clear();
    }

private:
    // SQLite's messages are UTF-8. They are converted and handed to the free fallar, which exits.
    [[noreturn]] void fallar(const char *msg) { ::fallar(QString::fromUtf8(msg)); }
    sqlite3 *m_db = nullptr;
    // Keyed by table name. Each entry stays prepared from the first row of its table until
    // terminar.
    QHash<QByteArray, sqlite3_stmt *> m_sentencias;
};

QString codigo(const char *prefijo, int n, int ancho)
{
    // Prefix, then n padded with zeros to ancho digits: codigo("C", 42, 6) gives "C000042" and
    // codigo("", 3, 4) gives "0003". A longer number is not cut, so codigo("", 1000000, 6) gives
    // seven digits.
    return QLatin1String(prefijo) + QString::number(n).rightJustified(ancho, u'0');
}

QString cuit(Azar &azar)
{
    // Three fields joined by dashes. The first is one of the five listed prefixes, the second is
    // an eight-digit number from 10000000 to 39999999, and the last is a single digit from 0 to 9,
    // for example 27-15432109-4.
    return QStringLiteral("%1-%2-%3").arg(azar.de({20, 23, 27, 30, 33})).arg(azar.entre(10000000, 39999999)).arg(
        azar.entre(0, 9));
}

QString fecha(Azar &azar)
{
    // Text of the form YYYY-MM-DD HH:MM:00, with each field padded with zeros to two digits. Days
    // stop at 28, so every month gives a valid date, and hours run from 8 to 19.
    return QStringLiteral("%1-%2-%3 %4:%5:00")
        .arg(azar.entre(2019, 2024))
        .arg(azar.entre(1, 12), 2, 10, QLatin1Char('0'))
        .arg(azar.entre(1, 28), 2, 10, QLatin1Char('0'))
        .arg(azar.entre(8, 19), 2, 10, QLatin1Char('0'))
        .arg(azar.entre(0, 59), 2, 10, QLatin1Char('0'));
}

double importe(Azar &azar, int desde, int hasta)
{
    // Draws whole cents between desde*100 and hasta*100 and divides by 100, so importe(azar, 1, 8)
    // gives 1.00 to 8.00, such as 3.47. The products are int, which bounds hasta at about 21
    // million.
    return azar.entre(desde * 100, hasta * 100) / 100.0;
}

void configuracion(Escritor &e)
{
    // Configuration keys, all in group DATOS, with their values as text.
    const char *const claves[][3] = {
        {"DATOS", "TOPCONSART", "1000"},
        {"DATOS", "DESHABILITABUSQUEDACODIGO", "NO"},
        {"DATOS", "DESHABILITABUSQUEDACODIGOART", "NO"},
        {"DATOS", "CONSULTAARTICULOCONIMAGEN", "NO"},
        {"DATOS", "CONSULTAARTPCOMPLETA", "NO"},
        {"DATOS", "MOSTRARSTOCKENCONSULTAS", "SI"},
        {"DATOS", "USACONSULTALIKE", "SI"},
        {"DATOS", "STK_NIVEL1", "0"},
        {"DATOS", "STK_NIVEL2", "255"},
        {"DATOS", "STK_NIVEL3", "33023"},
        {"DATOS", "STK_NIVEL4", "32768"},
        {"DATOS", "TITULOCLIENTES", "Clientes"},
        {"DATOS", "TITULOPROVEEDORES", "Proveedores"},
        {"DATOS", "NOM_PCLASE1", "Lista"},
        {"DATOS", "NOM_PCLASE2", "Mayorista"},
        {"DATOS", "NOM_PCLASE3", "Distribuidor"},
        {"DATOS", "NOM_PCLASE4", "Contado"},
        {"DATOS", "NOM_PCLASE5", "Tarjeta"},
        {"DATOS", "NOM_PCLASE6", "Cuenta corriente"},
        {"DATOS", "NOM_PCLASE7", "Especial"},
        {"DATOS", "NOM_PCLASE8", "Oferta"},
        {"DATOS", "CFONDO", "16774118"},
        {"DATOS", "CLETRA", "0"},
        {"DATOS", "SS_CONFIDENCIALIDAD", "NO"},
        {"DATOS", "UTILIZARFECHADIA", "NO"},
        {"DATOS", "CANTIDADDECIMALES", "2"},
        {"DATOS", "PERIODO", "2024"},
        {"DATOS", "CONDIVAEMPRESA", "1"},
        {"DATOS", "NOMBRE", "Distribuidora Veldrano S.A."},
        {"DATOS", "CUIT", "30-71234567-8"},
        {"DATOS", "CALLE", "Av. San Martín"},
        {"DATOS", "NUMERO", "1250"},
        {"DATOS", "PISO", ""},
        {"DATOS", "DEPARTAMENTO", ""},
        {"DATOS", "INICIOACTIVIDADES", "01/03/2005"},
        {"DATOS", "NROINGRESOSBRUTOS", "921-123456-7"},
        {"DATOS", "TOP_DEFAULT", "1000"},
        {"DATOS", "THEME", "1"},
        {"DATOS", "MODULOORDENDETRABAJO", "SI"},
    };
    // Five values per row, in TA_CONFIGURACION's column order: GRUPO, CLAVE, VALOR, valoraux,
    // PoliticaNegocio. valoraux is NULL except for CONSULTAARTICULOCONIMAGEN, which gets "1".
    // PoliticaNegocio is always 0.
    for (const auto &c : claves)
        e.fila("TA_CONFIGURACION",
               {texto(c[0]), texto(c[1]), texto(c[2]),
                QString::fromLatin1(c[1]) == QLatin1String("CONSULTAARTICULOCONIMAGEN") ? QVariant(QStringLiteral("1"))
                                                                                        : QVariant(),
                0});
}

// Writes every company row through whatever Escritor it is given, so the file and the server are
// filled by the same code. One Azar drives all the draws, and most table sizes scale with filas.
// It ends with terminar, which the writer needs in order to send or release what it holds.
void datosEmpresa(Escritor &e, int filas)
{
    Azar azar;
    const Cadenas &cadenas = Cadenas::Compartida();
    configuracion(e);

    // Values in TA_USUARIOS order: NOMBRE, SISTEMA, PassWord, Administrador, UNegocio,
    // verproforma, clasepusa. Passwords go in through Codificar, not as typed. The unit code "
    // 1" is right-aligned to four characters, like the TA_UNIDADNEGOCIO codes below.
    e.fila("TA_USUARIOS", {QStringLiteral("ADMIN"), QStringLiteral("mx200ps"), cadenas.Codificar(QStringLiteral("ADMIN")),
                           1, QStringLiteral("   1"), 1, QStringLiteral("1,2,3")});
    e.fila("TA_USUARIOS", {QStringLiteral("JUAN"), QStringLiteral("VEXA"), cadenas.Codificar(QStringLiteral("juan")), 0,
                           QStringLiteral("   1"), 0, QStringLiteral("1")});
    e.fila("TA_USUARIOS", {QStringLiteral("MARTA"), QStringLiteral("mx200ps"), cadenas.Codificar(QStringLiteral("marta")),
                           0, QStringLiteral("   2"), 0, QVariant()});
    e.fila("TA_USUARIOS", {QStringLiteral("TALLER"), QStringLiteral("TALVEX"), cadenas.Codificar(QStringLiteral("taller")),
                           0, QStringLiteral("   1"), 0, QVariant()});
    // Business-unit codes keep the same four-character, right-aligned form that the users and
    // deposits refer to.
    e.fila("TA_UNIDADNEGOCIO", {QStringLiteral("   1"), QStringLiteral("Distribuidora Veldrano S.A."),
                                QStringLiteral("30-71234567-8"), QStringLiteral("0001")});
    e.fila("TA_UNIDADNEGOCIO", {QStringLiteral("   2"), QStringLiteral("Veldrano Sucursal Sur"), QString(),
                                QStringLiteral("0002")});

    e.fila("TA_MENU", {QStringLiteral("M010"), QStringLiteral("DEFCONSULTAS"), QStringLiteral("Definición de consultas")});
    e.fila("TA_MENU", {QStringLiteral("M020"), QStringLiteral("MX200PS"), QStringLiteral("Menú principal")});
    e.fila("TA_MENU", {QStringLiteral("M030"), QStringLiteral("VENTAS"), QStringLiteral("Facturación")});
    // TA_TAREAS links a user to a TA_MENU key written just above. ADMIN gets two keys and one
    // other user gets M030.
    e.fila("TA_TAREAS", {QStringLiteral("ADMIN"), QStringLiteral("M010")});
    e.fila("TA_TAREAS", {QStringLiteral("ADMIN"), QStringLiteral("M020")});
    e.fila("TA_TAREAS", {QStringLiteral("JUAN"), QStringLiteral("M030")});

    // Families with hierarchical codes: 2 digits per level, three levels.
    const char *const rubros[] = {"Ferretería", "Pinturería", "Electricidad", "Sanitarios", "Jardín", "Herramientas"};
    const char *const sub[] = {"Básicos", "Profesional", "Importados", "Ofertas"};
    QStringList familias;
    // Six families, with four subfamilies each and three lines each, give 6 + 24 + 72 = 102 rows.
    // Only the 72 leaf codes go into familias for the articles.
    for (int i = 0; i < 6; ++i) {
        const QString f1 = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        e.fila("TA_FAMILIAS", {f1, texto(rubros[i])});
        for (int j = 0; j < 4; ++j) {
            const QString f2 = f1 + QStringLiteral("%1").arg(j + 1, 2, 10, QLatin1Char('0'));
            e.fila("TA_FAMILIAS", {f2, texto(rubros[i]) + QStringLiteral(" - ") + texto(sub[j])});
            for (int k = 0; k < 3; ++k) {
                const QString f3 = f2 + QStringLiteral("%1").arg(k + 1, 2, 10, QLatin1Char('0'));
                e.fila("TA_FAMILIAS", {f3, texto(rubros[i]) + QStringLiteral(" - ") + texto(sub[j])
                                               + QStringLiteral(" - línea %1").arg(k + 1)});
                familias << f3;
            }
        }
    }
    // Six units. Articles pick one with entre(0, 5), so this count and that range go together.
    const char *const unidades[][2] = {{"UN", "Unidad"}, {"KG", "Kilogramo"}, {"LT", "Litro"}, {"MT", "Metro"},
                                       {"CJ", "Caja"}, {"M2", "Metro cuadrado"}};
    for (const auto &u : unidades)
        e.fila("TA_UNIDAD", {texto(u[0]), texto(u[1])});
    // Deposit 99 is the one the SS_V_TA_DEPOSITO view leaves out. Stock counts draw only from the
    // first two, through entre(0, 1).
    const char *const depositos[][3] = {{"01", "Depósito central", "   1"}, {"02", "Depósito sur", "   2"},
                                        {"99", "Depósito de rezagos", "   1"}};
    for (const auto &d : depositos)
        e.fila("TA_DEPOSITO", {texto(d[0]), texto(d[1]), texto(d[2])});
    const char *const estados[][3] = {{"PEND", "Pendiente", "PEDIDO"}, {"CUMP", "Cumplido", "PEDIDO"},
                                      {"ANUL", "Anulado", "PEDIDO"}, {"REPA", "En reparación", "TALLER"}};
    for (const auto &s : estados)
        e.fila("TA_STATUS", {texto(s[0]), texto(s[1]), texto(s[2])});
    // Codes 0001 to 0016, named from kRubros by index.
    for (int i = 0; i < 16; ++i)
        e.fila("TA_RUBROS", {codigo("", i + 1, 4), texto(kRubros[i])});
    // Eight sellers, 0001 to 0008, with a commission from 1.00 to 8.00. Customers draw IDVENDEDOR
    // from the same 1 to 8.
    for (int i = 0; i < 8; ++i)
        e.fila("TA_VENDEDORES", {codigo("", i + 1, 4),
                                 texto(azar.de(kNombres)) + u' ' + texto(azar.de(kApellidos)), importe(azar, 1, 8)});
    const char *const especialidades[] = {"Mecánica", "Electricidad", "Chapa y pintura", "Neumáticos"};
    // Six technicians, 0001 to 0006, whose specialities cycle through the four with i % 4.
    // Maintenances draw IdTecnico from 1 to 6.
    for (int i = 0; i < 6; ++i)
        e.fila("TA_TECNICOS", {codigo("", i + 1, 4), texto(azar.de(kNombres)) + u' ' + texto(azar.de(kApellidos)),
                               texto(especialidades[i % 4])});
    const char *const cajas[][2] = {{"1", "Caja principal"}, {"2", "Caja mostrador"}, {"3", "Caja sucursal"}};
    for (const auto &c : cajas)
        e.fila("TA_CAJAS", {texto(c[0]), texto(c[1])});

    // Chart of accounts (hierarchical) and cost centres.
    const char *const cuentas[][2] = {
        {"1", "ACTIVO"}, {"1.1", "Activo corriente"}, {"1.1.01", "Caja"}, {"1.1.02", "Bancos"},
        {"1.1.03", "Deudores por ventas"}, {"1.2", "Activo no corriente"}, {"1.2.01", "Rodados"},
        {"2", "PASIVO"}, {"2.1.01", "Proveedores"}, {"2.1.02", "Impuestos a pagar"}, {"3", "PATRIMONIO NETO"},
        {"4", "INGRESOS"}, {"4.1.01", "Ventas"}, {"5", "EGRESOS"}, {"5.1.01", "Sueldos"},
        {"5.1.02", "Honorarios de directorio"}, {"5.2.01", "Alquileres"}};
    // IMPUTABLE is 1 only when the code is longer than three characters, so "1.1.01" is imputable
    // and "1" and "1.1" are not.
    for (const auto &c : cuentas)
        e.fila("MA_CUENTAS", {texto(c[0]), texto(c[1]), QString::fromLatin1(c[0]).size() > 3 ? 1 : 0});
    const char *const centros[][2] = {{"ADM", "Administración"}, {"VTA", "Ventas"}, {"LOG", "Logística"},
                                      {"TAL", "Taller"}};
    // Four cost centres. The journal loop below takes one with n % 4.
    for (const auto &c : centros)
        e.fila("TA_CCOSTO", {texto(c[0]), texto(c[1])});
    for (int i = 0; i < 10; ++i)
        e.fila("MA_POSICIONES", {codigo("P", i + 1, 3), QStringLiteral("Estantería %1").arg(i + 1)});
    // Forty journal entries. Each takes one of the seventeen accounts with entre(0, 16) and writes
    // the same date, account and amount to the entry, the daily balance and the cost-centre
    // balance. HABER is always 0.0.
    for (int n = 1; n <= 40; ++n) {
        const auto &c = cuentas[azar.entre(0, 16)];
        const double monto = importe(azar, 100, 50000);
        const QString f = fecha(azar);
        e.fila("MV_ASIENTOS", {n, f, texto(c[0]), monto, 0.0, QStringLiteral("Asiento %1").arg(n)});
        e.fila("AC_CUENTASDIARIO", {f, texto(c[0]), monto});
        // n % 4 walks the centres in turn: entry 1 gets VTA and entry 4 gets ADM.
        e.fila("AC_CUENTASDIARIO_CCOSTO", {f, texto(c[0]), texto(centros[n % 4][0]), monto});
    }

    // Customers, suppliers, contacts.
    auto razonSocial = [&]() {
        // A trade, a place and, when entre(0, 3) draws 0 (one time in four), the suffix " S.R.L.".
        // The lambda captures azar by reference, so each call advances the shared sequence.
        return texto(azar.de(kRubros)) + u' ' + texto(azar.de(kLugares)) + (azar.entre(0, 3) == 0
                                                                                ? QStringLiteral(" S.R.L.")
                                                                                : QString());
    };
    // Customers C000001 to C000000+filas. EMAIL is null when entre(0, 2) draws 0, and
    // LIMITE_CREDITO is null when entre(0, 4) draws 0. SALDO can be negative, down to -5000.00.
    // One customer in twenty is marked dropped.
    for (int i = 1; i <= filas; ++i) {
        const QString persona = texto(azar.de(kNombres)) + u' ' + texto(azar.de(kApellidos));
        e.fila("MA_CLIENTES",
               {codigo("C", i, 6), razonSocial(), persona, cuit(azar),
                texto(azar.de(kCalles)) + u' ' + QString::number(azar.entre(10, 4999)), texto(azar.de(kLocalidades)),
                QStringLiteral("0341-4%1").arg(azar.entre(100000, 999999)),
                azar.entre(0, 2) ? QVariant(QStringLiteral("cliente%1@correo.com.ar").arg(i)) : QVariant(),
                importe(azar, -5000, 250000), azar.entre(0, 4) ? QVariant(importe(azar, 10000, 500000)) : QVariant(),
                fecha(azar), codigo("", azar.entre(1, 8), 4), azar.entre(0, 19) == 0 ? 1 : 0});
    }
    // Suppliers number filas / 10 with a floor of 50, so 5000 gives 500 and 100 gives 50. Articles
    // draw PROVEEDOR from the same range, so both expressions must stay equal.
    for (int i = 1; i <= qMax(50, filas / 10); ++i)
        e.fila("MA_PROVEEDORES",
               {codigo("P", i, 6), razonSocial(), texto(azar.de(kNombres)) + u' ' + texto(azar.de(kApellidos)),
                cuit(azar), texto(azar.de(kCalles)) + u' ' + QString::number(azar.entre(10, 4999)),
                texto(azar.de(kLocalidades)), QStringLiteral("011-4%1").arg(azar.entre(100000, 999999)),
                importe(azar, 0, 900000), azar.entre(0, 14) == 0 ? 1 : 0});
    // Contacts number filas / 5 with a floor of 20. Their EMPRESA is a freshly drawn business
    // name, not linked to any customer code.
    for (int i = 1; i <= qMax(20, filas / 5); ++i)
        e.fila("MA_CONTACTOS",
               {codigo("K", i, 6), texto(azar.de(kNombres)) + u' ' + texto(azar.de(kApellidos)), razonSocial(),
                texto(azar.de({"Compras", "Gerencia", "Administración", "Ventas", "Depósito"})),
                QStringLiteral("351-15%1").arg(azar.entre(1000000, 9999999)),
                QStringLiteral("contacto%1@empresa.com.ar").arg(i), 0});
    // Five people, linked to customers C000001 to C000005.
    for (int i = 1; i <= 5; ++i)
        e.fila("P_MA_CLIENTES", {codigo("L", i, 4), texto(azar.de(kNombres)) + u' ' + texto(azar.de(kApellidos)),
                                 codigo("C", i, 6)});

    // Articles: codes beginning "0" exist too (the maximum-code rule skips them).
    for (int i = 1; i <= filas; ++i) {
        // Every 25th article gets a code like "0000025", which is the "0" prefix followed by six
        // digits. The others use 100000 + i, so article 1 is "100001".
        const QString id = i % 25 == 0 ? codigo("0", i, 6) : codigo("", 100000 + i, 6);
        const double costo = importe(azar, 1, 9000);
        // Values in MA_ARTICULOS order: id, description, family, unit, rubro, bar code, Stock,
        // PUNTOPEDIDO, then eight prices, COSTO, PROVEEDOR, FECHA_MODIFICACION and SUSPENDIDO,
        // twenty in all. Stock can be negative, down to -5.
        QVariantList v{id,
                       texto(azar.de(kProductos)) + u' ' + texto(azar.de(kAtributos)) + u' ' + texto(azar.de(kMedidas)),
                       familias.at(int(azar.siguiente() % quint32(familias.size()))),
                       texto(unidades[azar.entre(0, 5)][0]), codigo("", azar.entre(1, 16), 4),
                       QStringLiteral("779%1").arg(azar.entre(100000000, 999999999)),
                       double(azar.entre(-5, 500)), double(azar.entre(0, 50))};
        // Price p is costo times (1.8 - 0.08p), rounded to cents. For a cost of 100.00 the prices
        // run 180.00, 172.00 and so on, down to 124.00 for PRECIO8.
        for (int p = 0; p < 8; ++p)
            v << qRound(costo * (1.8 - p * 0.08) * 100) / 100.0;
        // The << calls run left to right, so the supplier, date and suspension draws happen in
        // that order. One article in thirty is suspended.
        v << costo << codigo("P", azar.entre(1, qMax(50, filas / 10)), 6) << fecha(azar)
          << (azar.entre(0, 29) == 0 ? 1 : 0);
        e.fila("MA_ARTICULOS", v);
    }
    // Quantities 1 to 10 for articles 100001 to 100010.
    for (int i = 1; i <= 10; ++i)
        e.fila("AUX_ARTICULOS", {codigo("", 100000 + i, 6), double(i)});
    // Lots L00001 to L00012 on articles 100001 to 100012, with a random expiry and quantity.
    for (int i = 1; i <= 12; ++i)
        e.fila("AUX_LOTES", {codigo("L", i, 5), codigo("", 100000 + i, 6), fecha(azar), double(azar.entre(1, 200))});

    // Vehicles and their maintenances.
    const int vehiculos = qMax(20, filas / 10);
    // Plates run AB001CD upward, with the number padded to three digits, so vehicle 1000 and above
    // get four. Each owner is drawn from 1 to filas, so it names a customer written above.
    for (int i = 1; i <= vehiculos; ++i) {
        const int m = azar.entre(0, 7);
        e.fila("MA_VEHICULOS", {QStringLiteral("AB%1CD").arg(i, 3, 10, QLatin1Char('0')), texto(kMarcas[m]),
                                texto(kModelos[m]), azar.entre(2008, 2024), codigo("C", azar.entre(1, filas), 6),
                                azar.entre(1000, 300000)});
    }
    const char *const trabajos[] = {"Cambio de aceite y filtros", "Service de 10.000 km", "Alineación y balanceo",
                                    "Cambio de pastillas de freno", "Revisión eléctrica", "Cambio de correa"};
    // Twice as many maintenances as vehicles, numbered 1 upward. Each has a plate drawn from the
    // plates just written and a technician from 0001 to 0006.
    for (int i = 1; i <= vehiculos * 2; ++i)
        e.fila("MA_MANTENIMIENTOS",
               {i, QStringLiteral("AB%1CD").arg(azar.entre(1, vehiculos), 3, 10, QLatin1Char('0')),
                codigo("", azar.entre(1, 6), 4), fecha(azar), texto(azar.de(trabajos)), importe(azar, 5000, 150000)});
    // Thirty orders and thirty stock counts. Their article codes take the plain form 100000 + n,
    // and the stock counts use deposit 01 or 02.
    for (int i = 1; i <= 30; ++i) {
        e.fila("MV_PEDIDOS", {i, fecha(azar), codigo("C", azar.entre(1, filas), 6),
                              codigo("", 100000 + azar.entre(1, filas), 6), double(azar.entre(1, 40))});
        e.fila("MV_TOMASTOCK", {i, fecha(azar), codigo("", 100000 + azar.entre(1, filas), 6),
                                texto(depositos[azar.entre(0, 1)][0]), double(azar.entre(0, 300))});
    }
    // Sends the server writer's last partial blocks, or finalizes the SQLite statements. Without
    // it, the server would lack each table's final rows.
    e.terminar();
}

void crearVacia(const QString &archivo)
{
    // Starts from no file, so a rerun never appends to an earlier demo.
    QFile::remove(archivo);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // A page size set on a new database takes effect when the file is rebuilt, which VACUUM does
    // here while the file is still empty.
    sqlite3_exec(db, "PRAGMA page_size = 8192; VACUUM;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void ejecutarEsquema(const QString &archivo, const char *esquema)
{
    // The schema goes through the program's own Connection with its SQLite provider rather than
    // straight to sqlite3, so it takes the layer's handling of the dialect. Errors the layer
    // raises as ErrorEjecucion reach main's handler.
    db::Connection cn;
    cn.Open(QStringLiteral("PROVIDER=SQLite;Data Source=%1;").arg(archivo));
    cn.Execute(QString::fromUtf8(esquema));
    cn.Close();
}


// ---- The same company on a server of SQL Server's dialect, through the layer ----

// The statements of a schema text, one each: the server wants a CREATE VIEW
// alone in its batch.
QStringList sentenciasDe(const char *esquema)
{
    // Starts a new statement at each line that begins exactly with "CREATE " or "INSERT ", and
    // appends any other non-blank line to the statement before it. VT_CLIENTES's two lines
    // therefore become one statement. Non-blank lines before the first statement are dropped.
    QStringList sentencias;
    for (const QString &linea : QString::fromUtf8(esquema).split(u'\n')) {
        if (linea.trimmed().isEmpty())
            continue;
        if (linea.startsWith(QLatin1String("CREATE ")) || linea.startsWith(QLatin1String("INSERT ")))
            sentencias << linea;
        else if (!sentencias.isEmpty())
            sentencias.last() += u'\n' + linea;
    }
    return sentencias;
}

// Doubles every closing bracket before wrapping, so a]b becomes [a]]b].
QString entreCorchetes(const QString &nombre)
{
    return u'[' + QString(nombre).replace(u']', QLatin1String("]]")) + u']';
}

QString textoSql(const QString &v)
{
    // A Unicode string literal with single quotes doubled, so it's becomes N'it''s'.
    return QStringLiteral("N'") + QString(v).replace(u'\'', QLatin1String("''")) + u'\'';
}

// Rows gathered per table and written a few hundred at a time, each block one
// INSERT with its values written out (the identity columns given as they come).
class EscritorServidor final : public Escritor
{
public:
    // conIdentidad lists the tables created with an IDENTITY column. Their rows bring their own
    // ids, so volcar must switch identity insert on for them.
    EscritorServidor(db::Connection &cn, const QStringList &conIdentidad)
        : m_cn(cn)
        , m_conIdentidad(conIdentidad)
    {
    }
    void fila(const char *tabla, const QVariantList &valores) override
    {
        // On first use for a table, this reads its columns from the current database.
        Tabla &t = tablaDe(QString::fromLatin1(tabla));
        QStringList v;
        // Values are matched to columns by position, the same contract as EscritorSqlite's. The
        // column's type decides how a text value is written.
        for (int i = 0; i < valores.size(); ++i)
            v << literal(valores.at(i), t.tipos.value(i));
        t.filas << u'(' + v.join(u',') + u')';
        // 250 rows per INSERT stays under the server's limit of 1000 rows in one VALUES list.
        if (t.filas.size() >= 250)
            volcar(t);
    }
    void terminar() override
    {
        // Sends each table's remaining rows, in the order the tables were first seen.
        for (Tabla &t : m_tablas)
            volcar(t);
    }

private:
    // columnas holds the names in brackets and tipos holds the DATA_TYPE values in lower case,
    // both in ORDINAL_POSITION order. filas holds rendered rows not yet sent.
    struct Tabla
    {
        QString nombre;
        QStringList columnas, tipos, filas;
    };

    // Finds the table by a linear search. Otherwise it reads the columns from INFORMATION_SCHEMA
    // of the connection's current database, which is EMPRESA while datosEmpresa runs.
    Tabla &tablaDe(const QString &nombre)
    {
        for (Tabla &t : m_tablas)
            if (t.nombre == nombre)
                return t;
        Tabla t;
        t.nombre = nombre;
        db::Recordset rs = m_cn.Execute(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE FROM INFORMATION_SCHEMA.COLUMNS "
                                                       "WHERE TABLE_NAME = '%1' ORDER BY ORDINAL_POSITION")
                                            .arg(nombre));
        for (; !rs.Eof(); rs.MoveNext()) {
            t.columnas << entreCorchetes(rs.Fields().Item(0).Value().toString());
            t.tipos << rs.Fields().Item(1).Value().toString().toLower();
        }
        // No columns means no such table in the current database. The run stops instead of sending
        // rows nowhere.
        if (t.columnas.isEmpty())
            fallar(QStringLiteral("la tabla %1 no está en el servidor").arg(nombre));
        m_tablas.append(t);
        // Returns the stored element, not the local t, so queued rows reach m_tablas. fila uses
        // the reference only before the next tablaDe call, whose append may move the list's
        // elements.
        return m_tablas.last();
    }

    // Renders one value as SQL text: null as NULL, bool as 1 or 0, integers in decimal, and
    // doubles with 15 significant digits, so 1234.56 stays 1234.56. The type switch comes first,
    // so only values that arrive as text get the date or string forms.
    static QString literal(const QVariant &v, const QString &tipo)
    {
        if (v.isNull())
            return QStringLiteral("NULL");
        switch (v.metaType().id()) {
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case QMetaType::Int:
        case QMetaType::LongLong:
            return QString::number(v.toLongLong());
        case QMetaType::Double:
            return QString::number(v.toDouble(), 'g', 15);
        default:
            break;
        }
        // Dates in the form the server reads the same under any date format.
        if (tipo.contains(QLatin1String("date")))
            return u'\'' + v.toString().replace(u' ', u'T') + u'\'';
        // Everything else, including codes held as text such as "0001", goes in as a quoted
        // Unicode string.
        return textoSql(v.toString());
    }

    // Sends every queued row of one table as a single multi-row INSERT with an explicit column
    // list, then clears the queue. An empty queue sends nothing, so terminar can call this for
    // every table.
    void volcar(Tabla &t)
    {
        if (t.filas.isEmpty())
            return;
        // The comparison ignores case, since the names come from the schema text. Identity insert
        // is switched on only around this batch, because the server allows it on for just one
        // table at a time.
        const bool identidad = m_conIdentidad.contains(t.nombre, Qt::CaseInsensitive);
        QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                          .arg(t.nombre, t.columnas.join(u','), t.filas.join(QStringLiteral(",\n")));
        if (identidad)
            sql = QStringLiteral("SET IDENTITY_INSERT %1 ON;\n%2;\nSET IDENTITY_INSERT %1 OFF").arg(t.nombre, sql);
        m_cn.Execute(sql);
        t.filas.clear();
    }

    // Borrowed. The connection must outlive the writer and stay on the target database throughout.
    db::Connection &m_cn;
    // Table names as the third word of their CREATE TABLE lines, filled by crearEnServidor.
    QStringList m_conIdentidad;
    QList<Tabla> m_tablas;
};

// "host,port,login,password" (as the tests' DC_SQLSERVER names a server) or an
// ODBC connection string; either way without the database, which is chosen here.
QString cadenaServidor(const QString &servidor, const QString &base)
{
    QStringList partes;
    // No "=" means the comma form, which must split into exactly four parts, so a value that
    // contains a comma cannot be given this way.
    if (!servidor.contains(u'=')) {
        const QStringList c = servidor.split(u',');
        if (c.size() != 4)
            fallar(QStringLiteral("el servidor se da como \"host,puerto,login,clave\" o como cadena ODBC"));
        // Keys for the FreeTDS ODBC driver. The login and password are wrapped in braces, and the
        // password's closing braces are doubled, so separators inside it stay part of the value.
        partes << QStringLiteral("Driver=FreeTDS") << QStringLiteral("Server=") + c[0] << QStringLiteral("Port=") + c[1]
               << QStringLiteral("UID={%1}").arg(c[2]) << QStringLiteral("PWD={%1}").arg(QString(c[3]).replace(u'}', QLatin1String("}}")))
               << QStringLiteral("ClientCharset=UTF-8") << QStringLiteral("TDS_Version=7.4");
    } else {
        // From an ODBC string every key except Database is kept, each value wrapped in braces
        // again, so the database named by the caller is the only one.
        for (const auto &p : db::LeerCadenaConexion(servidor))
            if (p.first.compare(QLatin1String("Database"), Qt::CaseInsensitive) != 0)
                partes << p.first + QStringLiteral("={") + QString(p.second).replace(u'}', QLatin1String("}}")) + u'}';
    }
    // For example, "srv,1433,adm,x" and master give
    // Driver=FreeTDS;Server=srv;Port=1433;UID={adm};PWD={x};ClientCharset=UTF-8;TDS_Version=7.4;Database=master;
    partes << QStringLiteral("Database=") + base;
    return partes.join(u';') + u';';
}

qint64 contar(db::Connection &cn, const QString &sql)
{
    db::Recordset rs = cn.Execute(sql);
    // The first column of the first row as a number, or 0 when the query returns no rows.
    return rs.Eof() ? 0 : rs.Fields().Item(0).Value().toLongLong();
}

// A database of that name is dropped only when it is this program's demo: a
// server may hold a real company of the same name.
void quitarDemoAnterior(db::Connection &cn, const QString &base, const QString &prueba)
{
    // A database that does not exist needs no removal.
    if (contar(cn, QStringLiteral("SELECT COUNT(*) FROM sys.databases WHERE name = '%1'").arg(base)) == 0)
        return;
    // The check query runs inside that database, so its unqualified table names resolve there.
    cn.Execute(QStringLiteral("USE %1").arg(entreCorchetes(base)));
    qint64 marcas = 0;
    try {
        // An error from the check, such as a missing table, leaves marcas at 0, so that database
        // is refused as not the demo.
        marcas = contar(cn, prueba);
    } catch (const ErrorEjecucion &) {
    }
    // Back to master before dropping, since the server will not drop the database this connection
    // is using.
    cn.Execute(QStringLiteral("USE master"));
    if (marcas == 0)
        fallar(QStringLiteral("la base %1 del servidor no es la de demostración; no se toca").arg(base));
    cn.Execute(QStringLiteral("DROP DATABASE %1").arg(entreCorchetes(base)));
}

// The login a company database is opened with by the suite's convention.
void asegurarLogin(db::Connection &cn, const QString &login, const QString &clave)
{
    // c is the password as a plain quoted literal: mid(1) drops the N from textoSql's N'...'.
    const QString l = entreCorchetes(login), c = textoSql(clave).mid(1);
    // An existing login has its password reset, so a rerun always ends with the convention's
    // password.
    if (contar(cn, QStringLiteral("SELECT COUNT(*) FROM sys.server_principals WHERE name = '%1'").arg(login)) == 0) {
        try {
            cn.Execute(QStringLiteral("CREATE LOGIN %1 WITH PASSWORD = %2, CHECK_POLICY = OFF").arg(l, c));
        } catch (const ErrorEjecucion &) {
            // A server without password policies does not know the option.
            cn.Execute(QStringLiteral("CREATE LOGIN %1 WITH PASSWORD = %2").arg(l, c));
        }
    } else {
        cn.Execute(QStringLiteral("ALTER LOGIN %1 WITH PASSWORD = %2").arg(l, c));
    }
    try {
        // Puts the login in the server-wide sysadmin role.
        cn.Execute(QStringLiteral("ALTER SERVER ROLE sysadmin ADD MEMBER %1").arg(l));
    } catch (const ErrorEjecucion &) {
        // Already a member.
    }
}

// The exit code when the server does not answer a login.
constexpr int kSinServidor = 77;

// Connects to master, removes earlier demos, creates both databases and their logins, fills
// EMPRESA through EscritorServidor, then builds KV_ESTADISTICAS from its schema text. Any
// ErrorEjecucion after the login reaches main, which exits with 1.
void crearEnServidor(const QString &servidor, int filas)
{
    db::Connection cn;
    // A short timeout for connecting and a long one per command, since a single batch may carry
    // 250 rows or drop a whole database.
    cn.SetConnectionTimeout(10);
    cn.SetCommandTimeout(600);
    try {
        // Opens master first, because the databases this run uses may not exist yet.
        cn.Open(cadenaServidor(servidor, QStringLiteral("master")));
    } catch (const ErrorEjecucion &e) {
        // Told apart from a failure while filling: the tests skip without a server.
        QTextStream(stderr) << "crear_demo: el servidor no acepta el inicio de sesión: " << e.Description << Qt::endl;
        // 77 only for a refused login, so a caller can tell that there is no server from a failed
        // fill, which exits with 1.
        std::exit(kSinServidor);
    }
    // EMPRESA counts as the demo when its configuration holds the company name that configuracion
    // writes under the key NOMBRE.
    quitarDemoAnterior(cn, QStringLiteral("EMPRESA"),
                       QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'NOMBRE' "
                                      "AND VALOR = 'Distribuidora Veldrano S.A.'"));
    // KV_ESTADISTICAS counts as the demo only when it holds three tables or views in all, and at
    // least one of them is a base table with one of this schema's names.
    quitarDemoAnterior(cn, QStringLiteral("KV_ESTADISTICAS"),
                       QStringLiteral("SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_TYPE = 'BASE TABLE' "
                                      "AND TABLE_NAME IN ('TA_CONFIGURACION', 'TA_USUARIOS', 'ES_CONSULTAS') "
                                      "AND (SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES) = 3"));
    // Both databases are created after the drops. If one of that name still exists, the server
    // fails the CREATE and the error reaches main.
    cn.Execute(QStringLiteral("CREATE DATABASE EMPRESA"));
    cn.Execute(QStringLiteral("CREATE DATABASE KV_ESTADISTICAS"));
    // Both logins are created or reset before any data goes in.
    asegurarLogin(cn, QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA"));
    asegurarLogin(cn, QStringLiteral("KV_ESTADISTICAS"), QStringLiteral("ZB_TEMPORIZADOR"));

    // USE switches this connection's database, so the schema and EscritorServidor's
    // INFORMATION_SCHEMA lookups all apply to EMPRESA.
    cn.Execute(QStringLiteral("USE EMPRESA"));
    // Tables and indexes first: the server resolves a view's names when it is created.
    QStringList conIdentidad, vistas;
    for (const QString &s : sentenciasDe(kEsquemaEmpresa)) {
        if (s.startsWith(QLatin1String("CREATE VIEW"))) {
            vistas << s;
            continue;
        }
        cn.Execute(s);
        // The table name is the third word split on spaces: "CREATE TABLE Control_Acceso (id ..."
        // gives Control_Acceso. The schema must therefore keep a space between the name and its
        // parenthesis.
        if (s.startsWith(QLatin1String("CREATE TABLE")) && s.contains(QLatin1String("IDENTITY")))
            conIdentidad << s.section(u' ', 2, 2);
    }
    // No triggers are added here. The SQLite path needs kDisparadores so that two of its views
    // take inserts, as single-table views on the server do without them.
    for (const QString &s : std::as_const(vistas))
        cn.Execute(s);
    {
        // The block ends the writer before the switch to KV_ESTADISTICAS. datosEmpresa has already
        // sent the last rows through terminar.
        EscritorServidor e(cn, conIdentidad);
        datosEmpresa(e, filas);
    }
    cn.Execute(QStringLiteral("USE KV_ESTADISTICAS"));
    // The statistics schema carries its two rows as INSERT statements, so it needs no writer.
    for (const QString &s : sentenciasDe(kEsquemaEstadisticas))
        cn.Execute(s);
    cn.Close();
}

} // namespace

// Reads the arguments, then builds either on a server or in a folder. It returns 0 on success, 2
// for bad arguments and 1 for a failure while building. crearEnServidor itself exits with 77 when
// the login is refused.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const QString uso = QStringLiteral(
        "Uso: crear_demo CARPETA [FILAS]\n"
        "     crear_demo --servidor \"host,puerto,login,clave\"|\"CADENA ODBC\" [FILAS]\n"
        "Escribe en CARPETA la empresa de demostración EMPRESA.db y la base de estadísticas\n"
        "KV_ESTADISTICAS.db, o crea EMPRESA y KV_ESTADISTICAS en el servidor.\n"
        "FILAS: clientes y artículos, de 1 a 1000000 (5000 si se omite).");
    // Help is checked before --servidor is taken out, so only the first argument can ask for it.
    if (args.size() >= 2 && (args.at(1) == u"--help" || args.at(1) == u"-h")) {
        QTextStream(stdout) << uso << Qt::endl;
        return 0;
    }
    QString servidor;
    // Removing --servidor leaves its value at index 1, where the folder would be, so the checks
    // below treat both forms alike: "--servidor X 100" becomes program, X, 100.
    if (args.size() >= 3 && args.at(1) == QLatin1String("--servidor")) {
        servidor = args.at(2);
        args.removeAt(1);
    }
    // A folder named like an option is almost surely a mistyped option.
    bool ok = args.size() >= 2 && args.size() <= 3 && !args.at(1).startsWith(u'-');
    // toInt sets ok to false for text such as "5k", which the check below then rejects. Without a
    // third argument, filas is 5000.
    const int filas = ok && args.size() >= 3 ? args.at(2).toInt(&ok) : 5000;
    if (!ok || filas < 1 || filas > 1000000) {
        QTextStream(stderr) << uso << Qt::endl;
        return 2;
    }
    if (!servidor.isEmpty()) {
        try {
            crearEnServidor(servidor, filas);
        } catch (const ErrorEjecucion &e) {
            QTextStream(stderr) << "crear_demo: " << e.Description << Qt::endl;
            return 1;
        }
        QTextStream(stdout) << "Creadas EMPRESA y KV_ESTADISTICAS en el servidor (" << filas
                            << " clientes y artículos)" << Qt::endl;
        return 0;
    }
    // A relative folder resolves against the current directory. mkpath also succeeds when the
    // folder already exists.
    const QString carpeta = QDir(args.at(1)).absolutePath();
    if (!QDir().mkpath(carpeta)) {
        QTextStream(stderr) << "crear_demo: no se puede crear la carpeta " << carpeta << Qt::endl;
        return 1;
    }
    const QString empresa = QDir(carpeta).filePath(QStringLiteral("EMPRESA.db"));
    const QString estadisticas = QDir(carpeta).filePath(QStringLiteral("KV_ESTADISTICAS.db"));
    // The steps are ordered: the empty file must exist before its schema, since EscritorSqlite
    // opens without create, and the triggers go in through the writer's open transaction before
    // any row.
    try {
        crearVacia(empresa);
        ejecutarEsquema(empresa, kEsquemaEmpresa);
        {
            // The block ends the writer, which commits and closes the file, before the statistics
            // database is built.
            EscritorSqlite e(empresa);
            e.ejecutar(kDisparadores);
            datosEmpresa(e, filas);
        }
        // The statistics file gets only its schema text, whose INSERT statements supply its two
        // rows.
        crearVacia(estadisticas);
        ejecutarEsquema(estadisticas, kEsquemaEstadisticas);
    } catch (const ErrorEjecucion &e) {
        QTextStream(stderr) << "crear_demo: " << e.Description << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "Creadas " << empresa << " y " << estadisticas << " (" << filas
                        << " clientes y artículos)" << Qt::endl;
    return 0;
}
