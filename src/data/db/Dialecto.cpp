/*
 * Cuts a batch of SQL Server text into statements and reshapes each one for SQLite by editing its
 * token list in place. Text flows from Tokenizar to DividirLote, which splits it, then to
 * clasificar, which sorts out transaction and session statements. Common statements then pass
 * through a fixed series of rewrites, and Unir joins the tokens back into text. Each rewrite keeps
 * the leading whitespace (espacio) of the tokens it removes on the token that follows, so the
 * joined text stays spaced. EsSoloLectura and TablaDeConsulta reuse the same tokenizer, splitter
 * and clean-up passes to inspect a statement without rewriting it.
 */
#include "Dialecto.h"

#include "ReglasDialecto.h"

namespace db {

namespace {

using namespace reglas;

// A parenthesis counts as a hint list only when every token inside it is one of these words or a
// comma. Anything else, such as "(a, b)", keeps the parenthesis.
const std::initializer_list<const char *> kSugerencias = {
    "NOLOCK", "READUNCOMMITTED", "ROWLOCK", "UPDLOCK", "HOLDLOCK", "TABLOCK", "TABLOCKX",
    "PAGLOCK", "NOWAIT", "READPAST", "READCOMMITTED", "REPEATABLEREAD", "SERIALIZABLE", "XLOCK"};

// ---- Splitting a batch ----

bool empiezaSentencia(const Tokens &actual, const Tokens &todos, qsizetype i)
{
    // Says whether token i opens a new statement with no ";" before it; x is never the first token
    // of `actual`, which must not be empty. A statement that starts with IF is never split.
    // Example: in "INSERT INTO T SELECT …" the SELECT stays with the INSERT, but in "INSERT INTO T
    // VALUES (1) SELECT * FROM T" the SELECT opens a new statement, because VALUES is already in
    // `actual`.
    const Token &t = todos[i];
    if (t.tipo != TipoToken::Palabra || actual.isEmpty())
        return false;
    const QString primera = mayus(actual.first());
    // Keywords are compared in upper case; a symbol such as "(" is compared by its raw text.
    const QString previa = actual.last().tipo == TipoToken::Palabra ? mayus(actual.last()) : actual.last().texto;
    const QString k = mayus(t);
    if (k == QLatin1String("INSERT") || k == QLatin1String("CREATE") || k == QLatin1String("TRUNCATE")
        || k == QLatin1String("BEGIN") || k == QLatin1String("COMMIT") || k == QLatin1String("ROLLBACK")
        || k == QLatin1String("DECLARE") || k == QLatin1String("EXEC") || k == QLatin1String("EXECUTE")
        || k == QLatin1String("PRINT") || k == QLatin1String("IF") || k == QLatin1String("WHILE")
        || k == QLatin1String("USE") || k == QLatin1String("GRANT"))
        return primera != QLatin1String("IF");
    if (k == QLatin1String("DROP") || k == QLatin1String("ALTER"))
        return primera != QLatin1String("ALTER") && primera != QLatin1String("IF");
    if (k == QLatin1String("UPDATE"))
        return previa != QLatin1String("ON") && previa != QLatin1String("FOR") && primera != QLatin1String("IF");
    if (k == QLatin1String("DELETE"))
        return previa != QLatin1String("ON") && primera != QLatin1String("IF");
    if (k == QLatin1String("SET"))
        return primera != QLatin1String("UPDATE") && primera != QLatin1String("IF");
    if (k == QLatin1String("SELECT")) {
        if (previa == QLatin1String("UNION") || previa == QLatin1String("ALL") || previa == QLatin1String("EXCEPT")
            || previa == QLatin1String("INTERSECT") || previa == QLatin1String("AS") || previa == QLatin1String("("))
            return false;
        if (primera == QLatin1String("INSERT")) {
            for (const Token &x : actual)
                if (x.es("VALUES") || x.es("SELECT"))
                    return true;
            return false;
        }
        return primera != QLatin1String("CREATE") && primera != QLatin1String("IF")
            && primera != QLatin1String("WITH");
    }
    return false;
}

// ---- Rewrites on one statement ----

// "WITH (NOLOCK)" and "(NOLOCK)" after a table: SQLite has no locking hints.
void quitarSugerencias(Tokens &t)
{
    // Handles both "WITH (…)" and "name(…)". The name form skips VALUES and IN, and empty
    // parentheses are skipped, so a call such as "f()" is left whole.
    for (qsizetype i = 0; i < t.size(); ++i) {
        qsizetype abre = -1;
        if (t[i].es("WITH") && i + 1 < t.size() && t[i + 1].esSimbolo("("))
            abre = i + 1;
        else if (t[i].esSimbolo("(") && i > 0 && t[i - 1].esNombre() && !t[i - 1].es("VALUES")
                 && !t[i - 1].es("IN"))
            abre = i;
        if (abre < 0)
            continue;
        const qsizetype cierra = Cierre(t, abre);
        if (cierra < 0 || cierra == abre + 1)
            continue;
        bool soloSugerencias = true;
        for (qsizetype k = abre + 1; k < cierra; ++k)
            if (!(t[k].esSimbolo(",") || enLista(t[k], kSugerencias)))
                soloSugerencias = false;
        if (!soloSugerencias)
            continue;
        const qsizetype desde = t[i].es("WITH") ? i : abre;
        const QString espacio = t[desde].espacio;
        // For "T WITH (NOLOCK) WHERE" this removes the three tokens from WITH through ")", leaving
        // "T WHERE". For "T(NOLOCK)" it removes only the parenthesis, so the table name stays.
        t.remove(desde, cierra - desde + 1);
        if (desde < t.size() && t[desde].espacio.isEmpty())
            t[desde].espacio = espacio.isEmpty() ? QStringLiteral(" ") : espacio;
        // Restarts at desde, because the token that was moved into that slot has not been checked
        // yet.
        i = desde - 1;
    }
}

// "dbo.T", "BASE.dbo.T" and "BASE..T" name the table T of the one database.
void quitarPropietario(Tokens &t)
{
    // "BASE.dbo.T" loses four tokens, "dbo.T" two and "BASE..T" three. The first removed token's
    // spacing goes to T, and i steps back so the shifted tokens are scanned again.
    for (qsizetype i = 0; i + 1 < t.size(); ++i) {
        if (t[i].esNombre() && t[i].nombre().compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0
            && t[i + 1].esSimbolo(".")) {
            qsizetype desde = i;
            if (i >= 2 && t[i - 1].esSimbolo(".") && t[i - 2].esNombre())
                desde = i - 2;
            const QString espacio = t[desde].espacio;
            t.remove(desde, i + 2 - desde);
            if (desde < t.size())
                t[desde].espacio = espacio;
            i = desde - 1;
        } else if (t[i].esNombre() && t[i + 1].esSimbolo(".") && i + 2 < t.size() && t[i + 2].esSimbolo(".")) {
            const QString espacio = t[i].espacio;
            t.remove(i, 3);
            if (i < t.size())
                t[i].espacio = espacio;
            --i;
        }
    }
}

// "SELECT TOP n …" becomes "SELECT … LIMIT n" at the end of that SELECT, also
// inside subqueries; "TOP 100 PERCENT" is every row.
void limitarFilas(Tokens &t)
{
    // Walks backwards because every removal and insertion happens at or after i, so the positions
    // still to be visited, all below i, stay valid.
    for (qsizetype i = t.size() - 1; i >= 0; --i) {
        if (!t[i].es("SELECT"))
            continue;
        qsizetype j = i + 1;
        if (j < t.size() && (t[j].es("DISTINCT") || t[j].es("ALL")))
            ++j;
        if (j >= t.size() || !t[j].es("TOP"))
            continue;
        qsizetype k = j + 1;
        Tokens cuenta;
        if (k < t.size() && t[k].esSimbolo("(")) {
            const qsizetype c = Cierre(t, k);
            if (c < 0)
                rechazar(QStringLiteral("TOP sin cerrar"));
            // A parenthesised count is carried over whole: "TOP (5)" becomes "LIMIT (5)".
            cuenta = t.mid(k, c - k + 1);
            k = c + 1;
        } else if (k < t.size() && (t[k].tipo == TipoToken::Numero || t[k].tipo == TipoToken::Variable)) {
            cuenta.append(t[k]);
            ++k;
        } else {
            rechazar(QStringLiteral("TOP sin cantidad"));
        }
        bool porciento = false;
        if (k < t.size() && t[k].es("PERCENT")) {
            porciento = true;
            ++k;
        }
        if (k + 1 < t.size() && t[k].es("WITH") && t[k + 1].es("TIES"))
            rechazar(QStringLiteral("TOP … WITH TIES no tiene equivalente"));
        // "TOP 100 PERCENT" only drops the TOP clause and adds no LIMIT. "TOP (100) PERCENT" is
        // refused because its count is three tokens, and "TOP 50 PERCENT" is refused because 50 is
        // below 100.
        if (porciento && !(cuenta.size() == 1 && cuenta[0].texto.toDouble() >= 100))
            rechazar(QStringLiteral("TOP … PERCENT solo se admite con 100"));
        // Takes the spacing of the token after the TOP clause, or of TOP itself when nothing
        // follows it.
        const QString espacio = t[k < t.size() ? k : j].espacio;
        t.remove(j, k - j);
        if (j < t.size())
            t[j].espacio = espacio.isEmpty() ? QStringLiteral(" ") : espacio;
        if (porciento)
            continue;
        // The end of this SELECT: the ")" that closes its subquery, or the end.
        int nivel = 0;
        // The scan starts just after SELECT, so the first ")" at depth zero closes the subquery
        // that holds it. "(SELECT TOP 3 a FROM T) x" becomes "(SELECT a FROM T LIMIT 3) x". A
        // top-level UNION is refused because a LIMIT placed there would bound the whole compound
        // query.
        qsizetype fin = t.size();
        for (qsizetype m = i + 1; m < t.size(); ++m) {
            if (t[m].esSimbolo("("))
                ++nivel;
            else if (t[m].esSimbolo(")")) {
                if (nivel == 0) {
                    fin = m;
                    break;
                }
                --nivel;
            } else if (nivel == 0 && enLista(t[m], {"UNION", "EXCEPT", "INTERSECT"})) {
                rechazar(QStringLiteral("TOP en una consulta con UNION no tiene equivalente"));
            }
        }
        if (!cuenta.isEmpty())
            cuenta.first().espacio = QStringLiteral(" ");
        Tokens limite{Nuevo(TipoToken::Palabra, QStringLiteral("LIMIT"))};
        limite += cuenta;
        for (qsizetype m = 0; m < limite.size(); ++m)
            t.insert(fin + m, limite[m]);
    }
}
// Reads t.first() safely because DividirLote never yields an empty statement. siguienteEs is true
// when the statement is a single word, so a bare "COMMIT" or "BEGIN" is a transaction statement.
// The session SETs listed here become Nada and keep their text.
ClaseSentencia clasificar(const Tokens &t)
{
    const Token &p = t.first();
    auto siguienteEs = [&](std::initializer_list<const char *> palabras) {
        return t.size() == 1 || enLista(t[1], palabras);
    };
    if (p.es("BEGIN")) {
        if (siguienteEs({"TRAN", "TRANSACTION"}))
            return ClaseSentencia::Comenzar;
        rechazar(QStringLiteral("Los bloques BEGIN … END no tienen equivalente en la base embebida"));
    }
    if (p.es("COMMIT") && siguienteEs({"TRAN", "TRANSACTION", "WORK"}))
        return ClaseSentencia::Confirmar;
    if (p.es("ROLLBACK") && siguienteEs({"TRAN", "TRANSACTION", "WORK"}))
        return ClaseSentencia::Deshacer;
    if (p.es("SET")) {
        if (t.size() > 1
            && enLista(t[1], {"NOCOUNT", "TRANSACTION", "DATEFORMAT", "ANSI_NULLS", "ANSI_WARNINGS",
                              "ANSI_PADDING", "QUOTED_IDENTIFIER", "XACT_ABORT", "LANGUAGE", "ARITHABORT",
                              "CONCAT_NULL_YIELDS_NULL", "LOCK_TIMEOUT", "DEADLOCK_PRIORITY"}))
            return ClaseSentencia::Nada;
        rechazar(QStringLiteral("SET %1 no tiene equivalente en la base embebida")
                     .arg(t.size() > 1 ? t[1].texto : QString()));
    }
    if (enLista(p, {"IF", "WHILE", "DECLARE", "EXEC", "EXECUTE", "PRINT", "USE", "GRANT", "RAISERROR",
                    "GOTO", "RETURN"}))
        rechazar(QStringLiteral("%1 no tiene equivalente en la base embebida").arg(p.texto.toUpper()));
    return ClaseSentencia::Comun;
}
} // namespace

QList<QList<Token>> DividirLote(const QList<Token> &tokens)
{
    QList<Tokens> lote;
    Tokens actual;
    int nivel = 0;
    // Only non-empty statements are stored, so runs of ";" or GO lines add nothing.
    auto cerrar = [&] {
        if (!actual.isEmpty())
            lote.append(actual);
        actual.clear();
    };
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token &x = tokens[i];
        if (nivel == 0 && x.esSimbolo(";")) {
            cerrar();
            continue;
        }
        // GO separates statements only on a line of its own: it must start a line or the
        // statement, and be followed by a line break or the end of the text. A column called go
        // inside a line is kept.
        if (nivel == 0 && x.es("GO") && (actual.isEmpty() || x.saltoAntes)
            && (i + 1 == tokens.size() || tokens[i + 1].saltoAntes)) {
            cerrar();
            continue;
        }
        // The check runs before x is appended, so x becomes the first token of the new statement.
        // It also runs only at depth zero, so a subquery's SELECT never splits its statement.
        if (nivel == 0 && empiezaSentencia(actual, tokens, i))
            cerrar();
        if (x.esSimbolo("("))
            ++nivel;
        else if (x.esSimbolo(")") && nivel > 0)
            --nivel;
        actual.append(x);
    }
    cerrar();
    return lote;
}

