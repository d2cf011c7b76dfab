/*
 * Turns an ADO-style connection string into a Destino, the place to connect to and how.
 * ResolverDestino splits the string with LeerCadenaConexion, and resolver picks a branch by the
 * Provider key. A raw ODBC string goes to porOdbc. SQL Server providers go to servidorSqlServer,
 * which first checks the [Servidores] section of the suite's ini file and otherwise builds a
 * FreeTDS string. Oracle uses a driver template from [ControladoresODBC]. Jet, ACE and SQLITE go
 * to archivoLocal, which chooses between a SQLite file and Access by looking at the file itself.
 */
#include "Servidores.h"

#include "suite/Archivos.h"
#include "suite/ErrorEjecucion.h"
#include "suite/LibreriaSuite.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace db {

namespace {

// Every Fallo raised in this file names this as its source.
const QString kFuente = QStringLiteral("DefConsultas.Datos");

// Raises the generic error with SQLSTATE 01S00 and native code 0; it never returns, so callers
// need no value after it.
[[noreturn]] void malFormada(const QString &detalle)
{
    throw Fallo(Errores::ErrorNoEspecificado,
                QStringLiteral("La cadena de conexión no tiene un formato válido: %1").arg(detalle),
                QStringLiteral("01S00"), 0, kFuente);
}

// Keys are tried in the order given, and for each key the first matching pair wins: with {"UId",
// "User Id"}, a UId anywhere beats an earlier "User Id". An absent key and an empty value both
// give an empty string.
QString valor(const QList<QPair<QString, QString>> &pares, std::initializer_list<const char *> claves)
{
    for (const char *c : claves)
        for (const auto &p : pares)
            if (p.first.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
                return p.second;
    return {};
}

// Presence alone counts, so "Dialecto=" with an empty value is still found.
bool tiene(const QList<QPair<QString, QString>> &pares, const char *clave)
{
    for (const auto &p : pares)
        if (p.first.compare(QLatin1String(clave), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A value for an ODBC connection string: braced when it holds a separator.
QString valorOdbc(const QString &v)
{
    // Unbraced values are trimmed and cut at ';' when read back, so "a;b" becomes "{a;b}", and
    // "x}y" with a brace becomes "{x}}y}", the doubled brace being read back as one.
    if (v.contains(u';') || v.contains(u'{') || v.contains(u'}') || v.startsWith(u' ') || v.endsWith(u' '))
        return u'{' + QString(v).replace(u'}', QLatin1String("}}")) + u'}';
    return v;
}

// Placeholders match regardless of case; only the user and password are braced, since they come
// from outside and may hold separators. The base, server, file and application folder go in as
// they stand.
QString rellenar(QString plantilla, const QString &base, const QString &usuario, const QString &clave,
                 const QString &servidor, const QString &archivo = {})
{
    plantilla.replace(QLatin1String("{base}"), base, Qt::CaseInsensitive);
    plantilla.replace(QLatin1String("{usuario}"), valorOdbc(usuario), Qt::CaseInsensitive);
    plantilla.replace(QLatin1String("{clave}"), valorOdbc(clave), Qt::CaseInsensitive);
    plantilla.replace(QLatin1String("{servidor}"), servidor, Qt::CaseInsensitive);
    plantilla.replace(QLatin1String("{archivo}"), archivo, Qt::CaseInsensitive);
    plantilla.replace(QLatin1String("{carpeta}"), ContextoAplicacion::Compartido().CarpetaAplicacion(),
                      Qt::CaseInsensitive);
    return plantilla;
}

// A relative folder is appended straight to the application folder, the same way CarpetaDatosLocal
// builds its path.
QString carpetaAbsoluta(const QString &carpeta)
{
    if (QDir::isAbsolutePath(carpeta))
        return QDir::cleanPath(carpeta);
    return QDir::cleanPath(ContextoAplicacion::Compartido().CarpetaAplicacion() + carpeta);
}

// The database name is required, and its file is that name plus ".db", looked up in the folder by
// Archivos::Ubicar.
Destino embebido(const QString &carpeta, const QString &base, const QString &servidor)
{
    Destino d;
    d.via = Destino::Via::Sqlite;
    d.dialecto = Dialecto::Sqlite;
    d.baseDatos = base.trimmed();
    d.servidor = servidor;
    if (d.baseDatos.isEmpty())
        throw Fallo(Errores::ErrorNoEspecificado,
                    QStringLiteral("No se indicó la base de datos del servidor \"%1\".").arg(servidor),
                    QStringLiteral("42000"), Nativo::BaseNoDisponible, kFuente);
    d.archivo = Archivos::Ubicar(carpetaAbsoluta(carpeta), d.baseDatos + QStringLiteral(".db"));
    return d;
}

// An ODBC template of the settings: its Dialecto key chooses the dialect and is
// not handed to the driver.
Destino porOdbc(const QString &plantilla, const QString &base, const QString &usuario, const QString &clave,
                const QString &servidor, const QString &archivo = {})
{
    Destino d;
    d.via = Destino::Via::Odbc;
    d.dialecto = Dialecto::SqlServer;
    d.baseDatos = base;
    d.servidor = servidor;
    QStringList partes;
    // Recorded so that the SQLite branch below adds these keys only when the template left them
    // out.
    bool tieneNoCreat = false, tieneFk = false;
    QString baseArchivo;
    // The template is filled in and then parsed again, so each pair is rewritten with valorOdbc;
    // Dialecto is read here and left out of the driver's string.
    for (const auto &p : LeerCadenaConexion(rellenar(plantilla, base, usuario, clave, servidor, archivo))) {
        if (p.first.compare(QLatin1String("Dialecto"), Qt::CaseInsensitive) == 0) {
            const QString v = p.second.trimmed().toLower();
            if (v == QLatin1String("sqlite"))
                d.dialecto = Dialecto::Sqlite;
            else if (v == QLatin1String("oracle"))
                d.dialecto = Dialecto::Oracle;
            else if (v == QLatin1String("access"))
                d.dialecto = Dialecto::Access;
            else if (v == QLatin1String("sqlserver"))
                d.dialecto = Dialecto::SqlServer;
            else
                malFormada(QStringLiteral("dialecto desconocido \"%1\"").arg(p.second));
            continue;
        }
        if (p.first.compare(QLatin1String("NoCreat"), Qt::CaseInsensitive) == 0)
            tieneNoCreat = true;
        if (p.first.compare(QLatin1String("FKSupport"), Qt::CaseInsensitive) == 0)
            tieneFk = true;
        if (p.first.compare(QLatin1String("Database"), Qt::CaseInsensitive) == 0)
            baseArchivo = p.second;
        partes.append(p.first + u'=' + valorOdbc(p.second));
    }
    // With no Dialecto key the result stays SqlServer; an unknown dialect name raises malFormada.
    if (d.dialecto == Dialecto::Sqlite) {
        // The file of a SQLite database reached through ODBC: found ignoring
        // letter case, never created, and watched like an embedded one.
        if (!baseArchivo.isEmpty()) {
            d.archivoVigilado = Archivos::UbicarRuta(baseArchivo);
            // Parts were built as key '=' value, so the Database part starts with its key even if
            // its letter case differs.
            for (QString &parte : partes)
                if (parte.startsWith(QLatin1String("Database="), Qt::CaseInsensitive))
                    parte = QStringLiteral("Database=") + valorOdbc(d.archivoVigilado);
            // archivo and archivoVigilado name the same resolved path.
            d.archivo = d.archivoVigilado;
        }
        if (!tieneNoCreat)
            partes.append(QStringLiteral("NoCreat=1"));
        if (!tieneFk)
            partes.append(QStringLiteral("FKSupport=1"));
    }
    // For example, parts "Driver=X" and "Database=y" become "Driver=X;Database=y;".
    d.cadenaOdbc = partes.join(u';') + u';';
    return d;
}

// The name is matched regardless of case against the keys of [Servidores], and the first match
// decides. That entry must start with "sqlite:" (a folder of embedded databases) or "odbc:" (a
// template for porOdbc).
Destino servidorSqlServer(const QString &servidor, const QString &base, const QString &usuario,
                          const QString &clave)
{
    const QString nombre = servidor.trimmed();
    for (const auto &p : ArchivoIni::Compartido().LeerSeccion(ArchivoIni::NombreArchivoSuite(),
                                                              QStringLiteral("Servidores"))) {
        if (p.first.trimmed().compare(nombre, Qt::CaseInsensitive) != 0)
            continue;
        const QString entrada = p.second.trimmed();
        if (entrada.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
            return embebido(entrada.mid(7).trimmed(), base, nombre);
        if (entrada.startsWith(QLatin1String("odbc:"), Qt::CaseInsensitive))
            return porOdbc(entrada.mid(5), base, usuario, clave, nombre);
        throw Fallo(Errores::ErrorNoEspecificado,
                    QStringLiteral("La entrada del servidor \"%1\" en [Servidores] de %2 no empieza con "
                                   "\"sqlite:\" ni con \"odbc:\".")
                        .arg(nombre, ArchivoIni::NombreArchivoSuite()),
                    QStringLiteral("01S00"), 0, kFuente);
    }
    // Only reached when no [Servidores] entry matched, so an entry named LOCAL takes precedence
    // over the local data folder.
    if (nombre.compare(QLatin1String("LOCAL"), Qt::CaseInsensitive) == 0)
        return embebido(CarpetaDatosLocal(), base, nombre);
    if (nombre.isEmpty())
        throw Fallo(Errores::ErrorNoEspecificado, QStringLiteral("No se indicó el servidor."),
                    QStringLiteral("08001"), 0, kFuente);

    // Any other name is a SQL Server: "host", "host:port" or "host\instance".
    QString host = nombre, puerto;
    // "db01:1500" and "db01,1500" both give host db01 and port 1500. The greedy first group keeps
    // earlier colons in the host, so "a:b:1500" gives host "a:b".
    static const QRegularExpression conPuerto(QStringLiteral(R"(^(.+)[:,](\d+)$)"));
    if (const auto m = conPuerto.match(nombre); m.hasMatch()) {
        host = m.captured(1);
        puerto = m.captured(2);
    }
    // A bare name is SQL Server's default port: FreeTDS, told no port and no
    // instance, has none to connect to. An instance is found by its name.
    if (puerto.isEmpty() && !host.contains(u'\\'))
        puerto = QStringLiteral("1433");
    // The host is braced when needed, while user and password reach the string through the
    // {usuario} and {clave} placeholders, which rellenar braces.
    QString plantilla = QStringLiteral("Driver=FreeTDS;Server=") + valorOdbc(host) + u';';
    if (!puerto.isEmpty())
        plantilla += QStringLiteral("Port=") + puerto + u';';
    // The protocol version is named: left to FreeTDS's own choice, a server
    // that takes the connection and never answers the login keeps it retrying
    // other versions well past the login time-out.
    plantilla += QStringLiteral("Database={base};UID={usuario};PWD={clave};ClientCharset=UTF-8;TDS_Version=7.4;");
    Destino d = porOdbc(plantilla, base, usuario, clave, nombre);
    // The built template has no Dialecto key, so this only restates what porOdbc already chose.
    d.dialecto = Dialecto::SqlServer;
    return d;
}

// Checks the 16-byte SQLite file header; a file that cannot be opened, or is shorter than 16
// bytes, gives false.
bool esArchivoSqlite(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

Destino archivoLocal(const QString &fuente, const QString &usuario, const QString &clave,
                     const QString &proveedor)
{
    const QString ruta = Archivos::UbicarRuta(fuente.trimmed());
    const QString sufijo = QFileInfo(ruta).suffix().toLower();
    const bool access = sufijo == QLatin1String("mdb") || sufijo == QLatin1String("accdb");
    // A file that does not exist is taken as a SQLite file to be made. An existing file that is
    // neither SQLite nor named .mdb or .accdb falls through to the Access driver.
    if (!access && (esArchivoSqlite(ruta) || !QFileInfo::exists(ruta))) {
        Destino d;
        d.via = Destino::Via::Sqlite;
        d.dialecto = Dialecto::Sqlite;
        d.archivo = ruta;
        // completeBaseName drops only the last suffix: "ventas.old.db" gives "ventas.old".
        d.baseDatos = QFileInfo(ruta).completeBaseName();
        d.proveedor = proveedor;
        return d;
    }
    const QString plantilla = ArchivoIni::Compartido().LeerIni(ArchivoIni::NombreArchivoSuite(),
                                                               QStringLiteral("ControladoresODBC"),
                                                               QStringLiteral("Access"));
    if (plantilla.trimmed().isEmpty())
        throw Fallo(Errores::ErrorNoEspecificado,
                    QStringLiteral("\"%1\" es un archivo de Access y no hay un controlador ODBC para Access "
                                   "en [ControladoresODBC] de %2.")
                        .arg(ruta, ArchivoIni::NombreArchivoSuite()),
                    QStringLiteral("IM002"), 0, kFuente);
    // The path reaches the template through {archivo}, and the dialect is set to Access afterwards
    // even if the template names another one.
    Destino d = porOdbc(plantilla, QFileInfo(ruta).completeBaseName(), usuario, clave, QString(), ruta);
    d.dialecto = Dialecto::Access;
    d.proveedor = proveedor;
    return d;
}

} // namespace

namespace {
// Declared ahead so that ResolverDestino can call it before its definition.
Destino resolver(const QList<QPair<QString, QString>> &pares, const QString &usuarioOpen, const QString &claveOpen);
}

QString CarpetaDatosLocal()
{
    return ContextoAplicacion::Compartido().CarpetaAplicacion() + QStringLiteral("datos");
}

// Splits "key=value" pairs in order and keeps duplicates, so valor later returns the first one.
// Keys are simplified, so "User   Id" becomes "User Id". A value is either quoted with ", ' or {},
// where a doubled closing mark is a literal, or bare up to the next ';' and trimmed. For example,
// "Server=a; Pwd={x;}}y}" gives (Server, a) and (Pwd, x;}y).
QList<QPair<QString, QString>> LeerCadenaConexion(const QString &cadena)
{
    QList<QPair<QString, QString>> pares;
    qsizetype i = 0;
    const qsizetype n = cadena.size();
    while (i < n) {
        while (i < n && (cadena[i] == u';' || cadena[i].isSpace()))
            ++i;
        if (i >= n)
            break;
        const qsizetype igual = cadena.indexOf(u'=', i);
        const qsizetype punto = cadena.indexOf(u';', i);
        // A ';' before the next '=' means a key with no value: in "abc;Server=x" the error names
        // "abc".
        if (igual < 0 || (punto >= 0 && punto < igual))
            malFormada(QStringLiteral("falta \"=\" en \"%1\"").arg(cadena.mid(i, punto < 0 ? -1 : punto - i)));
        const QString clave = cadena.mid(i, igual - i).simplified();
        if (clave.isEmpty())
            malFormada(QStringLiteral("una clave vacía"));
        i = igual + 1;
        // Only spaces are skipped here, not tabs, so a tab before a quote makes the value bare.
        while (i < n && cadena[i] == u' ')
            ++i;
        QString v;
        if (i < n && (cadena[i] == u'"' || cadena[i] == u'\'' || cadena[i] == u'{')) {
            const QChar cierre = cadena[i] == u'{' ? QChar(u'}') : cadena[i];
            ++i;
            bool cerrado = false;
            while (i < n) {
                if (cadena[i] == cierre) {
                    if (i + 1 < n && cadena[i + 1] == cierre) {
                        v += cierre;
                        i += 2;
                        continue;
                    }
                    cerrado = true;
                    ++i;
                    break;
                }
                v += cadena[i++];
            }
            if (!cerrado)
                malFormada(QStringLiteral("el valor de \"%1\" no está cerrado").arg(clave));
            while (i < n && cadena[i] == u' ')
                ++i;
            // After a closing quote, only blanks may come before the ';': "Pwd="a"b" is rejected.
            if (i < n && cadena[i] != u';')
                malFormada(QStringLiteral("texto después del valor de \"%1\"").arg(clave));
        } else {
            // The last pair has no ';' after it, so it runs to the end of the string.
            const qsizetype fin = cadena.indexOf(u';', i);
            v = cadena.mid(i, fin < 0 ? -1 : fin - i).trimmed();
            i = fin < 0 ? n : fin;
        }
        pares.append({clave, v});
    }
    return pares;
}

// The timeout comes from "Connect Timeout" or "Connection Timeout"; toInt gives 0 when the key is
// missing or not a number.
Destino ResolverDestino(const QString &cadena, const QString &usuarioOpen, const QString &claveOpen)
{
    const auto pares = LeerCadenaConexion(cadena);
    Destino d = resolver(pares, usuarioOpen, claveOpen);
    d.tiempoConexion = valor(pares, {"Connect Timeout", "Connection Timeout"}).trimmed().toInt();
    return d;
}

namespace {
Destino resolver(const QList<QPair<QString, QString>> &pares, const QString &usuarioOpen, const QString &claveOpen)
{
    // A string made only of separators and blanks also parses to no pairs and ends here.
    if (pares.isEmpty())
        throw Fallo(Errores::ErrorNoEspecificado, QStringLiteral("La cadena de conexión está vacía."),
                    QStringLiteral("08001"), 0, kFuente);
    const QString proveedor = valor(pares, {"Provider"}).trimmed();
    QString usuario = valor(pares, {"UId", "User Id", "User", "UserID"});
    QString clave = valor(pares, {"Pwd", "Password"});
    // A user or password passed to Open overrides the string's own, but only when it is non-empty.
    if (!usuarioOpen.isEmpty())
        usuario = usuarioOpen;
    if (!claveOpen.isEmpty())
        clave = claveOpen;
    const QString p = proveedor.toUpper();

    // A plain ODBC string, or the ODBC provider around one.
    if ((p.isEmpty() || p.startsWith(QLatin1String("MSDASQL"))) && (tiene(pares, "Driver") || tiene(pares, "DSN"))) {
        QStringList partes;
        for (const auto &par : pares)
            if (par.first.compare(QLatin1String("Provider"), Qt::CaseInsensitive) != 0)
                partes.append(par.first + u'=' + valorOdbc(par.second));
        Destino d = porOdbc(partes.join(u';'), valor(pares, {"Database"}), usuario, clave, QString());
        const QString driver = valor(pares, {"Driver"});
        // A SQLite driver with no Dialecto is resolved again with Dialecto=sqlite, so porOdbc
        // takes its SQLite branch: file lookup plus NoCreat and FKSupport. The first result is
        // discarded.
        if (driver.contains(QLatin1String("sqlite"), Qt::CaseInsensitive) && !tiene(pares, "Dialecto"))
            d = porOdbc(partes.join(u';') + QStringLiteral(";Dialecto=sqlite"), valor(pares, {"Database"}),
                        usuario, clave, QString());
        return d;
    }
    // With no provider and no Driver or DSN, the string is taken as a SQL Server one.
    if (p.isEmpty() || p.startsWith(QLatin1String("SQLOLEDB")) || p.startsWith(QLatin1String("SQLNCLI"))
        || p.startsWith(QLatin1String("MSOLEDBSQL"))) {
        const QString servidor = valor(pares, {"Server", "Data Source", "Address", "Addr"});
        const QString base = valor(pares, {"Database", "Initial Catalog"});
        Destino d = servidorSqlServer(servidor, base, usuario, clave);
        d.proveedor = proveedor;
        return d;
    }
    if (p.startsWith(QLatin1String("ORAOLEDB")) || p.startsWith(QLatin1String("MSDAORA"))) {
        const QString plantilla = ArchivoIni::Compartido().LeerIni(ArchivoIni::NombreArchivoSuite(),
                                                                   QStringLiteral("ControladoresODBC"),
                                                                   QStringLiteral("Oracle"));
        if (plantilla.trimmed().isEmpty())
            throw Fallo(Errores::ErrorNoEspecificado,
                        QStringLiteral("No hay un controlador ODBC para Oracle en [ControladoresODBC] de %1.")
                            .arg(ArchivoIni::NombreArchivoSuite()),
                        QStringLiteral("IM002"), 0, kFuente);
        Destino d = porOdbc(plantilla, valor(pares, {"Data Source"}), usuario, clave, QString());
        // This checks the template's whole text, so any mention of Dialecto, even outside a key,
        // stops Oracle from being forced.
        if (!plantilla.contains(QLatin1String("Dialecto"), Qt::CaseInsensitive))
            d.dialecto = Dialecto::Oracle;
        d.proveedor = proveedor;
        return d;
    }
    // SQLITE must match exactly, while the Jet and ACE names only need to be prefixes, so
    // versioned names such as ".4.0" match.
    if (p.startsWith(QLatin1String("MICROSOFT.JET.OLEDB")) || p.startsWith(QLatin1String("MICROSOFT.ACE.OLEDB"))
        || p == QLatin1String("SQLITE")) {
        const QString fuente = valor(pares, {"Data Source"});
        if (fuente.trimmed().isEmpty())
            throw Fallo(Errores::ErrorNoEspecificado, QStringLiteral("No se indicó el archivo de la base de datos."),
                        QStringLiteral("08001"), 0, kFuente);
        return archivoLocal(fuente, usuario, clave, proveedor);
    }
    // Any other provider ends here, with an empty SQLSTATE.
    throw Fallo(Errores::ProveedorNoEncontrado,
                QStringLiteral("No se encuentra el proveedor \"%1\". Es posible que no esté instalado "
                               "correctamente.")
                    .arg(proveedor),
                QString(), 0, kFuente);
}

} // namespace

}
