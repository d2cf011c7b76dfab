/*
 * Reads and writes the launch string of "@Key=value;" tokens. LeerToken finds one key ignoring
 * letter case and cuts its value at the next ";", and Leer applies it to each known key; Armar and
 * ArmarAccesoDirecto write the keys in one fixed order, and DesdeArgumentos joins the arguments
 * after the program path.
 */
#include "CadenaLanzamiento.h"

#include "LibreriaSuite.h"

#include <QStringList>

namespace CadenaLanzamiento {

namespace {

QString recortarBlancos(QStringView texto)
{
    return Cadenas::Compartida().Recortar(texto);
}

// Positions in the launch string are 16-bit signed numbers in the suite's
// programs; a key beyond that range makes the reading fail as it does there.
constexpr qsizetype kPosicionMaxima = 32767;

qsizetype posicion16(qsizetype posicion)
{
    if (posicion > kPosicionMaxima)
        ErrorEjecucion::Lanzar(Errores::Desbordamiento, QStringLiteral("Desbordamiento"));
    return posicion;
}


} // namespace

std::optional<QString> LeerToken(const QString &linea, const QString &clave)
{
    // 1-based positions, as the suite's programs count them.
    const qsizetype pos = posicion16(linea.indexOf(clave, 0, Qt::CaseInsensitive) + 1);
    if (pos == 0)
        return std::nullopt;
    const qsizetype puntoYComa = posicion16(linea.indexOf(u';', pos - 1) + 1);
    // For "@Caja=5;": pos 1, puntoYComa 8, largo 8-5-1 = 2, so mid takes "=5" and the value
    // becomes "5".
    qsizetype largo = puntoYComa - clave.size() - pos;
    // With no ";" puntoYComa is 0 and largo negative.
    if (largo < 0)
        largo = clave.compare(kParametroAdicional, Qt::CaseInsensitive) == 0 ? clave.size() : 0;
    QString valor = linea.mid(pos - 1 + clave.size(), largo);
    // Every "=" goes, not just the leading one: "a=b" reads as "ab".
    valor.remove(u'=');
    return recortarBlancos(valor);
}

Datos Leer(const QString &linea)
{
    Datos d;
    d.parametroAdicional = LeerToken(linea, kParametroAdicional);
    d.server = LeerToken(linea, kServer);
    d.dbName = LeerToken(linea, kDbName);
    d.usuario = LeerToken(linea, kUsuario);
    d.usuarioLogeado = LeerToken(linea, kUsuarioLogeado);
    d.password = LeerToken(linea, kPassword);
    d.caja = LeerToken(linea, kCaja);
    return d;
}

QString Armar(const QString &servidor, const QString &dbName, const QString &usuario,
              const QString &password, const QString &parametro, const QString &caja)
{
    // The session user is written as usuario; keys are in mixed case, which LeerToken reads alike.
    return QStringLiteral(" ; @server=") + servidor + QStringLiteral("; @dbname=") + dbName
        + QStringLiteral("; @usuario=") + usuario + QStringLiteral("; @Password=") + password
        + QStringLiteral("; @ParametroAdicional=") + parametro
        + QStringLiteral("; vexa@ ; @UsuarioLogeado = ") + usuario + QStringLiteral("; @Caja=") + caja
        + u';';
}

QString ArmarAccesoDirecto(const QString &servidor, const QString &dbName, const QString &usuario)
{
    return QStringLiteral(" ; @server=") + servidor + QStringLiteral("; @dbname=") + dbName
        + QStringLiteral("; @usuario=") + usuario
        + QStringLiteral("; @Password=; @ParametroAdicional=; vexa@ ; @UsuarioLogeado = ; @Caja=;");
}

QString DesdeArgumentos(const QStringList &argumentos)
{
    // Dropping the program path and joining with blanks, the arguments' own boundaries are lost.
    return argumentos.mid(1).join(u' ');
}

} // namespace CadenaLanzamiento