QList<SentenciaTraducida> TraducirParaSqlite(const QString &sql, const OpcionesDialecto &op)
{
    QList<SentenciaTraducida> resultado;
    // Each statement is taken by value so the rewrites can change its tokens.
    for (Tokens t : DividirLote(Tokenizar(sql))) {
        SentenciaTraducida s;
        s.clase = clasificar(t);
        if (s.clase != ClaseSentencia::Comun) {
            s.texto = Unir(t);
            resultado.append(s);
            continue;
        }
        // "TRUNCATE TABLE T" becomes "DELETE FROM T" by renaming the first two tokens, which keeps
        // their spacing.
        if (t.first().es("TRUNCATE") && t.size() > 1 && t[1].es("TABLE")) {
            t[0].texto = QStringLiteral("DELETE");
            t[1].texto = QStringLiteral("FROM");
        }
        const bool definicion = enLista(t.first(), {"CREATE", "ALTER", "DROP"});
        s.cambiaEsquema = definicion;
        quitarSugerencias(t);
        quitarPropietario(t);
        limitarFilas(t);
        unirTextos(t, op);
        funciones(t, op, definicion);
        // Definitions skip the date-literal and comparison rewrites; prefix matching by index is
        // added only under the DC_TEXTO collation.
        if (!definicion) {
            fechasLiterales(t, op);
            compararSinMayusculas(t, op.colacion);
            compararSinAcentos(t, op);
            if (op.colacion == QLatin1String("DC_TEXTO"))
                prefijoPorIndice(t, op);
        }
        if (t.first().es("CREATE") && t.size() > 1 && t[1].es("TABLE")) {
            crearTabla(t, op.colacion);
        } else if (t.first().es("CREATE")) {
            for (qsizetype k = t.size() - 1; k >= 0; --k)
                if (t[k].es("CLUSTERED") || t[k].es("NONCLUSTERED"))
                    t.remove(k);
        } else if (t.first().es("ALTER") && t.size() > 1 && t[1].es("TABLE")) {
            // ALTER TABLE gives one or more statements from agregarColumnas, all marked as schema
            // changes. The original statement is not added.
            for (const Tokens &a : agregarColumnas(t, op.colacion))
                resultado.append({Unir(a), ClaseSentencia::Comun, true});
            continue;
        }
        s.texto = Unir(t);
        resultado.append(s);
    }
    return resultado;
}

