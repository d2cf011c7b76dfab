/*
 * Checks a login name and password against the users table and keeps the outcome in session
 * globals (gUsuarioLogeado, gPassword, and the connection's gEsAdmin). ValidarUsuario decides
 * whether a login is accepted. ResolverPasswordGuardada later reloads the stored password for
 * whoever is logged in. ExtraerServidor trims a server text down to its host part.
 */
#include "ModLogin.h"

#include "data/DB_Dll.h"
#include "suite/LibreriaSuite.h"
#include "suite/Sesion.h"

namespace {

// A user name inside a statement: its apostrophes doubled, so that a name
// typed at the login can never change what the statement asks.
QString literal(const QString &texto)
{
    return u'\'' + QString(texto).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString passwordGuardada(db::Recordset &rs)
{
    const Cadenas &c = Cadenas::Compartida();
    return c.Decodificar(c.ValorCampo(rs.Fields(QStringLiteral("PassWord")).Value()).toString());
}

} // namespace

// Keeps what follows the first slash, then drops everything from the first colon on. For example,
// "tcp/host:1433" becomes "host:1433" and then "host". Only the first slash counts, so "a/b/c"
// gives "b/c".
QString ExtraerServidor(const QString &servidor)
{
    QString r = servidor;
    if (const qsizetype barra = r.indexOf(u'/'); barra >= 0)
        r = r.mid(barra + 1);
    if (const qsizetype dosPuntos = r.indexOf(u':'); dosPuntos >= 0)
        r = r.left(dosPuntos);
    return r;
}

bool ValidarUsuario(QString &Usuario, QString &Password)
{
    DB_Dll &db = DB_Dll::Compartido();
    // A user named like the database is accepted without reading any password row, and gEsAdmin is
    // left as it was.
    if (Usuario.compare(db.gDBName, Qt::CaseInsensitive) == 0) {
        gUsuarioLogeado = Usuario;
        return true;
    }
    const bool talvex = ContextoAplicacion::Compartido().NombreEjecutable().compare(QStringLiteral("TALVEX"),
                                                                                    Qt::CaseInsensitive)
        == 0;
    // The name is trimmed only inside the statement. gUsuarioLogeado keeps the name exactly as it
    // was typed.
    QString sentencia = QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = ") + literal(Usuario.trimmed())
        + (talvex ? QStringLiteral(" AND SISTEMA = 'TALVEX'")
                  : QStringLiteral(" AND (SISTEMA = 'mx200ps' OR SISTEMA = 'VEXA')"));
    db::Recordset rs;
    db.AbrirRecordset(sentencia, rs, nullptr, db::adOpenForwardOnly, db::adLockReadOnly, -1, true);
    bool valido = false;
    if (rs.State() == db::adStateOpen && !rs.Eof()) {
        rs.MoveFirst();
        // The logged user is set as soon as the row exists, even when the password then fails to
        // match.
        gUsuarioLogeado = Usuario;
        valido = passwordGuardada(rs).compare(Password, Qt::CaseInsensitive) == 0;
        const QVariant admin = rs.Fields(QStringLiteral("Administrador")).Value();
        // Administrador may arrive as text (taken as true when its numeric value is non-zero) or
        // as a value that converts to bool directly.
        db.gEsAdmin = admin.typeId() == QMetaType::QString ? Cadenas::Compartida().ValorNumerico(admin.toString()) != 0
                                                           : admin.toBool();
    }
    db.CierraRecordset(rs);
    return valido;
}

void ResolverPasswordGuardada()
{
    DB_Dll &db = DB_Dll::Compartido();
    // Uses gUsuarioLogeado as it stands. When no row is found, gPassword keeps its previous value.
    QString sentencia = QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ") + literal(gUsuarioLogeado);
    db::Recordset rs;
    db.AbrirRecordset(sentencia, rs);
    if (rs.State() == db::adStateOpen && !rs.Eof())
        gPassword = passwordGuardada(rs);
    db.CierraRecordset(rs);
}