// Any ErrorTraduccion, such as an unclosed literal, yields false. The word scan covers every
// token, subqueries included, so "SELECT * INTO X FROM T" is false.
bool EsSoloLectura(const QString &sql)
{
    try {
        const QList<Tokens> lote = DividirLote(Tokenizar(sql));
        // The size check runs first, so an empty batch never reaches first().
        if (lote.size() != 1 || !lote.first().first().es("SELECT"))
            return false;
        for (const Token &t : lote.first())
            if (enLista(t, {"INTO", "INSERT", "UPDATE", "DELETE", "MERGE", "CREATE", "ALTER", "DROP", "TRUNCATE",
                            "EXEC", "EXECUTE", "WAITFOR", "DECLARE", "SET", "USE", "GRANT", "REVOKE", "DENY",
                            "DBCC", "BACKUP", "RESTORE", "KILL", "SHUTDOWN", "RECONFIGURE", "OPENROWSET",
                            "OPENQUERY", "OPENDATASOURCE", "GOTO", "RAISERROR", "THROW", "PRINT"}))
                return false;
        return true;
    } catch (const ErrorTraduccion &) {
        return false;
    }
}

// Owners and hints are removed first, so "SELECT a FROM dbo.T with(nolock) WHERE x=1" becomes "…
// FROM T WHERE x=1" and yields "T".
QString TablaDeConsulta(const QString &sql)
{
    Tokens t;
    try {
        t = Tokenizar(sql);
    } catch (const ErrorTraduccion &) {
        return {};
    }
    if (t.isEmpty() || !t.first().es("SELECT"))
        return {};
    quitarSugerencias(t);
    quitarPropietario(t);
    int nivel = 0;
    qsizetype desde = -1;
    // Only the first FROM at depth zero counts, so a subquery in the column list is passed over. A
    // UNION, EXCEPT or INTERSECT at depth zero gives an empty result.
    for (qsizetype k = 0; k < t.size(); ++k) {
        if (t[k].esSimbolo("("))
            ++nivel;
        else if (t[k].esSimbolo(")"))
            --nivel;
        else if (nivel == 0 && enLista(t[k], {"UNION", "EXCEPT", "INTERSECT"}))
            return {};
        else if (nivel == 0 && t[k].es("FROM") && desde < 0)
            desde = k + 1;
    }
    // A derived table such as "FROM (SELECT …)" is not a name and gives an empty result.
    if (desde < 0 || desde >= t.size() || !t[desde].esNombre())
        return {};
    const QString tabla = t[desde].nombre();
    qsizetype k = desde + 1;
    if (k < t.size() && t[k].es("AS"))
        ++k;
    // Skips an optional alias, but not a clause word mistaken for one.
    if (k < t.size() && t[k].esNombre()
        && !enLista(t[k], {"WHERE", "ORDER", "GROUP", "HAVING", "JOIN", "INNER", "LEFT", "RIGHT", "FULL",
                           "CROSS", "OUTER", "LIMIT"}))
        ++k;
    // After the table and its alias, only the end, ";" or a clause word may follow. "FROM T JOIN
    // U" and "FROM T, U" give an empty result.
    if (k < t.size() && !enLista(t[k], {"WHERE", "ORDER", "GROUP", "HAVING", "LIMIT"}) && !t[k].esSimbolo(";"))
        return {};
    return tabla;
}

}
